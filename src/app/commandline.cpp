/*
 * Handles the text side of start-up: splitting the raw arguments, building and printing the help
 * and version texts, reporting errors, and keeping the Qt messages that arrive while a collector
 * lives. parseCommandLine works on plain argv and needs no application object. helpText and
 * versionText take their data as parameters; printHelp and printVersion gather that data from the
 * plugin manager and hand the finished text to displayHelpText. MessageCollector and
 * messageHandler work together through the shared pointer s_collector.
 */
#include "commandline.h"

#include <extensionsystem/pluginmanager.h>
#include <utils/applicationinfo.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

#include <cstdio>

namespace App {

namespace {

struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(Application)
};

// The live collector, or null when there is none. Not owned: the MessageCollector constructor and
// destructor set and clear it, so only one collector can work at a time.
MessageCollector *s_collector = nullptr;
QString s_fatalMessageProgram = QStringLiteral("/usr/bin/xmessage");

} // namespace

// Takes out the options needed before the application object exists and leaves the rest, argv[0]
// included, for it. For example, orvex -tcs -settingspath /tmp/s a.txt gives settingsPath /tmp/s,
// handledArguments -tcs, -settingspath, /tmp/s, and applicationArguments orvex, -tcs, a.txt. An
// option that lacks its value at the end of the line is not consumed and goes to
// applicationArguments. That list holds the argv pointers themselves, so argv must outlive the
// result.
StartupOptions parseCommandLine(int argc, char **argv)
{
    StartupOptions options;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        // Reads relative to the current i, so a branch must call it before its ++i steps over the
        // value.
        const auto value = [&] { return QString::fromLocal8Bit(argv[i + 1]); };
        if (argument == QLatin1String("-settingspath") && hasValue) {
            options.settingsPath = QDir::fromNativeSeparators(value());
            options.handledArguments << argument << value();
            ++i;
        } else if (argument == QLatin1String("-pluginpath") && hasValue) {
            options.pluginPaths << QDir::fromNativeSeparators(value());
            options.handledArguments << argument << value();
            ++i;
        } else if (argument == QLatin1String("-user-library-path") && hasValue) {
            options.userLibraryPath = value();
            options.handledArguments << argument << value();
            ++i;
        } else if (argument == QLatin1String("-temporarycleansettings")
                   || argument == QLatin1String("-tcs")) {
            // Kept in both lists: a restart repeats it, and the option parser called in runPlugins
            // is told to accept it.
            options.cleanSettings = true;
            options.handledArguments << argument;
            options.applicationArguments.push_back(argv[i]);
        } else if (argument == QLatin1String("-clientid") && hasValue) {
            options.clientId = value();
            options.handledArguments << argument << value();
            ++i;
        } else {
            // Passed on even when recognised below: these flags are only noted here, and
            // runPlugins looks up -client, -pid and -block again in the parsed options.
            options.applicationArguments.push_back(argv[i]);
            if (argument == QLatin1String("-test"))
                options.testMode = true;
            else if (argument == QLatin1String("-client") || argument == QLatin1String("-pid")
                     || argument == QLatin1String("-block"))
                options.connectToRunningInstance = true;
        }
    }
    return options;
}

void formatOptionRow(QTextStream &str,
                     const QString &name,
                     const QString &parameter,
                     const QString &description)
{
    ExtensionSystem::PluginManager::formatOption(str, name, parameter, description);
}

QString helpText(const QString &executableName,
                 const QString &pluginManagerRows,
                 const QList<PluginHelp> &plugins)
{
    QString text;
    QTextStream str(&text);
    str << "Usage: " << executableName << " [OPTION]... [FILE]...\n"
        << "Options:\n"
        << "    -help                         Display this help\n"
        << "    -version                      Display program version\n"
        << "    -client                       Attempt to connect to already running first instance\n"
        << "    -clientid                     A postfix for the ID used by -client\n"
        << "    -settingspath <path>          Override the default path where user settings are stored\n"
        << "    -temporarycleansettings, -tcs Use clean settings for debug or testing reasons\n"
        << "    -pid <pid>                    Attempt to connect to instance given by pid\n"
        << "    -block                        Block until editor is closed\n"
        << "    -pluginpath <path>            Add a custom search path for plugins\n"
        << pluginManagerRows;
    for (const PluginHelp &plugin : plugins) {
        if (plugin.arguments.isEmpty())
            continue;
        str << "\nPlugin: " << plugin.id << '\n';
        for (const ExtensionSystem::PluginArgumentDescription &row : plugin.arguments)
            formatOptionRow(str, row.name, row.parameter, row.description);
    }
    str.flush();
    return text;
}

