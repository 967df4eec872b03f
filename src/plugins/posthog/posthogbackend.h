#pragma once

#include "telemetry.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <string>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
class QNetworkReply;
QT_END_NAMESPACE

namespace Telemetry {

// Posts each usage event as one JSON document to a PostHog capture endpoint
// while the tracking predicate allows it. Nothing is queued or retried.
class PostHogBackend : public QObject, public TelemetryInterface
{
    Q_OBJECT
    Q_INTERFACES(TelemetryInterface)

public:
    PostHogBackend(const QString &captureHost,
                   const QString &apiKey,
                   const QString &distinctId,
                   const QString &applicationVersion,
                   bool internal,
                   std::function<bool()> trackingEnabled);
    ~PostHogBackend() override;

    void capture(QStringView event, std::string properties) override;

    // The request body; throws std::runtime_error when JSON cannot be written.
    QByteArray buildEventJson(QStringView event, const std::string &properties) const;

    bool hasPendingReplies() const { return !m_pendingReplies.isEmpty(); }
    QString sessionId() const { return m_sessionId; }
    QUrl captureUrl() const { return m_captureUrl; }

signals:
    // The last reply in flight has finished.
    void drained();

private:
    void onReplyFinished(QNetworkReply *reply);

    QString m_apiKey;
    QString m_distinctId;
    QString m_applicationVersion;
    bool m_internal = false;
    QString m_sessionId;
    QUrl m_captureUrl;
    std::function<bool()> m_trackingEnabled;
    QNetworkAccessManager *m_network = nullptr;
    QSet<QNetworkReply *> m_pendingReplies;
};

} // namespace Telemetry
