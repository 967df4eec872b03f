/*
 * Loads small QML documents to check what the inspector's module offers to QML: a back end
 * singleton taken from a property of the engine, types that QML may name but not create, and a
 * font model it may create. The fixture's create() keeps the component's error text for the
 * assertions.
 */
#include "propertyinspectortesthelpers.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// Links in the module's static plugin, which the import in create() relies on.
Q_IMPORT_QML_PLUGIN(PropertyInspectorQmlModulePlugin)

using namespace PropertyInspectorTest;

namespace {

class QmlTypes : public InspectorTest
{
protected:
    // The caller owns the result, which is null on failure; `errors` is overwritten by every call.
    QObject *create(QQmlEngine &engine, const QByteArray &body)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport ZizIdozivez.PropertyInspector\n" + body, QUrl("qrc:/test.qml"));
        QObject *object = component.create();
        errors = component.errorString();
        return object;
    }

    QString errors;
};

TEST_F(QmlTypes, TheSingletonIsTheEnginesBackEndOrNothing)
{
    QQmlEngine without;
    std::unique_ptr<QObject> missing{create(without, "QtObject { property var backend: PropertyInspectorBackend }")};
    ASSERT_TRUE(missing) << errors.toStdString();
    EXPECT_TRUE(missing->property("backend").isNull());

    QQmlEngine engine;
    engine.setProperty("propertyInspectorBackend", QVariant::fromValue(&backend));
    std::unique_ptr<QObject> found{create(engine, "QtObject { property var backend: PropertyInspectorBackend }")};
    ASSERT_TRUE(found) << errors.toStdString();
    EXPECT_EQ(found->property("backend").value<QObject *>(), &backend);
    // The back end belongs to the fixture, so the engine must not delete it.
    EXPECT_EQ(QJSEngine::objectOwnership(&backend), QJSEngine::CppOwnership);
}

TEST_F(QmlTypes, HandedOutTypesCannotBeCreatedInQml)
{
    QQmlEngine engine;
    for (const char *type : {"PropertyInspectorPaintModel", "PropertyInspectorImageModel", "PropertyInspectorAlignDistribute"}) {
        std::unique_ptr<QObject> object{create(engine, QByteArray(type) + " {}")};
        EXPECT_FALSE(object);
        EXPECT_TRUE(errors.contains(QString("%1 is handed out by PropertyInspectorBackend.").arg(type)))
            << errors.toStdString();
    }
    std::unique_ptr<QObject> fonts{create(engine, "PropertyInspectorFontStyleModel { family: \"x\" }")};
    EXPECT_TRUE(fonts) << errors.toStdString();
}

} // namespace
