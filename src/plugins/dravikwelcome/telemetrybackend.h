#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace DravikWelcome {

// The user's consent to usage data as the welcome page reads and changes
// it. Holds nothing: both properties are application settings read afresh.
// Tracking and crash reports are switched together.
class TelemetryBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool telemetryPromptAnswered READ telemetryPromptAnswered WRITE setTelemetryPromptAnswered NOTIFY
                   telemetryPromptAnsweredChanged)
    Q_PROPERTY(bool telemetryEnabled READ telemetryEnabled WRITE setTelemetryEnabled NOTIFY telemetryEnabledChanged)

public:
    explicit TelemetryBackend(QObject *parent = nullptr);

    bool telemetryPromptAnswered() const;
    void setTelemetryPromptAnswered(bool answered);
    bool telemetryEnabled() const;
    void setTelemetryEnabled(bool enabled);

signals:
    void telemetryPromptAnsweredChanged();
    void telemetryEnabledChanged();
};

} // namespace DravikWelcome
