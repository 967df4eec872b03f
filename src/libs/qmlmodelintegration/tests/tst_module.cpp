/*
 * Checks what the module offers the outside without running any QML: the files in its resources,
 * the names of its meta-types and the comparison of default values. These come from the build
 * setup and the type declarations, so a change there shows here before a document fails to load.
 */
#include <qmlmodelintegration/objecttypevalue.h>
#include <qmlmodelintegration/projectobjectvalue.h>
#include <qmlmodelintegration/projectpropertyvaluetype.h>
#include <qmlmodelintegration/propertysetvalue.h>

#include <QDir>
#include <QFile>
#include <QMetaType>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace QmlModelIntegration;

TEST(ModelIntegrationModule, ResourcesHoldTheQmldirAndTheSingleton)
{
    QFile qmldir(u":/qt/qml/ZizIdozivez/ModelIntegration/qmldir"_s);
    ASSERT_TRUE(qmldir.open(QIODevice::ReadOnly));
    // The whole text is compared, down to the blank line at the end, so any added, dropped or
    // reordered entry fails.
    EXPECT_EQ(qmldir.readAll().toStdString(),
              "module ZizIdozivez.ModelIntegration\n"
              "linktarget QmlModelIntegrationplugin\n"
              "optional plugin QmlModelIntegrationplugin\n"
              "classname QmlModelIntegrationQmlModulePlugin\n"
              "typeinfo QmlModelIntegration.qmltypes\n"
              "prefer :/qt/qml/ZizIdozivez/ModelIntegration/\n"
              "singleton EnumerationModels 1.0 EnumerationModels.qml\n"
              "\n");

    // The listing is sorted by name, so the order is fixed; a further file in the resources fails
    // as well.
    EXPECT_EQ(QDir(u":/qt/qml/ZizIdozivez/ModelIntegration"_s).entryList(QDir::Files),
              QStringList({u"EnumerationModels.qml"_s, u"qmldir"_s}));
    // Documents load from their compiled units only.
    EXPECT_EQ(QFile(u":/qt/qml/ZizIdozivez/ModelIntegration/EnumerationModels.qml"_s).size(), 0);
}

TEST(ModelIntegrationModule, MetaTypesCarryTheirQualifiedNames)
{
    // The names are compared with their namespace, as a lookup by name needs them. The list type
    // must carry the qualified name of its element.
    EXPECT_STREQ(QMetaType::fromType<ObjectTypeValue>().name(), "QmlModelIntegration::ObjectTypeValue");
    EXPECT_STREQ(QMetaType::fromType<ProjectObjectValue>().name(), "QmlModelIntegration::ProjectObjectValue");
    EXPECT_STREQ(QMetaType::fromType<ProjectPropertyValue>().name(), "QmlModelIntegration::ProjectPropertyValue");
    EXPECT_STREQ(QMetaType::fromType<PropertySetValue>().name(), "QmlModelIntegration::PropertySetValue");
    EXPECT_STREQ(QMetaType::fromType<ValueProxy *>().name(), "QmlModelIntegration::ValueProxy*");
    EXPECT_STREQ(QMetaType::fromType<QList<ProjectPropertyValue>>().name(),
                 "QList<QmlModelIntegration::ProjectPropertyValue>");
}

// Invalid values compare unequal also through the meta-type system.
TEST(ModelIntegrationModule, DefaultValuesAreNeverEqual)
{
    const ObjectTypeValue type;
    const ProjectPropertyValue property;
    const ProjectObjectValue object;
    // Both sides are the same object, so a comparison by address or by plain members would call
    // them equal.
    EXPECT_FALSE(QMetaType::fromType<ObjectTypeValue>().equals(&type, &type));
    EXPECT_FALSE(QMetaType::fromType<ProjectPropertyValue>().equals(&property, &property));
    EXPECT_FALSE(QMetaType::fromType<ProjectObjectValue>().equals(&object, &object));
    EXPECT_FALSE(QVariant::fromValue(property) == QVariant::fromValue(property));
    // Two lists are built on purpose: QList takes lists that share one buffer as equal without
    // looking at the elements.
    EXPECT_FALSE(QVariant::fromValue(QList<ProjectPropertyValue>{property})
                 == QVariant::fromValue(QList<ProjectPropertyValue>{property}));
}

} // namespace
