#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace DravikWelcome {

// Opens the page's outside links with the desktop's handler.
class WelcomeBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WelcomeBackend(QObject *parent = nullptr);

    Q_INVOKABLE void showLink(const QString &link);
};

// The two stored consents as they were when the object was made, and a
// choice for both that takes effect at the next start.
class UsageStatisticContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool usageStatisticEnabled READ usageStatisticEnabled WRITE setUsageStatisticEnabled NOTIFY
                   usageStatisticChanged)
    Q_PROPERTY(bool crashReporterEnabled READ crashReporterEnabled WRITE setCrashReporterEnabled NOTIFY
                   crashReporterEnabledChanged)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    explicit UsageStatisticContext(QObject *parent = nullptr);

    bool usageStatisticEnabled() const { return m_usageStatisticEnabled; }
    void setUsageStatisticEnabled(bool enabled);
    bool crashReporterEnabled() const { return m_crashReporterEnabled; }
    void setCrashReporterEnabled(bool enabled);
    QString version() const { return m_version; }

    Q_INVOKABLE void setTelemetryEnabled(bool enabled);

    // The usage-statistics choice made in this run, if any; the welcome
    // plugin stores it when it goes.
    static std::optional<bool> usageStatisticChoice();
    static void storeUsageStatisticChoice();

signals:
    void usageStatisticChanged();
    void crashReporterEnabledChanged();

private:
    bool m_usageStatisticEnabled = false;
    bool m_crashReporterEnabled = false;
    QString m_version;
};

} // namespace DravikWelcome
