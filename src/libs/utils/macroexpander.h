#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>

namespace Utils {

class MacroExpanderPrivate;

// Replaces references of the form %{name} by the values of named variables.
// A reference may carry a default (%{name:-default}) or a regular-expression
// substitution (%{name/pattern/replacement}, "//" for every match, "#" like
// "/"), and names may hold nested references. Unresolved names fall back to
// the global expander.
class MacroExpander
{
public:
    using StringFunction = std::function<QString()>;
    using PrefixFunction = std::function<QString(const QString &)>;
    using ResolverFunction = std::function<bool(const QString &name, QString *result)>;
    using FileFunction = std::function<std::filesystem::path()>;
    using ExpanderProvider = std::function<MacroExpander *()>;

    MacroExpander();
    ~MacroExpander();
    MacroExpander(const MacroExpander &) = delete;
    MacroExpander &operator=(const MacroExpander &) = delete;

    QString expand(const QString &stringWithVariables) const;

    void registerVariable(const QByteArray &variable,
                          const QString &description,
                          const StringFunction &value,
                          bool visibleInChooser = true,
                          bool availableForExpansion = true);
    // The prefix gets a trailing ":" when it lacks one; the function receives
    // the rest of the name.
    void registerPrefix(const QByteArray &prefix, const QString &description, const PrefixFunction &value);
    // Six variables: prefix:FilePath, :Path, :NativeFilePath, :NativePath,
    // :FileName and :FileBaseName, each calling the function anew.
    void registerFileVariables(const QByteArray &prefix, const QString &heading, const FileFunction &base);
    void registerExtraResolver(const ResolverFunction &resolver);
    void registerSubProvider(const ExpanderProvider &provider);

    void addVariable(const QByteArray &variable,
                     const QString &description,
                     const StringFunction &value,
                     bool visibleInChooser = true,
                     bool availableForExpansion = true)
    {
        registerVariable(variable, description, value, visibleInChooser, availableForExpansion);
    }
    void addPrefixVariable(const QByteArray &prefix, const QString &description, const PrefixFunction &value)
    {
        registerPrefix(prefix, description, value);
    }
    void addFileVariables(const QByteArray &prefix, const QString &heading, const FileFunction &base)
    {
        registerFileVariables(prefix, heading, base);
    }

    // Names and descriptions for a chooser; a prefix is listed as "prefix:<value>".
    QList<QByteArray> visibleVariables() const;
    QString variableDescription(const QByteArray &variable) const;

    QString displayName() const;
    void setDisplayName(const QString &displayName);

private:
    friend class MacroExpanderPrivate;
    std::unique_ptr<MacroExpanderPrivate> d;
};

MacroExpander *globalMacroExpander();

// Every character that is not printable ASCII becomes "u" and four hex digits.
QString asciify(const QString &input);

} // namespace Utils
