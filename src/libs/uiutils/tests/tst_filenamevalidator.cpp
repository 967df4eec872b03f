/*
 * Covers the validator in two layers: a table of names judged by their text alone, then names
 * judged against real files in a temporary directory. The remaining tests cover fixup() and the
 * change signals of the setters. Validators are built afresh in each test, so no path or original
 * name carries over, but within a test the setters build on each other and the order of the checks
 * matters.
 */
#include <uiutils/filenamevalidator.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using UiUtils::FileNameValidator;

namespace {

// Takes the input by value because validate() wants a modifiable string; the position is only
// there to satisfy the signature.
QValidator::State check(const FileNameValidator &validator, QString input)
{
    int position = 0;
    return validator.validate(input, position);
}

// One row of the table; the input is read as UTF-8.
struct NameCase
{
    const char *input;
    QValidator::State expected;
};

class FileNameRules : public ::testing::TestWithParam<NameCase>
{};

// Creates an empty file, or empties an existing one, and returns false if it cannot be opened. The
// file is closed when the function returns.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

TEST_P(FileNameRules, WithoutAFolder)
{
    // With neither a path nor an original name set, only the rules on the text can decide.
    FileNameValidator validator;
    EXPECT_EQ(check(validator, QString::fromUtf8(GetParam().input)), GetParam().expected)
        << "input: \"" << GetParam().input << "\"";
}

// The last rows mark where the reserved names end: a second extension, a second digit or further
// letters make a name acceptable. The tests are named by index because test names cannot hold the
// blanks, slashes and other signs found in the inputs.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameRules,
    ::testing::Values(NameCase{"", QValidator::Intermediate},
                      NameCase{"My Project", QValidator::Acceptable},
                      NameCase{"a/b", QValidator::Invalid},
                      NameCase{"a:b", QValidator::Invalid},
                      NameCase{"what?", QValidator::Invalid},
                      NameCase{"tab\there", QValidator::Invalid},
                      NameCase{"<>", QValidator::Invalid},
                      NameCase{" lead", QValidator::Intermediate},
                      NameCase{"trail ", QValidator::Intermediate},
                      NameCase{"trail.", QValidator::Intermediate},
                      NameCase{"name.final", QValidator::Acceptable},
                      NameCase{"con", QValidator::Intermediate},
                      NameCase{"Con.txt", QValidator::Intermediate},
                      NameCase{"LPT1", QValidator::Intermediate},
                      NameCase{"com9.backup", QValidator::Intermediate},
                      NameCase{"con.tar.gz", QValidator::Acceptable},
                      NameCase{"COM10", QValidator::Acceptable},
                      NameCase{"console", QValidator::Acceptable}),
    [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST(FileNameValidator, ClashesWithRegularFilesInThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("Demo.txt"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Folder")));
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("target.bin"))));
    // The two links differ only in their target, a file or a folder, which is what decides whether
    // they clash.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("target.bin")), dir.filePath(QStringLiteral("Linked.x"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("Folder")), dir.filePath(QStringLiteral("FolderLink.x"))));
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral(".hidden"))));
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("archive.tar.gz"))));

    FileNameValidator validator;
    validator.setPath(dir.path());
    EXPECT_EQ(check(validator, QStringLiteral("Demo")), QValidator::Intermediate);
    // Differs from "Demo.txt" in case alone, which is enough not to clash.
    EXPECT_EQ(check(validator, QStringLiteral("demo")), QValidator::Acceptable);
    // An entry of exactly this name exists, but folders are not compared.
    EXPECT_EQ(check(validator, QStringLiteral("Folder")), QValidator::Acceptable);
    EXPECT_EQ(check(validator, QStringLiteral("Linked")), QValidator::Intermediate);
    EXPECT_EQ(check(validator, QStringLiteral("FolderLink")), QValidator::Acceptable);
    // Passes through two special cases: the listing must include hidden files, and the leading dot
    // must not be taken for the start of an extension.
    EXPECT_EQ(check(validator, QStringLiteral(".hidden")), QValidator::Intermediate);
    // Only the last extension is dropped from "archive.tar.gz", so the clash is with
    // "archive.tar".
    EXPECT_EQ(check(validator, QStringLiteral("archive.tar")), QValidator::Intermediate);

    // The current name may always be typed back, even when it breaks a rule.
    validator.setOriginalFileBaseName(QStringLiteral("Demo"));
    EXPECT_EQ(check(validator, QStringLiteral("Demo")), QValidator::Acceptable);
    // "Demo" got past the clash with a file; this name gets past the rule against a full stop at
    // the end.
    validator.setOriginalFileBaseName(QStringLiteral("Old."));
    EXPECT_EQ(check(validator, QStringLiteral("Old.")), QValidator::Acceptable);
}

// Nothing can clash with a folder that cannot be listed.
TEST(FileNameValidator, AnUnlistablePathIsAcceptable)
{
    // Holds one file, which then serves as a path that exists but is not a folder.
    QTemporaryDir dir;
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("file"))));
    FileNameValidator validator;
    validator.setPath(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(check(validator, QStringLiteral("Demo")), QValidator::Acceptable);
    // Listing a file as if it were a folder yields no entries, just like the missing path above.
    validator.setPath(dir.filePath(QStringLiteral("file")));
    EXPECT_EQ(check(validator, QStringLiteral("Demo")), QValidator::Acceptable);
}

TEST(FileNameValidator, FixupTrimsBlanksThenFullStops)
{
    FileNameValidator validator;
    // Trimming leaves "name..", then both full stops are removed.
    QString input = QStringLiteral("  name.. ");
    validator.fixup(input);
    EXPECT_EQ(input, QStringLiteral("name"));
    // There is nothing to trim at first. Removing the last full stop leaves "name. ", which ends
    // in a blank, so the loop stops and the inner full stop stays.
    input = QStringLiteral("name. .");
    validator.fixup(input);
    EXPECT_EQ(input, QStringLiteral("name. "));
    // Nothing but full stops is left after trimming, so the loop runs until the string is empty.
    input = QStringLiteral(" ... ");
    validator.fixup(input);
    EXPECT_EQ(input, QString());
}

TEST(FileNameValidator, SettersNotifyOnlyOnChange)
{
    FileNameValidator validator;
    QSignalSpy path(&validator, &FileNameValidator::pathChanged);
    QSignalSpy original(&validator, &FileNameValidator::originalFileBaseNameChanged);
    // The inherited signal is watched too: neither setter emits it, even when the value changes.
    QSignalSpy changed(&validator, &QValidator::changed);
    validator.setPath(QStringLiteral("/tmp"));
    // Repeats the value just set, so it must not add to the count; the same goes for the second
    // name below.
    validator.setPath(QStringLiteral("/tmp"));
    validator.setOriginalFileBaseName(QStringLiteral("a"));
    validator.setOriginalFileBaseName(QStringLiteral("a"));
    EXPECT_EQ(path.count(), 1);
    EXPECT_EQ(original.count(), 1);
    EXPECT_EQ(changed.count(), 0);
}
