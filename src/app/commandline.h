#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QTextStream;
QT_END_NAMESPACE

namespace ExtensionSystem {
class PluginSpec;
struct PluginArgumentDescription;
} // namespace ExtensionSystem

namespace App {

// What main reads from the command line before the application object and
// the plugin manager exist.
struct StartupOptions
{
    QString settingsPath;
    QStringList pluginPaths;
    QString clientId;
    QStringList handledArguments;       // repeated on a restart
    std::vector<char *> applicationArguments; // argv[0] and what was not consumed
    std::optional<QString> userLibraryPath;
    bool testMode = false;
    bool cleanSettings = false;
    bool connectToRunningInstance = false;
};

StartupOptions parseCommandLine(int argc, char **argv);

// One row of the help text: the description starts at column 34, on the
// next line when name and parameter leave no room.
void formatOptionRow(QTextStream &str,
                     const QString &name,
                     const QString &parameter,
                     const QString &description);

struct PluginHelp
{
    QString id;
    QList<ExtensionSystem::PluginArgumentDescription> arguments;
};

// The whole help text; pluginManagerRows are the plugin manager's own option
// rows, already formatted.
QString helpText(const QString &executableName,
                 const QString &pluginManagerRows,
                 const QList<PluginHelp> &plugins);

struct PluginVersion
{
    QString id;
    QString version;
    QString description;
};

struct VersionInfo
{
    QString coreVersion;
    QString qtVersion;
    QString revision;    // 40 hexadecimal digits, or empty
    QString buildNumber; // decimal, or empty
    QList<PluginVersion> plugins;
    QString rightsNotice;
};

QString versionText(const VersionInfo &info);

// The two texts above filled from the plugin manager, on standard output.
void printHelp(const QString &executableName);
void printVersion(const ExtensionSystem::PluginSpec *coreSpec);

void displayHelpText(const QString &text);
void displayError(const QString &text);
QString coreLoadFailureMessage(const QString &reason);
QMessageBox::StandardButton askStartNewInstance();

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Collects every Qt message while it exists. A fatal one is also shown with
// /usr/bin/xmessage, because then no window may be possible.
class MessageCollector
{
public:
    MessageCollector();
    ~MessageCollector();
    MessageCollector(const MessageCollector &) = delete;
    MessageCollector &operator=(const MessageCollector &) = delete;

    const QStringList &messages() const { return m_messages; }

private:
    friend void messageHandler(QtMsgType, const QMessageLogContext &, const QString &);

    QStringList m_messages;
    QtMessageHandler m_previousHandler = nullptr;
};

// The value of "Core/HighDpiScaleFactorRoundingPolicy" as Qt's policy: 1
// (Round) when the key is absent, 0 (Unset) when the value is no integer,
// and 1 again for an integer that names no policy, since the settings file
// is outside input.
Qt::HighDpiScaleFactorRoundingPolicy highDpiRoundingPolicy(const QVariant &value);

// The program that shows fatal start-up messages; tests point it elsewhere.
QString fatalMessageProgram();
void setFatalMessageProgram(const QString &path);

} // namespace App
