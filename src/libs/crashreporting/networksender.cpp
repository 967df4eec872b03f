/*
 * Turns one SDK upload request into a blocking HTTP POST. The URL and header lines are checked
 * first, then the body goes out through a manager and event loop that live for this call, while a
 * timer asks the SDK whether to cancel. The outcome comes back as 0 or 1, with the reason for a 1
 * written into the request's error buffer.
 */
#include "networksender.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <cstring>

namespace CrashReporting::Internal {

namespace {

constexpr int transferTimeoutMs = 30000;
constexpr int cancelPollMs = 50;

void setError(sentry_send_request_t *request, const QByteArray &text)
{
    // The size limit cuts a long text to fit and keeps the terminating zero. The "%s" keeps
    // percent signs in the text from being read as formats.
    std::snprintf(request->error, sizeof request->error, "%s", text.constData());
}

} // namespace

int sendWithQtNetwork(sentry_send_request_t *request, void *)
{
    const QUrl url(QString::fromUtf8(request->url), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        setError(request, "not an upload address");
        return 1;
    }

    QNetworkRequest networkRequest(url);
    networkRequest.setTransferTimeout(transferTimeoutMs);
    // A redirect is not followed: a 302 comes back as its own status, falls outside 200 to 299 and
    // counts as a failure.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const char *const *header = request->headers; header && *header; ++header) {
        const QByteArray line(*header);
        const qsizetype colon = line.indexOf(':');
        // A colon at index 0 means an empty name. A line break inside a value would start another
        // header.
        if (colon <= 0 || line.contains('\r') || line.contains('\n')) {
            setError(request, "a header line is malformed");
            return 1;
        }
        networkRequest.setRawHeader(line.left(colon), line.mid(colon + 1).trimmed());
    }

    // This runs on the SDK's own thread: a manager and an event loop of its own.
    QNetworkAccessManager manager;
    QEventLoop loop;
    QNetworkReply *reply = manager.post(networkRequest,
                                        QByteArray(request->body, qsizetype(request->body_size)));
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer cancelPoll;
    QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&] {
        if (request->is_cancelled && request->is_cancelled(request->token))
            reply->abort();
    });
    cancelPoll.start(cancelPollMs);
    // Without this check a reply that had already finished would leave the loop waiting for a
    // signal that is past.
    if (!reply->isFinished())
        loop.exec();
    cancelPoll.stop();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    int result = 0;
    // Status 0 means no HTTP answer came, as after a failed handshake or an abort. A 503 also sets
    // error(), but has a status and is reported by its number below.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        setError(request, reply->errorString().toUtf8());
        result = 1;
    } else if (status < 200 || status > 299) {
        setError(request, "the server answered " + QByteArray::number(status));
        result = 1;
    }
    delete reply;
    return result;
}

} // namespace CrashReporting::Internal
