/*
 * Replaces %{...} references in a string with values looked up by name at the moment of expansion.
 * expand() guards against endless recursion and passes the text to expandMacros(), which finds
 * each "%{" and splices in the value that parseReference() returns. parseReference() calls itself
 * for nested references and resolveMacro() for the finished name. Registered functions may call
 * expand() again, so the recursion state is kept in the expander's private object and not in one
 * call.
 */
#include "macroexpander.h"

#include "environment.h"
#include "fileutils.h"

#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace Utils {

namespace {

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Zel::Utils)
};

// The limit is tested with "greater than", so eleven nested expand() calls run, at lock depths 0
// to 10, and the twelfth gives up.
constexpr int maxExpansionDepth = 10;

} // namespace

class MacroExpanderPrivate
{
public:
    explicit MacroExpanderPrivate(MacroExpander *q) : q(q) {}

    bool resolveMacro(const QString &name, QString *result, QSet<const MacroExpanderPrivate *> &seen) const;
    bool parseReference(const QString &text, qsizetype *pos, QString *result) const;
    void expandMacros(QString *text) const;

    MacroExpander *q;
    QHash<QByteArray, MacroExpander::StringFunction> m_map;
    QHash<QByteArray, MacroExpander::PrefixFunction> m_prefixMap;
    QList<MacroExpander::ResolverFunction> m_extraResolvers;
    QList<MacroExpander::ExpanderProvider> m_subProviders;
    QMap<QByteArray, QString> m_descriptions;
    QString m_displayName;
    // Counts the expand() calls of this expander that are still running. It is mutable because
    // expand() is const, and not synchronized, so one expander must be used from one thread at a
    // time.
    mutable int m_lockDepth = 0;
    mutable bool m_aborted = false;
};

bool MacroExpanderPrivate::resolveMacro(const QString &name,
                                        QString *result,
                                        QSet<const MacroExpanderPrivate *> &seen) const
{
    // Ends a cycle of expanders that provide each other. The mark stays for the whole lookup, so
    // an expander reached by two ways is searched once.
    if (seen.contains(this))
        return false;
    seen.insert(this);

    const QByteArray variable = name.toUtf8();
    // A variable registered with an empty function counts as unknown here; calling it would throw.
    if (const auto it = m_map.constFind(variable); it != m_map.constEnd() && *it) {
        *result = (*it)();
        return true;
    }

    for (auto it = m_prefixMap.constBegin(); it != m_prefixMap.constEnd(); ++it) {
        if (variable.startsWith(it.key())) {
            *result = it.value()(QString::fromUtf8(variable.mid(it.key().size())));
            return true;
        }
    }

    for (const MacroExpander::ExpanderProvider &provider : m_subProviders) {
        if (const MacroExpander *expander = provider()) {
            if (expander->d->resolveMacro(name, result, seen))
                return true;
        }
    }

    for (const MacroExpander::ResolverFunction &resolver : m_extraResolvers) {
        if (resolver(name, result))
            return true;
    }

    // The last resort. A sub-provider's expander may have asked the global one already; seen then
    // makes this call return false at once.
    const MacroExpander *global = globalMacroExpander();
    if (q != global)
        return global->d->resolveMacro(name, result, seen);
    return false;
}

