/*
 * Checks the QML module built into the program: its qmldir, its compiled documents and its
 * checkerboard image. A static initialiser registers the compiled units before any test runs, and
 * the tests then read the resource system and Qt's unit cache directly, with no QML engine.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <private/qqmlmetatype_p.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Nothing else in this program pulls in the module's compiled units.
static int initCompiledUnits()
{
    // The macro can't be used inside a namespace, so this function stands outside the one below.
    Q_INIT_RESOURCE(qmlcache_ZizIdozivezComponents);
    return 0;
}
// Exists for its initialiser, which makes the call before main() starts.
static const int compiledUnitsInitialised = initCompiledUnits();

namespace {

const QString moduleDir = u":/qt/qml/ZizIdozivez/Components"_s;

// Gives null when the address has no compiled unit. The error is dropped, as the tests ask just
// whether a unit is found and which.
const QQmlPrivate::CachedQmlUnit *unitFor(const QString &url)
{
    QQmlMetaType::CachedUnitLookupError error = QQmlMetaType::CachedUnitLookupError::NoError;
    return QQmlMetaType::findCachedCompilationUnit(QUrl(url), QQmlMetaType::AcceptUntyped, &error);
}

TEST(ComponentsModule, QmldirListsTheTypesInOrder)
{
    QFile qmldir(moduleDir + u"/qmldir"_s);
    ASSERT_TRUE(qmldir.open(QIODevice::ReadOnly));
    // Compared as a whole, so a type added, renamed or moved must be changed here as well.
    EXPECT_EQ(qmldir.readAll().toStdString(),
              "module ZizIdozivez.Components\n"
              "linktarget ZizIdozivezComponentsplugin\n"
              "optional plugin ZizIdozivezComponentsplugin\n"
              "classname ZizIdozivezComponentsQmlModulePlugin\n"
              "typeinfo ZizIdozivezComponents.qmltypes\n"
              "prefer :/qt/qml/ZizIdozivez/Components/\n"
              "singleton Utils 1.0 Utils.qml\n"
              "ColorEditor 1.0 ColorEditor.qml\n"
              "ColorPalette 1.0 ColorPalette.qml\n"
              "ColorPicker 1.0 ColorPicker.qml\n"
              "ColorThumbnail 1.0 ColorThumbnail.qml\n"
              "Editor 1.0 Editor.qml\n"
              "GradientPicker 1.0 GradientPicker.qml\n"
              "GradientThumbnail 1.0 GradientThumbnail.qml\n"
              "HueSlider 1.0 HueSlider.qml\n"
              "OpacitySlider 1.0 OpacitySlider.qml\n"
              "depends QtQuick\n"
              "\n");
}

// The documents exist in the resources only as empty entries: each loads
// from its compiled unit.
TEST(ComponentsModule, DocumentsAreEmptyEntriesWithCompiledUnits)
{
    const QStringList documents = QDir(moduleDir).entryList({u"*.qml"_s}, QDir::Files);
    // Matches the ten documents in the qmldir, and keeps the loop from passing on an empty folder.
    EXPECT_EQ(documents.size(), 10);
    for (const QString &document : documents) {
        EXPECT_EQ(QFile(moduleDir + u'/' + document).size(), 0) << document.toStdString();
        EXPECT_NE(unitFor(u"qrc:/qt/qml/ZizIdozivez/Components/"_s + document), nullptr) << document.toStdString();
    }
}

TEST(ComponentsModule, UnitLookupNormalisesResourceUrls)
{
    const QQmlPrivate::CachedQmlUnit *editor = unitFor(u"qrc:/qt/qml/ZizIdozivez/Components/Editor.qml"_s);
    ASSERT_NE(editor, nullptr);
    // The same pointer must come back: a missing leading slash or a detour through ".." is
    // normalised before the lookup.
    EXPECT_EQ(unitFor(u"qrc:qt/qml/ZizIdozivez/Components/Editor.qml"_s), editor);
    EXPECT_EQ(unitFor(u"qrc:/qt/qml/ZizIdozivez/Components/assets/../Editor.qml"_s), editor);
    EXPECT_NE(unitFor(u"qrc:/qt/qml/ZizIdozivez/Components/Utils.qml"_s), editor);

    // The scheme counts as well as the path, so a file address doesn't reach a resource's unit.
    EXPECT_EQ(unitFor(u"file:///qt/qml/ZizIdozivez/Components/Editor.qml"_s), nullptr);
    EXPECT_EQ(unitFor(u"qrc:/qt/qml/ZizIdozivez/Components/Missing.qml"_s), nullptr);
    EXPECT_EQ(unitFor(u"qrc:"_s), nullptr);
}

// 80 bytes: 12 x 12 grey-scale, 8 bits, not interlaced, four 6 x 6 squares.
TEST(ComponentsModule, CheckerboardAtBothPaths)
{
    for (const QString path : {moduleDir + u"/assets/checkerboard.png"_s, u":/navigator/icon/checkers.png"_s}) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Must hold before the fixed offsets below are read.
        ASSERT_EQ(bytes.size(), 80);
        // A PNG has 8 signature bytes and a 4-byte length before the first chunk's name. The
        // chunk's data starts at 16 with width and height, 4 bytes each, which puts the bit depth
        // at 24.
        ASSERT_EQ(bytes.mid(12, 4), "IHDR");
        EXPECT_EQ(int(bytes.at(24)), 8); // bit depth
        EXPECT_EQ(int(bytes.at(25)), 0); // grey-scale
        EXPECT_EQ(int(bytes.at(28)), 0); // not interlaced

        const QImage image = QImage::fromData(bytes, "PNG");
        ASSERT_EQ(image.size(), QSize(12, 12));
        EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 12; ++x) {
                // Grey where both halves agree: (2, 3) is true and true, so grey; (8, 3) is false
                // and true, so white; (8, 9) is false and false, so grey again.
                const bool grey = (x < 6) == (y < 6);
                ASSERT_EQ(qGray(image.pixel(x, y)), grey ? 226 : 255) << x << ", " << y;
            }
        }
    }
}

} // namespace
