/*
 * Stores a paint's type and colour, and signals a change when a written value differs from the
 * stored one.
 */
#include "paintmodel.h"

#include "gradientmodel.h"
#include "imagemodel.h"

#include <QScopeGuard>

namespace QmlComponents {

PaintModel::PaintModel(QObject *parent)
    : QObject(parent)
    , m_gradientModel(new GradientModel(this))
    , m_imageModel(new ImageModel(this))
{}

PaintModel::~PaintModel() = default;

void PaintModel::setPaintType(PaintType type)
{
    if (type == m_paintType)
        return;
    m_paintType = type;
    emit paintTypeChanged();
}

void PaintModel::setColor(const QColor &color, bool merged)
{
    if (color == m_color)
        return;
    m_colorMerged = merged;
    // Clears the flag when the function ends, after directly connected handlers of colorChanged
    // have read it.
    const auto reset = qScopeGuard([this] { m_colorMerged = false; });
    m_color = color;
    emit colorChanged();
}

} // namespace QmlComponents