// Parses one reference starting after "%{". On success *pos is the index
// after its closing "}" and *result its value.
bool MacroExpanderPrivate::parseReference(const QString &text, qsizetype *pos, QString *result) const
{
    QString name;
    QString pattern;
    QString replacement;
    QString defaultValue;
    // Points at the part being read: the name, then either a default or a pattern followed by a
    // replacement. A default or a pattern can start only while the name is being read.
    QString *current = &name;
    QChar separator;
    bool replaceAll = false;
    // "JS:" names are scripts; their operators are part of the name.
    const auto operatorsAllowed = [&name] { return !name.startsWith(QLatin1String("JS:")); };

    QChar previous;
    QChar c;
    qsizetype i = *pos;
    const qsizetype size = text.size();
    for (; i < size; previous = c) {
        c = text.at(i++);
        // A backslash takes the next character literally, so "\}" does not close the reference,
        // and a pattern needs "\\d" to pass "\d" to the regular expression.
        if (c == '\\' && i < size) {
            c = text.at(i++);
            // Keeps \1 in a replacement as a reference to a capture group.
            if (current == &replacement && c.isDigit())
                *current += '\\';
            *current += c;
        } else if (c == '}') {
            // An empty name stands for a plain percent sign: "%{}{x}" expands to "%{x}", which is
            // not expanded again.
            if (name.isEmpty()) {
                *result = QString('%');
                *pos = i;
                return true;
            }
            QSet<const MacroExpanderPrivate *> seen;
            if (resolveMacro(name, result, seen)) {
                *pos = i;
                // Without the second separator there is no substitution: "%{A/b}" gives the plain
                // value of A. An invalid pattern also leaves the value unchanged.
                if (!pattern.isEmpty() && current == &replacement) {
                    const QRegularExpression regexp(pattern);
                    if (regexp.isValid()) {
                        if (replaceAll) {
                            result->replace(regexp, replacement);
                        } else {
                            // Replaces the first match only: with the value "abcb", "%{V/b/x}"
                            // gives "axcb" and "%{V//b/x}" gives "axcx". The replacement runs on
                            // the matched text so that \1 is filled in.
                            const QRegularExpressionMatch match = regexp.match(*result);
                            if (match.hasMatch()) {
                                *result = result->left(match.capturedStart(0))
                                          + match.captured(0).replace(regexp, replacement)
                                          + result->mid(match.capturedEnd(0));
                            }
                        }
                    }
                }
                return true;
            }
            // Used only when the name is unknown; a variable whose value is empty stays empty. An
            // empty default counts as none.
            if (!defaultValue.isEmpty()) {
                *pos = i;
                *result = defaultValue;
                return true;
            }
            return false;
        } else if (c == '{' && previous == '%') {
            // The "%" is already in the current part and is taken off again below. With B = "1",
            // "%{A%{B}}" looks up "A1". The nested value is appended whole, so a "/" in it starts
            // no pattern.
            QString nested;
            if (!parseReference(text, &i, &nested))
                return false;
            current->chop(1);
            *current += nested;
        } else if (current == &name && c == '-' && previous == ':' && operatorsAllowed()) {
            name.chop(1);
            current = &defaultValue;
        } else if (current == &name && (c == '/' || c == '#') && operatorsAllowed()) {
            separator = c;
            current = &pattern;
            if (i < size && text.at(i) == separator) {
                ++i;
                replaceAll = true;
            }
        } else if (current == &pattern && c == separator) {
            // Later separators are plain text: "%{P/a/b/c}" replaces "a" by "b/c".
            current = &replacement;
        } else {
            *current += c;
        }
    }
    return false;
}

void MacroExpanderPrivate::expandMacros(QString *text) const
{
    qsizetype pos = 0;
    while ((pos = text->indexOf(QLatin1String("%{"), pos)) >= 0) {
        qsizetype end = pos + 2;
        QString value;
        if (parseReference(*text, &end, &value)) {
            text->replace(pos, end - pos, value);
            // Continues behind the value, so a "%{" inside it stays as it is; a variable that
            // wants its value expanded has to call expand() itself.
            pos += value.size();
        } else {
            // A valid reference may sit inside an invalid one.
            pos += 2;
        }
    }
}

MacroExpander::MacroExpander()
    : d(std::make_unique<MacroExpanderPrivate>(this))
{}

MacroExpander::~MacroExpander() = default;

QString MacroExpander::expand(const QString &stringWithVariables) const
{
    // Only an outermost call clears the flag, so an abort further in is still known when that call
    // ends and its whole result is replaced by the error message.
    if (d->m_lockDepth == 0)
        d->m_aborted = false;
    if (d->m_lockDepth > maxExpansionDepth) {
        d->m_aborted = true;
        return {};
    }

    ++d->m_lockDepth;
    QString result = stringWithVariables;
    d->expandMacros(&result);
    --d->m_lockDepth;

    if (d->m_lockDepth == 0 && d->m_aborted)
        return Tr::tr("Infinite recursion error") + QLatin1String(": ") + stringWithVariables;
    return result;
}

