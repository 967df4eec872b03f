#pragma once

#include "namevaluedictionary.h"
#include "namevalueitem.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <filesystem>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QProcessEnvironment;
QT_END_NAMESPACE

namespace Utils {

// How a prepended or appended value is joined to an existing path list.
enum class PathSeparator : quint8 { Auto, Colon, Semicolon };

struct EnvironmentEntry
{
    QString name;
    QString value;
    bool enabled = true;
};

// Splits at ";" for Windows and ":" otherwise; empty parts are dropped.
std::vector<std::filesystem::path> splitPathList(const QString &pathList, OsType osType);

// A set of environment variables kept as a base plus an ordered list of
// changes; the changes are applied only when a value is asked for, and the
// result is kept until the next change.
class Environment
{
public:
    enum ChangeKind : quint8 {
        SetSystemEnvironment,
        SetFixedDictionary,
        SetValue,
        SetFallbackValue,
        UnsetValue,
        PrependOrSet,
        AppendOrSet,
        Modify,
        SetupEnglishOutput,
    };

    Environment() = default;
    explicit Environment(const NameValueDictionary &dictionary);

    // Start from the process-wide system environment.
    void setSystemEnvironment();
    void setFixedDictionary(const NameValueDictionary &dictionary);
    void set(const QString &name, const QString &value, bool enabled = true);
    // Sets the value only where the base leaves it empty.
    void setFallback(const QString &name, const QString &value);
    void unset(const QString &name);
    void prependOrSet(const QString &name, const QString &value, PathSeparator separator = PathSeparator::Auto);
    void appendOrSet(const QString &name, const QString &value, PathSeparator separator = PathSeparator::Auto);
    void modify(const NameValueItems &items);
    // Makes child processes write English messages.
    void setupEnglishOutput();

    const NameValueDictionary &resolved() const;
    OsType osType() const { return resolved().osType(); }

    std::optional<EnvironmentEntry> find(const QString &name) const;
    // The value of an enabled entry with the variable references in it expanded.
    QString value(const QString &name) const;
    QString expandVariables(const QString &input) const;
    QProcessEnvironment toProcessEnvironment() const;
    std::vector<std::filesystem::path> pathListValue(const QString &name) const;

    static Environment systemEnvironment();
    static void modifySystemEnvironment(const NameValueItems &items);

private:
    struct Change
    {
        ChangeKind kind = SetSystemEnvironment;
        QString name;
        QString value;
        bool enabled = true;
        PathSeparator separator = PathSeparator::Auto;
        NameValueDictionary dictionary;
        NameValueItems items;
    };

    static Change makeChange(ChangeKind kind, const QString &name = {}, const QString &value = {});
    void addChange(Change &&change);

    QList<Change> m_changes;
    mutable NameValueDictionary m_dict;
    mutable bool m_fullDict = false;
};

} // namespace Utils

Q_DECLARE_METATYPE(Utils::Environment)
