/*
 * Writes nested Store values and a Latin-1 key to an INI file and reads them back through a second
 * Settings object, expecting plain QVariantMap values.
 */
#include <utils/settings.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Utils;

TEST(Settings, StoresBecomeMapsAndLatin1KeysReachTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("s.ini");
    {
        // The block ends this object's life before the second one opens the same file.
        Settings settings(file, QSettings::IniFormat);
        Store inner;
        inner.insert("leaf", 7);
        // A Store inside a list inside a Store: the conversion has to descend through lists as
        // well as maps.
        QVariantList list{QVariant::fromValue(inner), 3};
        Store outer;
        outer.insert("list", list);
        settings.setValue("Group/nested", QVariant::fromValue(outer));
        settings.setValue("Group/empty", QVariant::fromValue(Store()));
        settings.setValue(Key(QByteArray("Group/caf\xe9")), 1);
    }
    Settings settings(file, QSettings::IniFormat);
    const QVariant nested = settings.value("Group/nested");
    ASSERT_EQ(nested.metaType(), QMetaType::fromType<QVariantMap>());
    const QVariantList list = nested.toMap().value("list").toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).metaType(), QMetaType::fromType<QVariantMap>());
    EXPECT_EQ(list.at(0).toMap().value("leaf").toInt(), 7);
    EXPECT_EQ(settings.value("Group/empty").toMap().size(), 0);
    EXPECT_TRUE(settings.contains(Key(QByteArray("Group/caf\xe9"))));
    // The é becomes the single byte E9, the same key as the raw bytes used for writing. Its UTF-8
    // form would have two bytes and not match.
    EXPECT_EQ(settings.value(Key::fromLatin1(QString::fromUtf8("Group/café"))).toInt(), 1);
}
