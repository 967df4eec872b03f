/*
 * Judges a typed base name by checks in a fixed order, where the first one that applies decides.
 * The original name passes before any rule is tried, the rules on the text follow, and the folder
 * is listed last and only if a path is set. Invalid makes an input field refuse the edit, so it is
 * kept for characters that further typing cannot mend.
 */
#include "filenamevalidator.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace UiUtils {

namespace {

const QRegularExpression &forbiddenCharacters()
{
    static const QRegularExpression expression(QStringLiteral("[<>:\"/\\\\|?*\\x{0000}-\\x{001F}]"));
    return expression;
}

const QRegularExpression &reservedNames()
{
    // Allows one extension at most: "con.txt" matches, but "con.tar.gz" does not, as the second
    // dot stops the match. "COM10" has a digit too many.
    static const QRegularExpression expression(
        QStringLiteral("^(?:CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(?:\\.[^.]*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return expression;
}

// The name without its last extension; a dot file without another dot is
// all stem.
QString stem(const QString &fileName)
{
    // "archive.tar.gz" gives "archive.tar"; in ".hidden" the dot is at 0, so the whole name is
    // kept.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? fileName.left(dot) : fileName;
}

} // namespace

FileNameValidator::FileNameValidator(QObject *parent)
    : QValidator(parent)
{}

void FileNameValidator::setPath(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    emit pathChanged();
}

void FileNameValidator::setOriginalFileBaseName(const QString &name)
{
    if (name == m_originalFileBaseName)
        return;
    m_originalFileBaseName = name;
    emit originalFileBaseNameChanged();
}

QValidator::State FileNameValidator::validate(QString &input, int &) const
{
    // Also guards front() and back() below, which need at least one character.
    if (input.isEmpty())
        return Intermediate;
    if (!m_originalFileBaseName.isEmpty() && input == m_originalFileBaseName)
        return Acceptable;
    if (forbiddenCharacters().match(input).hasMatch())
        return Invalid;
    // Intermediate, because typing on can mend it: "My " is on the way to "My Project".
    if (input.front().isSpace() || input.back().isSpace() || input.back() == QLatin1Char('.'))
        return Intermediate;
    if (reservedNames().match(input).hasMatch())
        return Intermediate;
    if (m_path.isEmpty())
        return Acceptable;

    // A folder that cannot be listed holds nothing to clash with.
    const QByteArray name = input.toUtf8();
    // Hidden is needed for dot files to be listed and so to count as clashes.
    const QFileInfoList entries = QDir(m_path).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // isFile() follows links, so a link to a file clashes and a link to a folder does not. The
        // comparison is case-sensitive: "demo" does not clash with "Demo.txt".
        if (entry.isFile() && stem(entry.fileName()).toUtf8() == name)
            return Intermediate;
    }
    return Acceptable;
}

void FileNameValidator::fixup(QString &input) const
{
    // Blanks are trimmed once, before the full stops, so a blank laid bare by removing a stop
    // stays.
    input = input.trimmed();
    while (!input.isEmpty() && input.endsWith(QLatin1Char('.')))
        input.chop(1);
}

} // namespace UiUtils