void MacroExpander::registerVariable(const QByteArray &variable,
                                     const QString &description,
                                     const StringFunction &value,
                                     bool visibleInChooser,
                                     bool availableForExpansion)
{
    if (visibleInChooser)
        d->m_descriptions.insert(variable, description);
    if (availableForExpansion)
        d->m_map.insert(variable, value);
}

void MacroExpander::registerPrefix(const QByteArray &prefix,
                                   const QString &description,
                                   const PrefixFunction &value)
{
    QByteArray fullPrefix = prefix;
    // Without the colon, "Env" would also match a name such as "Environment".
    if (!fullPrefix.endsWith(':'))
        fullPrefix.append(':');
    d->m_descriptions.insert(fullPrefix + "<value>", description);
    d->m_prefixMap.insert(fullPrefix, value);
}

void MacroExpander::registerFileVariables(const QByteArray &prefix,
                                          const QString &heading,
                                          const FileFunction &base)
{
    registerVariable(prefix + ":FilePath",
                     Tr::tr("%1: Full path including file name.").arg(heading),
                     [base] { return toQString(base()); });
    registerVariable(prefix + ":Path",
                     Tr::tr("%1: Full path excluding file name.").arg(heading),
                     [base] { return toQString(base().parent_path()); });
    registerVariable(prefix + ":NativeFilePath",
                     Tr::tr("%1: Full path including file name, with native path separator (backslash on Windows).")
                         .arg(heading),
                     [base] { return toNativePath(base()); });
    registerVariable(prefix + ":NativePath",
                     Tr::tr("%1: Full path excluding file name, with native path separator (backslash on Windows).")
                         .arg(heading),
                     [base] { return toNativePath(base().parent_path()); });
    registerVariable(prefix + ":FileName",
                     Tr::tr("%1: File name without path.").arg(heading),
                     [base] { return toQString(base().filename()); });
    // stem() drops the last suffix only: "/tmp/a.tar.gz" gives "a.tar".
    registerVariable(prefix + ":FileBaseName",
                     Tr::tr("%1: File base name without path and suffix.").arg(heading),
                     [base] { return toQString(base().stem()); });
}

void MacroExpander::registerExtraResolver(const ResolverFunction &resolver)
{
    d->m_extraResolvers.append(resolver);
}

void MacroExpander::registerSubProvider(const ExpanderProvider &provider)
{
    d->m_subProviders.append(provider);
}

QList<QByteArray> MacroExpander::visibleVariables() const
{
    return d->m_descriptions.keys();
}

QString MacroExpander::variableDescription(const QByteArray &variable) const
{
    return d->m_descriptions.value(variable);
}

QString MacroExpander::displayName() const
{
    return d->m_displayName;
}

void MacroExpander::setDisplayName(const QString &displayName)
{
    d->m_displayName = displayName;
}

namespace {

class GlobalMacroExpander : public MacroExpander
{
public:
    GlobalMacroExpander()
    {
        setDisplayName(Tr::tr("Global variables"));
        registerPrefix("Env", Tr::tr("Access environment variables."), [](const QString &name) {
            return Environment::systemEnvironment().resolved().value(name);
        });
    }
};

} // namespace

MacroExpander *globalMacroExpander()
{
    // Built on first use, so other static objects may call this early. The constructor above must
    // not expand anything, as a lookup there could come back here before the object is finished.
    static GlobalMacroExpander expander;
    return &expander;
}

QString asciify(const QString &input)
{
    QString result;
    // Five characters for each input character is the worst case: "é" becomes "u00e9". A character
    // outside the basic plane is two UTF-16 units and gives two such groups.
    result.reserve(input.size() * 5);
    for (const QChar c : input) {
        if (c.unicode() < 128 && c.isPrint())
            result += c;
        else
            result += QString::asprintf("u%04x", c.unicode());
    }
    return result;
}

} // namespace Utils
