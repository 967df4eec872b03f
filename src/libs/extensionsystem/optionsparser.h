/*
 * Declares the command-line parser and the spellings of its built-in options. Constructing it
 * empties the result lists, and parse() is meant for one call per object, since the position and
 * the error stay in the members.
 */
#pragma once

#include "pluginspec.h"

#include <QMap>
#include <QStringList>

namespace ExtensionSystem {

class PluginManagerPrivate;

// Parses one command line: plugin selection, profiling, tests, scenarios,
// the plugins' declared arguments and the application's own options.
class OptionsParser
{
public:
    static constexpr char endOfOptions[] = "--";
    static constexpr char loadOption[] = "-load";
    static constexpr char noLoadOption[] = "-noload";
    static constexpr char testOption[] = "-test";
    static constexpr char noTestOption[] = "-notest";
    static constexpr char scenarioOption[] = "-scenario";
    static constexpr char profileOption[] = "-profile";
    static constexpr char traceOption[] = "-trace";

    OptionsParser(const QStringList &arguments, const QMap<QString, bool> &appOptions,
                  QMap<QString, QString> *foundAppOptions, PluginManagerPrivate *pmPrivate);

    Result parse();

private:
    // Returns false when no argument is left, and records an error as well if one was required.
    bool nextArgument(bool required);
    // These checks return true when the current argument was theirs, whether or not handling it
    // succeeded.
    bool checkForEndOfOptions();
    bool checkForLoadOption();
    bool checkForNoLoadOption();
    bool checkForProfilingOption();
    bool checkForTraceOption();
    bool parseTestOption();
    bool checkForScenarioOption();
    bool checkForAppOption();
    bool checkForPluginOption();
    void checkForUnknownOption();
    void forceDisableAllPluginsExceptTestedAndForceEnabled();
    void setError(const QString &error);
    bool hasError() const { return m_error.has_value(); }

    // The list and the map are held by reference, so both must outlive the parser.
    const QStringList &m_arguments;
    const QMap<QString, bool> &m_appOptions;
    // May be null; the options are then recognised but not reported.
    QMap<QString, QString> *m_foundAppOptions;
    PluginManagerPrivate *m_pmPrivate;
    // Index of the argument to read next; 0 means that nothing has been read, and the program name
    // is then skipped.
    qsizetype m_position = 0;
    QString m_currentArgument;
    std::optional<QString> m_error;
    bool m_isDependencyRefreshNeeded = false;
};

} // namespace ExtensionSystem
