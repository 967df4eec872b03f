/*
 * Registers the inspector's C++ classes with QML through small structs that hold no data and only
 * tie a foreign class to an element name. The back end is a singleton obtained through its create
 * function, and it is where QML gets the align, paint and image objects, which it can name but not
 * instantiate. The two font models can be created in QML directly.
 */
#pragma once

#include "propertyinspectoraligndistribute.h"
#include "propertyinspectorbackend.h"
#include "propertyinspectorfontmodels.h"
#include "propertyinspectorimagemodel.h"
#include "propertyinspectorpaintmodel.h"

#include <QQmlEngine>

namespace PropertyInspector {

// The singleton is the plugin's back end, found through the engine's
// "propertyInspectorBackend" property; the engine never owns it.
struct PropertyInspectorBackendForeign
{
    Q_GADGET
    QML_FOREIGN(PropertyInspector::PropertyInspectorBackend)
    QML_NAMED_ELEMENT(PropertyInspectorBackend)
    QML_SINGLETON

public:
    // The QML engine finds this function by its name and signature, and calls it instead of
    // constructing a back end of its own.
    static PropertyInspectorBackend *create(QQmlEngine *engine, QJSEngine *scriptEngine);
};

struct PropertyInspectorAlignDistributeForeign
{
    Q_GADGET
    QML_FOREIGN(PropertyInspector::PropertyInspectorAlignDistribute)
    QML_NAMED_ELEMENT(PropertyInspectorAlignDistribute)
    QML_UNCREATABLE("PropertyInspectorAlignDistribute is handed out by PropertyInspectorBackend.")
};

struct PropertyInspectorPaintModelForeign
{
    Q_GADGET
    QML_FOREIGN(PropertyInspector::PropertyInspectorPaintModel)
    QML_NAMED_ELEMENT(PropertyInspectorPaintModel)
    QML_UNCREATABLE("PropertyInspectorPaintModel is handed out by PropertyInspectorBackend.")
};

struct PropertyInspectorImageModelForeign
{
    Q_GADGET
    QML_FOREIGN(PropertyInspector::PropertyInspectorImageModel)
    QML_NAMED_ELEMENT(PropertyInspectorImageModel)
    QML_UNCREATABLE("PropertyInspectorImageModel is handed out by PropertyInspectorBackend.")
};

// Creatable from QML, as is the style model below, so both classes need a default constructor.
struct PropertyInspectorFontFamilyModelForeign
{
    Q_GADGET
    QML_FOREIGN(PropertyInspector::PropertyInspectorFontFamilyModel)
    QML_NAMED_ELEMENT(PropertyInspectorFontFamilyModel)
};

struct PropertyInspectorFontStyleModelForeign
{
    Q_GADGET
    QML_FOREIGN(PropertyInspector::PropertyInspectorFontStyleModel)
    QML_NAMED_ELEMENT(PropertyInspectorFontStyleModel)
};

} // namespace PropertyInspector
