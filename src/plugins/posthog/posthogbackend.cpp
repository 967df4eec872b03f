/*
 * Sends telemetry events as JSON, one POST request for each, to the /capture/ path of the given
 * host. capture() has the body built, asks whether tracking is enabled and posts. The reply then
 * stays in m_pendingReplies until onReplyFinished logs any failure and drops it, and drained()
 * tells when none is left. Nothing is stored or sent again, so a failed event is lost.
 */
#include "posthogbackend.h"

#include <utils/softassert.h>

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <glaze/json.hpp>

#include <stdexcept>

namespace Telemetry {

namespace {

void appendJsonString(std::string &out, const std::string &text)
{
    // Quotes and escapes come from the JSON writer, so a quote or backslash in the text cannot
    // break the object assembled by hand around it. A separate string is used because write_json
    // fills its buffer from the start.
    std::string quoted;
    if (const auto error = glz::write_json(text, quoted))
        throw std::runtime_error("write_json error: " + glz::format_error(error, quoted));
    out += quoted;
}

void appendJsonString(std::string &out, const QString &text)
{
    appendJsonString(out, text.toStdString());
}

} // namespace

PostHogBackend::PostHogBackend(const QString &captureHost,
                               const QString &apiKey,
                               const QString &distinctId,
                               const QString &applicationVersion,
                               bool internal,
                               std::function<bool()> trackingEnabled)
    : m_apiKey(apiKey)
    , m_distinctId(distinctId)
    , m_applicationVersion(applicationVersion)
    , m_internal(internal)
    , m_sessionId(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_captureUrl(captureHost + QLatin1String("/capture/"))
    , m_trackingEnabled(std::move(trackingEnabled))
    , m_network(new QNetworkAccessManager(this))
{
    // A transfer that stalls for 30 seconds is aborted. Its reply still finishes, with an error,
    // and so leaves the pending set.
    m_network->setTransferTimeout(30000);
}

PostHogBackend::~PostHogBackend() = default;

QByteArray PostHogBackend::buildEventJson(QStringView event, const std::string &properties) const
{
    std::string props = "{\"$app_version\":";
    appendJsonString(props, m_applicationVersion);
    props += ",\"$session_id\":";
    appendJsonString(props, m_sessionId);
    props += ",\"$os\":";
    appendJsonString(props, QSysInfo::productType());
    props += ",\"$os_version\":";
    appendJsonString(props, QSysInfo::productVersion());
    props += ",\"internal\":";
    props += m_internal ? "true" : "false";
    props += '}';
    // The sender's members join the same object; the text is its own to keep
    // well formed, so it goes in unparsed.
    if (properties.size() > 2 && properties.front() == '{' && properties.back() == '}') {
        // The closing brace turns into a comma and the sender's text follows without its opening
        // brace: {"a":1} makes the end read "internal":false,"a":1}. An empty {} is kept out by
        // the size check, as it would leave a comma before the brace.
        props.back() = ',';
        props.append(properties, 1);
    }

    std::string body = "{\"api_key\":";
    appendJsonString(body, m_apiKey);
    body += ",\"event\":";
    appendJsonString(body, event.toString());
    body += ",\"distinct_id\":";
    appendJsonString(body, m_distinctId);
    body += ",\"properties\":";
    body += props;
    body += '}';
    return QByteArray::fromStdString(body);
}

void PostHogBackend::capture(QStringView event, std::string properties)
{
    const QByteArray body = buildEventJson(event, properties);
    // The network manager may only be used in the thread it lives in, so an event from another
    // thread is reported and dropped.
    if (QThread::currentThread() != thread()) {
        Utils::reportSoftAssert("\"QThread::currentThread() == thread()\" in src/plugins/posthog/posthogbackend:50");
        return;
    }
    // The callback is asked for each event, so a changed setting counts from the next one. Having
    // no callback means no tracking.
    if (!m_trackingEnabled || !m_trackingEnabled())
        return;

    QNetworkRequest request(m_captureUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = m_network->post(request, body);
    m_pendingReplies.insert(reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReplyFinished(reply); });
}

void PostHogBackend::onReplyFinished(QNetworkReply *reply)
{
    m_pendingReplies.remove(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP answer, as when the host cannot be reached, the status reads 0 and only
    // error() shows the failure.
    if (status >= 400 || reply->error() != QNetworkReply::NoError) {
        qWarning() << "PostHog capture error:" << reply->errorString() << "HTTP" << status
                   << reply->readAll();
    }
    // The reply is still emitting finished() here, so it must not be deleted directly.
    reply->deleteLater();
    // With three events under way, the signal comes once, after the third reply.
    if (m_pendingReplies.isEmpty())
        emit drained();
}

} // namespace Telemetry
