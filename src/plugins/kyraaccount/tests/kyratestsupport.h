#pragma once

#include <testsupport/eventloop.h>
#include "fakeaccountservice.h"

#include <posthog/telemetry.h>
#include <testsupport/messagecapture.h>

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <string>
#include <vector>

namespace KyraAccountTest {

using TestSupport::waitUntil;

// Records usage events by name.
class RecordingTelemetry final : public TelemetryInterface
{
public:
    RecordingTelemetry() { Telemetry::setTelemetryInterface(this); }
    ~RecordingTelemetry() { Telemetry::setTelemetryInterface(nullptr); }
    void capture(QStringView event, std::string) override { events.push_back(event.toString().toStdString()); }
    std::vector<std::string> events;
};

// The system browser of the tests: takes the URLs the program opens. With
// a service, it signs in at once: hands out a code for the request and
// follows the redirect back to the program, keeping the page it shows.
class TestBrowser : public QObject
{
    Q_OBJECT

public:
    explicit TestBrowser(FakeAccountService *service = nullptr)
        : m_service(service)
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    }
    ~TestBrowser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    // The state the redirect carries; empty takes the request's own.
    QString stateOverride;
    bool signIn = true;
    // The user turns the sign-in down: the service sends the browser back
    // with an error in place of a code.
    bool cancel = false;

    QList<QUrl> opened;
    QStringList pages;
    std::vector<std::string> codes;

    QString value(int index, const char *name) const
    {
        return QUrlQuery(opened.value(index)).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
    }

    // Follows a redirect of the same request again (a second try).
    void redirect(const QUrl &request)
    {
        const QUrlQuery query(request);
        const auto item = [&](const char *name) {
            return query.queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
        };
        QUrl back(item("redirect_uri"));
        QUrlQuery answer;
        if (cancel) {
            answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
            answer.addQueryItem(QStringLiteral("error_description"), QStringLiteral("The user cancelled"));
        } else {
            const std::string code = m_service->issueCode(item("client_id"), item("redirect_uri"),
                                                          item("code_challenge"), item("nonce"));
            codes.push_back(code);
            answer.addQueryItem(QStringLiteral("code"), QString::fromStdString(code));
        }
        answer.addQueryItem(QStringLiteral("state"), stateOverride.isEmpty() ? item("state") : stateOverride);
        back.setQuery(answer);
        QNetworkReply *reply = m_network.get(QNetworkRequest(back));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            pages.append(QString::fromUtf8(reply->readAll()));
            reply->deleteLater();
        });
    }

public slots:
    void open(const QUrl &url)
    {
        opened.append(url);
        if (m_service && signIn)
            redirect(url);
    }

private:
    FakeAccountService *m_service;
    QNetworkAccessManager m_network;
};

} // namespace KyraAccountTest