QString versionText(const VersionInfo &info)
{
    QString text;
    QTextStream str(&text);
    str << '\n'
        << "Orvex " << info.coreVersion << " based on Qt " << info.qtVersion << '\n';
    // An empty revision or build number drops its whole line; a revision of 40 digits is cut to
    // its first 10.
    if (!info.revision.isEmpty())
        str << "From revision " << info.revision.left(10) << '\n';
    if (!info.buildNumber.isEmpty())
        str << "Build " << info.buildNumber << '\n';
    str << '\n';
    for (const PluginVersion &plugin : info.plugins)
        str << "  " << plugin.id << ' ' << plugin.version << ' ' << plugin.description << '\n';
    str << '\n' << info.rightsNotice << '\n';
    str.flush();
    return text;
}

void printHelp(const QString &executableName)
{
    QString managerRows;
    QTextStream str(&managerRows);
    ExtensionSystem::PluginManager::formatOptions(str);
    str.flush();
    QList<PluginHelp> plugins;
    for (const ExtensionSystem::PluginSpec *spec : ExtensionSystem::PluginManager::plugins())
        plugins.append({spec->id(), spec->argumentDescriptions()});
    displayHelpText(helpText(executableName, managerRows, plugins));
}

void printVersion(const ExtensionSystem::PluginSpec *coreSpec)
{
    VersionInfo info;
    info.coreVersion = coreSpec->version();
    info.qtVersion = QString::fromLatin1(qVersion());
    info.revision = Utils::applicationInfo().sourceRevision;
    info.buildNumber = Utils::applicationInfo().buildNumber;
    for (const ExtensionSystem::PluginSpec *spec : ExtensionSystem::PluginManager::plugins())
        info.plugins.append({spec->id(), spec->version(), spec->description()});
    info.rightsNotice = coreSpec->copyright();
    displayHelpText(versionText(info));
}

void displayHelpText(const QString &text)
{
    // The text is an argument and not the format, so a percent sign in a plugin's description
    // prints as it is.
    std::printf("%s", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

void displayError(const QString &text)
{
    // Goes through the installed Qt message handler, so a live MessageCollector records it too.
    qCritical("%s", text.toLocal8Bit().constData());
}

QString coreLoadFailureMessage(const QString &reason)
{
    return Tr::tr("Failed to load core: %1").arg(reason);
}

QMessageBox::StandardButton askStartNewInstance()
{
    const QString title = Tr::tr("Could not send message");
    const QString text = Tr::tr("Unable to send command line arguments to the already running "
                                "instance. It does not appear to be responding. Do you want to "
                                "start a new instance of %1?")
                             .arg(QLatin1String("Orvex"));
    return QMessageBox::question(nullptr,
                                 title,
                                 text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Retry,
                                 QMessageBox::Retry);
}

QString fatalMessageProgram()
{
    return s_fatalMessageProgram;
}

void setFatalMessageProgram(const QString &path)
{
    s_fatalMessageProgram = path;
}

// Records the message first, then shows a fatal one, then passes it to the handler that was
// installed before, so the usual output still appears.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    MessageCollector *collector = s_collector;
    if (!collector)
        return;
    collector->m_messages.append(message);
    // Qt ends the program after a fatal message, so this is the last chance to show anything. The
    // helper runs detached to outlive this process and gets the messages collected so far as one
    // argument, joined by newlines.
    if (type == QtFatalMsg && QFileInfo::exists(s_fatalMessageProgram))
        QProcess::startDetached(s_fatalMessageProgram, {collector->m_messages.join(QLatin1Char('\n'))});
    if (collector->m_previousHandler)
        collector->m_previousHandler(type, context, message);
}

MessageCollector::MessageCollector()
{
    s_collector = this;
    m_previousHandler = qInstallMessageHandler(messageHandler);
}

MessageCollector::~MessageCollector()
{
    // The reverse order of the constructor: the old handler is back before the pointer is cleared,
    // because messageHandler drops messages while s_collector is null.
    qInstallMessageHandler(m_previousHandler);
    s_collector = nullptr;
}

Qt::HighDpiScaleFactorRoundingPolicy highDpiRoundingPolicy(const QVariant &value)
{
    using Policy = Qt::HighDpiScaleFactorRoundingPolicy;
    if (!value.isValid())
        return Policy::Round;
    bool ok = false;
    const int policy = value.toInt(&ok);
    if (!ok)
        return Policy::Unset;
    // A stored 5 gives PassThrough; 9 matches no case and falls out of the switch to Round. The
    // cast alone would let the 9 through to Qt.
    switch (Policy(policy)) {
    case Policy::Unset:
    case Policy::Round:
    case Policy::Ceil:
    case Policy::RoundPreferFloor:
    case Policy::Floor:
    case Policy::PassThrough:
        return Policy(policy);
    }
    return Policy::Round;
}

} // namespace App
