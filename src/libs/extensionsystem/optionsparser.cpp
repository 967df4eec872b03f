/*
 * Walks the command line once, from left to right, offering each argument to a chain of checks
 * until one claims it. The checks write their results straight into the plugin manager's private
 * data, the specs and the caller's map of application options. Effects that depend on the whole
 * line, namely the restriction to tested plugins and the refresh of indirect enabling, wait until
 * the walk is over. The first error ends the walk and becomes the result of parse().
 */
#include "optionsparser.h"

#include "extensionsystem_p.h"
#include "pluginmanager_p.h"

namespace ExtensionSystem {

using namespace Internal;

namespace {

QString msgPluginDoesNotExist(const QString &id)
{
    return Tr::tr("The plugin \"%1\" does not exist.").arg(id);
}

// Forced on or off by the command line, which wins over the settings.
void setForcedLoad(PluginSpec *spec, bool load)
{
    // Both flags are set together so that a later option fully replaces an earlier one: after
    // "-load x -noload x" the plugin x is forced off and no longer forced on.
    spec->setForceEnabled(load);
    spec->setForceDisabled(!load);
}

} // namespace

OptionsParser::OptionsParser(const QStringList &arguments, const QMap<QString, bool> &appOptions,
                             QMap<QString, QString> *foundAppOptions,
                             PluginManagerPrivate *pmPrivate)
    : m_arguments(arguments)
    , m_appOptions(appOptions)
    , m_foundAppOptions(foundAppOptions)
    , m_pmPrivate(pmPrivate)
{
    // Results of an earlier parse are emptied here, not in parse(), so constructing a parser
    // already discards them.
    if (m_foundAppOptions)
        m_foundAppOptions->clear();
    m_pmPrivate->freeArguments.clear();
    m_pmPrivate->restartArguments.clear();
}

Result OptionsParser::parse()
{
    // A check returns true when the argument was its own, even if it then failed; the error is
    // seen here before another argument is read. The order decides who wins a shared name:
    // built-in options come before the application's, and those before the plugins'. The check for
    // unknown options must be last, since it accepts or rejects whatever is left.
    while (!hasError() && nextArgument(false)) {
        if (checkForEndOfOptions())
            break;
        if (checkForLoadOption())
            continue;
        if (checkForNoLoadOption())
            continue;
        if (checkForProfilingOption())
            continue;
        if (checkForTraceOption())
            continue;
        if (parseTestOption())
            continue;
        if (checkForScenarioOption())
            continue;
        if (checkForAppOption())
            continue;
        if (checkForPluginOption())
            continue;
        checkForUnknownOption();
    }

    // Done after the loop because later arguments still change the outcome: "-test x -notest x"
    // leaves no runs, and then no plugin is forced off.
    if (!m_pmPrivate->testRuns.empty()) {
        m_isDependencyRefreshNeeded = true;
        forceDisableAllPluginsExceptTestedAndForceEnabled();
    }
    // One refresh covers all the options that changed a forced state.
    if (m_isDependencyRefreshNeeded)
        m_pmPrivate->refreshIndirectEnabling();

    if (m_error)
        return std::unexpected(*m_error);
    return {};
}

// Moves to the next argument and returns false at the end of the list. On failure
// m_currentArgument keeps its old value, which is how the message can name the option: with "app
// -load", the second call finds position 2 of 2 and reports -load. A value is taken as it stands,
// so in "-load -test" the text -test is read as a plugin id.
bool OptionsParser::nextArgument(bool required)
{
    // The first argument is the program itself.
    if (m_position == 0)
        m_position = 1;
    if (m_position < m_arguments.size()) {
        m_currentArgument = m_arguments.at(m_position++);
        return true;
    }
    if (required) {
        setError(Tr::tr("The option %1 requires an argument.").arg(m_currentArgument));
    }
    return false;
}

void OptionsParser::setError(const QString &error)
{
    // The first error is kept; later ones are dropped.
    if (!m_error)
        m_error = error;
}

bool OptionsParser::checkForEndOfOptions()
{
    if (m_currentArgument != QLatin1StringView(endOfOptions))
        return false;
    // Everything after the marker is a free argument, even text that begins with a dash or equals
    // a known option. The marker itself is not kept.
    while (nextArgument(false))
        m_pmPrivate->freeArguments.append(m_currentArgument);
    return true;
}

bool OptionsParser::checkForLoadOption()
{
    if (m_currentArgument != QLatin1StringView(loadOption))
        return false;
    // Still true without a value: the option was recognised, and nextArgument() has recorded the
    // error that stops parse().
    if (!nextArgument(true))
        return true;
    // The word "all" is tested before the lookup, so it never reaches specById().
    if (m_currentArgument == "all") {
        for (PluginSpec *spec : std::as_const(m_pmPrivate->pluginSpecs))
            setForcedLoad(spec, true);
        m_isDependencyRefreshNeeded = true;
    } else if (PluginSpec *spec = m_pmPrivate->specById(m_currentArgument.toLower())) {
        setForcedLoad(spec, true);
        m_isDependencyRefreshNeeded = true;
    } else {
        setError(msgPluginDoesNotExist(m_currentArgument));
    }
    // Kept as typed, not in lower case, so that a restart can repeat the choice.
    m_pmPrivate->restartArguments << QLatin1StringView(loadOption) << m_currentArgument;
    return true;
}

bool OptionsParser::checkForNoLoadOption()
{
    if (m_currentArgument != QLatin1StringView(noLoadOption))
        return false;
    if (!nextArgument(true))
        return true;
    if (m_currentArgument == "all") {
        for (PluginSpec *spec : std::as_const(m_pmPrivate->pluginSpecs))
            setForcedLoad(spec, false);
        m_isDependencyRefreshNeeded = true;
    } else if (PluginSpec *spec = m_pmPrivate->specById(m_currentArgument.toLower())) {
        // The plugin and everything that requires it, directly or not.
        QSet<PluginSpec *> disabled{spec};
        // One pass finds indirect dependents only if each plugin comes after those it requires.
        // With C requiring B and B requiring A, the order A, B, C and "-noload A", the set grows
        // from A to A, B and then A, B, C. Dependencies of other types than Required do not pull a
        // plugin in.
        for (PluginSpec *candidate : m_pmPrivate->dependencyOrder()) {
            const auto dependencies = candidate->dependencySpecs();
            for (auto it = dependencies.cbegin(); it != dependencies.cend(); ++it) {
                if (it.key().type == PluginDependency::Required && disabled.contains(it.value())) {
                    disabled.insert(candidate);
                    break;
                }
            }
        }
        for (PluginSpec *toDisable : std::as_const(disabled))
            setForcedLoad(toDisable, false);
        m_isDependencyRefreshNeeded = true;
    } else {
        setError(msgPluginDoesNotExist(m_currentArgument));
    }
    m_pmPrivate->restartArguments << QLatin1StringView(noLoadOption) << m_currentArgument;
    return true;
}

bool OptionsParser::checkForProfilingOption()
{
    if (m_currentArgument != QLatin1StringView(profileOption))
        return false;
    // Each repetition raises the verbosity by one, but the clock is started only if there is none
    // yet, so a second -profile does not restart the measurement.
    ++m_pmPrivate->profilingVerbosity;
    if (!m_pmPrivate->profileClock)
        m_pmPrivate->startProfilingTimer();
    return true;
}

bool OptionsParser::checkForTraceOption()
{
    if (m_currentArgument != QLatin1StringView(traceOption))
        return false;
    // The value is read only to step over it; otherwise the next round would treat it as a free
    // argument or an option. A missing value is recorded as an error by the call itself.
    nextArgument(true);
    return true;
}

bool OptionsParser::parseTestOption()
{
    if (m_currentArgument == QLatin1StringView(testOption)) {
        if (!nextArgument(true))
            return true;
        if (m_currentArgument == "all") {
            // Earlier runs are dropped, together with their arguments, so that no plugin is listed
            // twice. A later -test for a single plugin is then refused as a duplicate.
            m_pmPrivate->testRuns.clear();
            for (PluginSpec *spec : m_pmPrivate->dependencyOrder())
                m_pmPrivate->testRuns.push_back({spec, {}});
            return true;
        }
        // The text before the first comma is the id and the rest are arguments for the run:
        // "core,a,b" gives core with a and b, and "core" alone gives an empty list. split()
        // returns at least one part, so takeFirst() has something to take.
        QStringList parts = m_currentArgument.split(',');
        const QString pluginId = parts.takeFirst();
        PluginSpec *spec = m_pmPrivate->specById(pluginId.toLower());
        if (!spec) {
            setError(msgPluginDoesNotExist(pluginId));
        } else if (m_pmPrivate->containsTestSpec(spec)) {
            setError(Tr::tr("The plugin \"%1\" is specified twice for testing.").arg(pluginId));
        } else {
            m_pmPrivate->testRuns.push_back({spec, parts});
        }
        return true;
    }
    if (m_currentArgument == QLatin1StringView(noTestOption)) {
        if (!nextArgument(true))
            return true;
        // Only a run already requested can be taken back, so -notest has to follow its -test. Here
        // "all" has no special meaning and is looked up as an id.
        PluginSpec *spec = m_pmPrivate->specById(m_currentArgument.toLower());
        if (!spec) {
            setError(msgPluginDoesNotExist(m_currentArgument));
        } else if (!m_pmPrivate->containsTestSpec(spec)) {
            setError(Tr::tr("The plugin \"%1\" is not tested.").arg(m_currentArgument));
        } else {
            std::erase_if(m_pmPrivate->testRuns, [spec](const PluginManagerPrivate::TestSpec &run) {
                return run.pluginSpec == spec;
            });
        }
        return true;
    }
    return false;
}

bool OptionsParser::checkForScenarioOption()
{
    if (m_currentArgument != QLatin1StringView(scenarioOption))
        return false;
    if (!nextArgument(true))
        return true;
    // Only one scenario can be requested; a second is an error and the first stays.
    if (!m_pmPrivate->requestedScenario.isEmpty()) {
        setError(Tr::tr("Cannot request scenario \"%1\" as it was already requested.")
                     .arg(m_currentArgument));
        return true;
    }
    m_pmPrivate->requestedScenario = m_currentArgument;
    return true;
}

bool OptionsParser::checkForAppOption()
{
    const auto it = m_appOptions.constFind(m_currentArgument);
    if (it == m_appOptions.cend())
        return false;
    // Copied because nextArgument() overwrites m_currentArgument with the value. The map's flag
    // tells whether the option takes one; an option without a value is stored with a null string,
    // and a repeated option keeps its last value.
    const QString option = m_currentArgument;
    QString value;
    if (it.value() && nextArgument(true))
        value = m_currentArgument;
    if (m_foundAppOptions)
        m_foundAppOptions->insert(option, value);
    return true;
}

bool OptionsParser::checkForPluginOption()
{
    for (PluginSpec *spec : std::as_const(m_pmPrivate->pluginSpecs)) {
        // Kept in a local list because the iterator found below points into it and is used until
        // the end of the round.
        const QList<PluginArgumentDescription> descriptions = spec->argumentDescriptions();
        const auto it = std::find_if(descriptions.cbegin(), descriptions.cend(),
                                     [this](const PluginArgumentDescription &description) {
                                         return description.name == m_currentArgument;
                                     });
        if (it == descriptions.cend())
            continue;
        // The first plugin in the list that declares the name gets the argument; others declaring
        // the same name do not see it. The option and its value also go to the restart arguments.
        spec->addArgument(m_currentArgument);
        m_pmPrivate->restartArguments.append(m_currentArgument);
        if (!it->parameter.isEmpty()) {
            if (!nextArgument(true))
                return true;
            spec->addArgument(m_currentArgument);
            m_pmPrivate->restartArguments.append(m_currentArgument);
        }
        return true;
    }
    return false;
}

void OptionsParser::checkForUnknownOption()
{
    // Text without a leading dash is not an option but a free argument, such as a file name.
    if (!m_currentArgument.startsWith('-')) {
        m_pmPrivate->freeArguments.append(m_currentArgument);
        return;
    }
    setError(Tr::tr("Unknown option %1").arg(m_currentArgument));
}

void OptionsParser::forceDisableAllPluginsExceptTestedAndForceEnabled()
{
    // Tested plugins are forced on first, which also overrides an earlier -noload for them. The
    // second loop relies on this: it forces off whatever is neither forced on nor required, so
    // plugins named with -load stay on as well.
    for (const PluginManagerPrivate::TestSpec &run : m_pmPrivate->testRuns)
        setForcedLoad(run.pluginSpec, true);
    for (PluginSpec *spec : std::as_const(m_pmPrivate->pluginSpecs)) {
        if (!spec->isForceEnabled() && !spec->isRequired())
            spec->setForceDisabled(true);
    }
}

} // namespace ExtensionSystem
