// The theme reader on theme files with includes, written into a temporary
// folder: the input is main.theme, optionally followed by more files after
// lines "--- <name>"; a name is one of a few fixed ones (in the folder, in
// sub/ or in the folder's parent) so that includes can find each other,
// also under other spellings.

#include <utils/theme/theme.h>

#include <fuzz/fuzzsupport.h>

#include <QGuiApplication>
#include <QSettings>

#include <memory>
#include <testsupport/treepaths.h>

namespace {

void ensureApplication()
{
    FuzzSupport::offscreenApplication<QGuiApplication>("fuzz_theme");
    (void) FuzzSupport::temporaryDirectory();
}

// Where a named file goes, below the root's "themes" folder.
QString placeOf(const QByteArray &name)
{
    static const QByteArray allowed[] = {"main.theme", "a.theme", "b.theme", "sub/c.theme", "../d.theme"};
    for (const QByteArray &candidate : allowed) {
        if (name == candidate)
            return QString::fromLatin1(candidate);
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ensureApplication();
    QDir root(FuzzSupport::temporaryDirectory().path());
    root.removeRecursively();
    root.mkpath("themes/sub");
    const QDir themes(root.filePath("themes"));
    for (const auto &[name, contents] : FuzzSupport::splitFiles(FuzzSupport::bytesOf(data, size), "main.theme")) {
        const QString place = placeOf(name);
        if (place.isEmpty())
            continue;
        QFile file(themes.filePath(place));
        if (file.open(QIODevice::WriteOnly))
            file.write(contents);
    }
    auto theme = std::make_unique<Utils::Theme>(QStringLiteral("fuzz"));
    QSettings settings(themes.filePath("main.theme"), QSettings::IniFormat);
    theme->readSettings(settings);
    return 0;
}

// The installed themes, as shipped; the damaged kinds of one; a hand-edited
// one with values of the wrong type and out of range.
extern "C" void orvexFuzzSeeds(const char *directory)
{
    const QDir installed(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));
    const QStringList files = installed.entryList({"*.theme"}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        QFile theme(installed.filePath(file));
        if (!theme.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = theme.readAll();
        FuzzSupport::writeSeed(directory, file, bytes);
        if (file == QLatin1String("default.theme"))
            FuzzSupport::writeDamagedSeeds(directory, bytes);
    }
    FuzzSupport::writeSeed(directory, "wrong-typed-value",
                           "[General]\nThemeName=7\nIncludes=12\n[Palette]\nsurface=zzz\ntextMain=12\n"
                           "[Colors]\nBackgroundColorDark=@@@\nBackgroundColorNormal=surface\n"
                           "[Flags]\nDarkUserInterface=zzz\n[Numbers]\nToken_Space_025=zzz\n");
    FuzzSupport::writeSeed(directory, "out-of-range-value",
                           "[General]\nThemeName=Range\n[Palette]\nsurface=ffffffffffffffffffff\n"
                           "[Colors]\nBackgroundColorDark=-1\n"
                           "[Numbers]\nToken_Space_025=99999999999999999999\nToken_Weight_100=-2147483649\n");
}
