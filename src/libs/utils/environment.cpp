/*
 * Describes an environment as a list of recorded changes and computes the variables only on
 * demand. The setters append a change and clear the cached dictionary; resolved() replays the list
 * in order and keeps the result for later reads. Lookups return raw or expanded values from that
 * dictionary. The process-wide system environment is one such object behind a read-write lock, and
 * callers get copies of it.
 */
#include "environment.h"

#include "softassert.h"

#include <QDebug>
#include <QProcessEnvironment>
#include <QReadWriteLock>

namespace Utils {

namespace {

NameValueDictionary processDictionary()
{
    NameValueDictionary dictionary(OsTypeLinux);
    const QStringList entries = QProcessEnvironment::systemEnvironment().toStringList();
    for (const QString &entry : entries) {
        // A name that begins with "=" is no variable we could pass on.
        const qsizetype equals = entry.indexOf('=', 1);
        if (equals < 0)
            continue;
        const QString name = entry.left(equals);
        // The search for "=" starts at index 1, so an entry such as "=C:=C:\dir" arrives here with
        // the name "=C:" and is dropped. "A=b=c" gives the name A and the value "b=c".
        if (name.contains('='))
            continue;
        dictionary.set(name, entry.mid(equals + 1));
    }
    return dictionary;
}

struct SystemEnvironment
{
    QReadWriteLock lock;
    // Starts from a fixed dictionary. A SetSystemEnvironment change in here would ask for the
    // system environment again while it is being resolved, without end.
    Environment environment{processDictionary()};
};

SystemEnvironment &systemEnvironmentStorage()
{
    // Built on first use; C++ makes this initialization safe against concurrent first calls.
    static SystemEnvironment storage;
    return storage;
}

QChar separatorFor(PathSeparator separator, OsType osType)
{
    switch (separator) {
    case PathSeparator::Colon:
        return ':';
    case PathSeparator::Semicolon:
        return ';';
    case PathSeparator::Auto:
        break;
    }
    // Auto follows the system the dictionary belongs to, which need not be the one this runs on.
    return QChar::fromLatin1(pathListSeparator(osType));
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == '_';
}

// Replaces each %NAME% with a known name by its value and leaves unknown ones as they are. With
// X=12, "a%X%b" becomes "a12b".
QString expandWindowsVariables(const NameValueDictionary &dictionary, QString result)
{
    // vStart is the index after the "%" that opened a reference, or -1.
    qsizetype vStart = -1;
    for (qsizetype i = 0; i < result.size();) {
        if (result.at(i++) != '%')
            continue;
        if (vStart < 0) {
            vStart = i;
            continue;
        }
        const auto it = dictionary.findKey(result.mid(vStart, i - vStart - 1));
        if (it == dictionary.constEnd()) {
            // The "%" that closed an unknown name may open the next reference: with X=12, "%no%X%"
            // becomes "%no12".
            vStart = i;
            continue;
        }
        const QString value = dictionary.value(it);
        result.replace(vStart - 1, i - vStart + 1, value);
        // Continues behind the inserted value, so references inside it are not expanded and a
        // variable that names itself cannot loop.
        i = vStart - 1 + value.size();
        vStart = -1;
    }
    return result;
}

// Expands $NAME and ${NAME} with a small state machine. Unknown names and an unclosed "${" stay in
// the text, and inserted values are not scanned again.
QString expandUnixVariables(const NameValueDictionary &dictionary, QString result)
{
    enum { Text, AfterDollar, PlainName, BracedName } state = Text;
    qsizetype vStart = -1; // first character of the name
    for (qsizetype i = 0; i < result.size();) {
        const QChar c = result.at(i++);
        switch (state) {
        case Text:
            if (c == '$')
                state = AfterDollar;
            break;
        case AfterDollar:
            if (c == '{') {
                state = BracedName;
                vStart = i;
            } else if (isNameChar(c)) {
                state = PlainName;
                vStart = i - 1;
            } else {
                // The character after the "$" is used up here, so "$$X" stays unchanged and does
                // not start a reference at its second "$".
                state = Text;
            }
            break;
        case BracedName:
            if (c == '}') {
                const auto it = dictionary.findKey(result.mid(vStart, i - 1 - vStart));
                if (it != dictionary.constEnd()) {
                    const QString value = dictionary.value(it);
                    // vStart is behind "${", so the replaced part begins two characters earlier.
                    // For "${X}" at the start, vStart is 2 and i is 4, which covers all four
                    // characters.
                    result.replace(vStart - 2, i - vStart + 2, value);
                    i = vStart - 2 + value.size();
                }
                state = Text;
            }
            break;
        case PlainName:
            if (!isNameChar(c)) {
                const auto it = dictionary.findKey(result.mid(vStart, i - 1 - vStart));
                if (it != dictionary.constEnd()) {
                    const QString value = dictionary.value(it);
                    result.replace(vStart - 1, i - vStart, value);
                    // The character that ended the name is read again.
                    i = vStart - 1 + value.size();
                }
                state = Text;
            }
            break;
        }
    }
    // A plain name at the very end has no following character to finish it inside the loop.
    if (state == PlainName) {
        const auto it = dictionary.findKey(result.mid(vStart));
        if (it != dictionary.constEnd())
            result.replace(vStart - 1, result.size() - vStart + 1, dictionary.value(it));
    }
    return result;
}

} // namespace

std::vector<std::filesystem::path> splitPathList(const QString &pathList, OsType osType)
{
    std::vector<std::filesystem::path> paths;
    // Empty parts are skipped: with a colon as separator, "/a::/b" gives two paths.
    const QStringList parts = pathList.split(QChar::fromLatin1(pathListSeparator(osType)), Qt::SkipEmptyParts);
    paths.reserve(parts.size());
    for (const QString &part : parts)
        paths.emplace_back(part.toStdString());
    return paths;
}

Environment::Environment(const NameValueDictionary &dictionary)
{
    setFixedDictionary(dictionary);
}

void Environment::addChange(Change &&change)
{
    // The cached result no longer fits once the list grows. Every change must come through here,
    // or resolved() would go on returning old values.
    m_dict.clear();
    m_changes.append(std::move(change));
}

Environment::Change Environment::makeChange(ChangeKind kind, const QString &name, const QString &value)
{
    Change change;
    change.kind = kind;
    change.name = name;
    change.value = value;
    return change;
}

void Environment::setSystemEnvironment()
{
    addChange(makeChange(SetSystemEnvironment));
}

void Environment::setFixedDictionary(const NameValueDictionary &dictionary)
{
    Change change = makeChange(SetFixedDictionary);
    change.dictionary = dictionary;
    addChange(std::move(change));
}

void Environment::set(const QString &name, const QString &value, bool enabled)
{
    Change change = makeChange(SetValue, name, value);
    change.enabled = enabled;
    addChange(std::move(change));
}

void Environment::setFallback(const QString &name, const QString &value)
{
    addChange(makeChange(SetFallbackValue, name, value));
}

void Environment::unset(const QString &name)
{
    addChange(makeChange(UnsetValue, name));
}

void Environment::prependOrSet(const QString &name, const QString &value, PathSeparator separator)
{
    Change change = makeChange(PrependOrSet, name, value);
    change.separator = separator;
    addChange(std::move(change));
}

void Environment::appendOrSet(const QString &name, const QString &value, PathSeparator separator)
{
    Change change = makeChange(AppendOrSet, name, value);
    change.separator = separator;
    addChange(std::move(change));
}

void Environment::modify(const NameValueItems &items)
{
    Change change = makeChange(Modify);
    change.items = items;
    addChange(std::move(change));
}

void Environment::setupEnglishOutput()
{
    addChange(makeChange(SetupEnglishOutput));
}

// Replays the changes in order, so a later one wins. The returned reference is the cache itself,
// which the next change clears, so do not hold it across a setter. An empty result counts as not
// cached and is computed again.
const NameValueDictionary &Environment::resolved() const
{
    if (!m_dict.isEmpty())
        return m_dict;

    m_fullDict = false;
    for (const Change &change : m_changes) {
        switch (change.kind) {
        case SetSystemEnvironment:
            // The system environment is read at this moment, not when the change was recorded.
            // Like a fixed dictionary, it replaces everything earlier changes have built up.
            m_dict = systemEnvironment().resolved();
            m_fullDict = true;
            break;
        case SetFixedDictionary:
            m_dict = change.dictionary;
            m_fullDict = true;
            break;
        case SetValue:
            m_dict.set(change.name, change.value, change.enabled);
            break;
        case SetFallbackValue:
            if (m_fullDict) {
                // A variable that exists but is empty also takes the fallback.
                if (m_dict.value(change.name).isEmpty())
                    m_dict.set(change.name, change.value);
            } else {
                // Without a system or fixed base it is unknown whether the variable has a value
                // elsewhere, so the fallback is simply set.
                SOFT_CHECK(false);
                qDebug() << "operating on partial dictionary";
                m_dict.set(change.name, change.value);
            }
            break;
        case UnsetValue:
            m_dict.unset(change.name);
            break;
        case PrependOrSet:
        case AppendOrSet: {
            const QString &key = change.name;
            SOFT_ASSERT(!key.contains('='), return m_dict);
            const auto it = m_dict.findKey(key);
            if (it == m_dict.constEnd()) {
                m_dict.set(key, change.value);
                break;
            }
            const QChar separator = separatorFor(change.separator, m_dict.osType());
            QString &existing = it.value().first;
            if (change.kind == PrependOrSet) {
                const QString toPrepend = change.value + separator;
                // Keeps repeated calls from stacking the same entry: with ":" and the value "/a",
                // "/b" becomes "/a:/b", and a second prepend changes nothing.
                if (!existing.startsWith(toPrepend))
                    existing.prepend(toPrepend);
            } else {
                const QString toAppend = separator + change.value;
                if (!existing.endsWith(toAppend))
                    existing.append(toAppend);
            }
            break;
        }
        case Modify:
            for (const NameValueItem &item : change.items)
                item.apply(&m_dict);
            break;
        case SetupEnglishOutput:
            // Only the language of messages is set; other locale categories, such as number
            // formats, keep their values.
            m_dict.set("LC_MESSAGES", "en_US.UTF-8");
            m_dict.set("LANGUAGE", "en_US:en");
            break;
        }
    }
    return m_dict;
}

// Returns the stored value without expanding references, unlike value(). The key is the one in the
// dictionary.
std::optional<EnvironmentEntry> Environment::find(const QString &name) const
{
    const NameValueDictionary &dictionary = resolved();
    const auto it = dictionary.findKey(name);
    if (it == dictionary.constEnd())
        return std::nullopt;
    return EnvironmentEntry{dictionary.key(it), dictionary.value(it), dictionary.isEnabled(it)};
}

QString Environment::value(const QString &name) const
{
    // Expands one level only: with A=$B and B=$C, the value of A comes out as "$C".
    return expandVariables(resolved().value(name));
}

QString Environment::expandVariables(const QString &input) const
{
    const NameValueDictionary &dictionary = resolved();
    if (dictionary.osType() == OsTypeWindows)
        return expandWindowsVariables(dictionary, input);
    return expandUnixVariables(dictionary, input);
}

QProcessEnvironment Environment::toProcessEnvironment() const
{
    QProcessEnvironment result;
    const NameValueDictionary &dictionary = resolved();
    // value() calls resolved() again inside the loop. That is harmless, because a dictionary with
    // entries is returned from the cache and not rebuilt, so the iterator stays valid.
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        if (dictionary.isEnabled(it))
            result.insert(dictionary.key(it), value(dictionary.key(it)));
    }
    return result;
}

std::vector<std::filesystem::path> Environment::pathListValue(const QString &name) const
{
    return splitPathList(value(name), osType());
}

Environment Environment::systemEnvironment()
{
    SystemEnvironment &storage = systemEnvironmentStorage();
    QReadLocker locker(&storage.lock);
    // The copy is made while the lock is held; the caller then resolves its own object, so no
    // cache is written under a read lock.
    return storage.environment;
}

void Environment::modifySystemEnvironment(const NameValueItems &items)
{
    SystemEnvironment &storage = systemEnvironmentStorage();
    QWriteLocker locker(&storage.lock);
    // Reaches environments that are resolved from now on. One that already has a cached result
    // keeps it until its own next change.
    storage.environment.modify(items);
}

} // namespace Utils
