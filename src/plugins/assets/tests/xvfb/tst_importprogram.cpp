// "Import Assets" tried in build/bin/orvex as a user would, on a display of
// its own: a new project, the main menu's File > Import Assets, the file
// dialog given a PNG, a JPEG, an SVG and a WebP; the project file is read
// afterwards, then again after Ctrl+Z.

#include <testsupport/wholeprogram.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>

#include <utility>
#include <testsupport/treepaths.h>

namespace {

using TestSupport::pollUntil;
using TestSupport::WholeProgram;
using TestSupport::WholeProgramTimeout;

struct Expected
{
    QString mimeSubtype;
    QString file;
};

// By asset name: the type stored and the file it came from.
const QMap<QString, Expected> Files{
    {"icon", {"svg+xml", "icon.svg"}},
    {"logo", {"png", "logo.png"}},
    {"photo", {"jpeg", "photo.jpg"}},
    {"pic", {"webp", "pic.webp"}},
};

// The raster files come from Qt's own image writers, which other programs
// share, so the import meets what they write: a 40 x 30 blue picture with a
// yellow square.
QMap<QString, QByteArray> writeFiles(const QString &folder)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor("#3366cc"));
    QPainter(&picture).fillRect(5, 5, 10, 10, QColor("#ffcc00"));
    for (const char *name : {"logo.png", "photo.jpg", "pic.webp"})
        picture.save(folder + '/' + name);
    QFile svg(folder + "/icon.svg");
    if (svg.open(QIODevice::WriteOnly))
        svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16"><rect width="24" height="16" fill="#c33"/></svg>)"
                  "\n");
    svg.close();
    QMap<QString, QByteArray> contents;
    for (auto file = Files.begin(); file != Files.end(); ++file) {
        QFile read(folder + '/' + file->file);
        if (read.open(QIODevice::ReadOnly))
            contents.insert(file.key(), read.readAll());
    }
    return contents;
}

QString query(const QString &project, const QString &sql)
{
    return TestSupport::sqliteQuery(project, sql);
}

TEST(AssetsImportProgram, FourFilesBecomeFourAssetsInOneHistoryEntryThatUndoRemoves)
{
    QTemporaryDir home;
    QTemporaryDir files;
    const QMap<QString, QByteArray> contents = writeFiles(files.path());
    ASSERT_EQ(contents.size(), 4) << "wrote logo.png, photo.jpg, icon.svg, pic.webp";
    for (const QByteArray &bytes : contents)
        ASSERT_FALSE(bytes.isEmpty());

    WholeProgram program(home.path(), {1920, 1080});
    ASSERT_TRUE(program.start(TestSupport::buildPath(QStringLiteral(ORVEX_PROGRAM)))) << "the main window maps";
    ASSERT_TRUE(program.waitWelcome(QDeadlineTimer(WholeProgramTimeout))) << "the welcome page shows";
    // The strip's add button makes "Untitled" and opens it.
    program.click(WholeProgram::AddProjectButton);
    ASSERT_TRUE(pollUntil(QDeadlineTimer(30000), [&] { return program.projects().contains("Untitled.orvex"); }))
        << "a new project Untitled.orvex: " << program.projects().join(", ").toStdString();
    const QString project = program.projectsFolder() + "/Untitled.orvex";
    ASSERT_TRUE(program.waitDesign(QDeadlineTimer(WholeProgramTimeout))) << "the new project shows";
    const QString historyBefore = query(project, "SELECT group_concat(id) FROM history");

    // File is the main menu's seventh entry, "Import Assets" the second of File.
    ASSERT_TRUE(program.openFromMainMenu("Add Assets", 6, 1)) << "File > Import Assets opens the file dialog";
    const QStringList dialog = program.windows("Add Assets");
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_EQ(program.windows().size(), 3) << "no menu stays open over the dialog (root, main window, dialog)";
    program.waitDrawn(dialog.first(), QDeadlineTimer(WholeProgramTimeout));
    program.saveScreen("assets-import-dialog.png");
    ASSERT_TRUE(program.chooseInFileDialog("Add Assets", files.path(), {"logo.png", "photo.jpg", "icon.svg", "pic.webp"}))
        << "the dialog takes the four files and closes";

    const QString assets = "SELECT a.display_name, a.mime_type, a.mime_subtype, hex(c.hash) "
                           "FROM asset a JOIN asset_content c ON c.id = a.content_id ORDER BY a.display_name";
    QStringList rows;
    pollUntil(QDeadlineTimer(WholeProgramTimeout),
              [&] { return (rows = query(project, assets).split('\n', Qt::SkipEmptyParts)).size() == 4; });
    QStringList names;
    for (const QString &row : std::as_const(rows))
        names << row.section('|', 0, 0);
    EXPECT_EQ(names, QStringList(Files.keys())) << "four assets named logo, photo, icon, pic: "
                                                 << names.join(", ").toStdString();
    for (const QString &row : std::as_const(rows)) {
        const QStringList fields = row.split('|');
        ASSERT_EQ(fields.size(), 4) << row.toStdString();
        const QString name = fields[0];
        if (!Files.contains(name))
            continue;
        EXPECT_EQ(fields[1] + '/' + fields[2], "image/" + Files[name].mimeSubtype) << name.toStdString() << " stored as";
        EXPECT_EQ(fields[3], QString::fromLatin1(QCryptographicHash::hash(contents[name], QCryptographicHash::Sha256)
                                                     .toHex()
                                                     .toUpper()))
            << name.toStdString() << " content hash is its SHA-256";
    }
    const QString newHistory = historyBefore.isEmpty()
                                   ? query(project, "SELECT description FROM history")
                                   : query(project, "SELECT description FROM history WHERE id NOT IN (" + historyBefore + ")");
    EXPECT_EQ(newHistory, "Import assets") << "one history row \"Import assets\"";
    program.saveScreen("assets-imported.png");

    // Undo in the main window drops the asset rows but keeps the content.
    program.xdotool({"mousemove", "600", "300", "click", "1"});
    program.key({"ctrl+z"});
    EXPECT_TRUE(pollUntil(QDeadlineTimer(WholeProgramTimeout), [&] { return query(project, "SELECT id FROM asset").isEmpty(); }))
        << "Ctrl+Z drops the asset rows";
    EXPECT_EQ(query(project, "SELECT COUNT(*) FROM asset_content"), "4") << "Ctrl+Z keeps the four contents";

    program.key({"ctrl+q"});
    EXPECT_EQ(program.exitCode(), 0) << "Ctrl+Q quits with 0" << program.output().toStdString();
}

} // namespace
