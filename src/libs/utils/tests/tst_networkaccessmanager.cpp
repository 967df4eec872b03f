/*
 * Runs requests and proxy sign-ins against a small HTTP server inside the test process and checks
 * the request heads it received. Server, manager and dialogs share one thread, so they advance
 * only while an event loop runs. waitFor() spins such a loop for a reply, and DialogDriver uses a
 * timer to fill in or cancel a dialog while that dialog holds up its caller. The remaining checks
 * look at PasswordDialog directly, without a network.
 */
#include "uitestsupport.h"

#include <utils/dialogparent.h>
#include <utils/networkaccessmanager.h>
#include <utils/passworddialog.h>
#include <utils/passwordrevealbutton.h>

#include <QAuthenticator>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Utils;
using MessageRecorder = TestSupport::MessageCapture;

namespace {

// A minimal HTTP server (or proxy) on 127.0.0.1 at a port chosen at run time.
// The answer function turns the request head into a complete response.
class HttpServer : public QObject
{
public:
    explicit HttpServer(std::function<QByteArray(const QByteArray &)> answer)
        : m_answer(std::move(answer))
    {
        // Port 0 lets the system pick a free port, so test runs side by side don't collide.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained until
            // it returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // TCP may deliver a request head in pieces. Each socket collects its own bytes
                    // until the blank line that ends the head has arrived.
                    QByteArray &buffer = m_buffers[socket];
                    buffer += socket->readAll();
                    const qsizetype end = buffer.indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    // The separator is four bytes long. The head keeps the first two, which end
                    // the last header line, and the removal below drops all four so that no part
                    // of it leads the next head.
                    const QByteArray head = buffer.left(end + 2);
                    buffer.remove(0, end + 4);
                    requests.append(head);
                    socket->write(m_answer(head));
                    // Closing waits until the pending bytes are written, so the answer is not cut
                    // off. It also matches the "Connection: close" header in the responses.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }

    // Request heads in order of arrival. The proxy test relies on this when it takes the last one
    // as the request with credentials.
    QByteArrayList requests;

private:
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    std::function<QByteArray(const QByteArray &)> m_answer;
};

QByteArrayList headerValues(const QByteArray &head, const QByteArray &name)
{
    QByteArrayList values;
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            values.append(line.mid(colon + 1).trimmed());
    }
    return values;
}

QByteArray okResponse()
{
    // The Content-Length has to match the two bytes of the body.
    return "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
}

// Waits for the reply; the guard only turns a hang into a failure.
void waitFor(QNetworkReply *reply)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so the timer can't fire into a loop that is already
    // destroyed.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // A reply that has already finished won't emit the signal again, and the loop would then run
    // until the guard timer ends it.
    if (!reply->isFinished())
        loop.exec();
    EXPECT_TRUE(reply->isFinished());
}

// Answers every password dialog that shows up, as the user would.
class DialogDriver : public QObject
{
public:
    // The action has to close the dialog. One that stays visible would be counted and handled
    // again at the next timeout.
    explicit DialogDriver(std::function<void(PasswordDialog *)> act)
        : m_act(std::move(act))
    {
        // An interval of 0 fires on each pass of the event loop, including the nested loop a
        // dialog runs while it waits for the user.
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            for (QWidget *window : windows) {
                auto dialog = qobject_cast<PasswordDialog *>(window);
                // Dialogs that exist but are hidden, or were just closed, are skipped. This keeps
                // the counter at one per dialog shown.
                if (dialog && dialog->isVisible()) {
                    ++shown;
                    m_act(dialog);
                }
            }
        });
        m_timer.start();
    }

    int shown = 0;

private:
    QTimer m_timer;
    std::function<void(PasswordDialog *)> m_act;
};

QLineEdit *passwordField(PasswordDialog *dialog)
{
    return dialog->findChild<QLineEdit *>("passwordLineEdit");
}

class NetworkTest : public UiTest::ApplicationTest
{
protected:
    void SetUp() override
    {
        UiTest::ApplicationTest::SetUp();
        // The application name and the display name differ, which lets the User-Agent check tell
        // them apart: the header has to start with the display name.
        QCoreApplication::setApplicationName("ZIZIdozivez");
        QGuiApplication::setApplicationDisplayName("Orvex");
        QCoreApplication::setApplicationVersion("0.6.0");
    }
};

} // namespace

TEST_F(NetworkTest, RequestsCarryTheProgramsUserAgent)
{
    HttpServer server([](const QByteArray &) { return okResponse(); });
    NetworkAccessManager *manager = NetworkAccessManager::instance();
    EXPECT_EQ(NetworkAccessManager::instance(), manager);
    // Without this a proxy from the surroundings could take the request meant for the local
    // server.
    manager->setProxy(QNetworkProxy::NoProxy);

    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(server.port())));
    // The manager has to replace this value. The comparison below is against a list with one
    // entry, so it also fails if both agents are sent.
    request.setRawHeader("User-Agent", "Caller/1.0");
    QNetworkReply *reply = manager->get(request);
    waitFor(reply);
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_EQ(reply->readAll(), "ok");
    reply->deleteLater();

    ASSERT_EQ(server.requests.size(), 1);
    const QByteArrayList agents = headerValues(server.requests.first(), "User-Agent");
    // The Qt version, system name and locale are read at run time, while the bit width is fixed
    // text, so the test expects a 64-bit build.
    const QString expected = QStringLiteral("Orvex/0.6.0 (QNetworkAccessManager %1; %2; %3; 64 bit)")
                                 .arg(QString::fromLatin1(qVersion()), QSysInfo::prettyProductName(),
                                      QLocale::system().name());
    EXPECT_EQ(agents, QByteArrayList{expected.toLatin1()});
    EXPECT_TRUE(agents.value(0).endsWith(" 64 bit)"));

    // The shared manager goes with the application object.
    QPointer<NetworkAccessManager> shared = manager;
    // The raw manager pointer dangles from here on. The QPointer becomes null when its object is
    // destroyed, so it can still be checked.
    m_app.reset();
    EXPECT_TRUE(shared.isNull());
}

TEST_F(NetworkTest, ProxyCredentialsComeFromTheSignInDialog)
{
    // The first request has no credentials and gets the 407 challenge; the repeated one carries
    // them and gets the page. The proxy answers by itself and contacts no other host.
    HttpServer proxy([](const QByteArray &head) -> QByteArray {
        if (headerValues(head, "Proxy-Authorization").isEmpty()) {
            return "HTTP/1.1 407 Proxy Authentication Required\r\n"
                   "Proxy-Authenticate: Basic realm=\"Orvex test\"\r\n"
                   "Content-Length: 0\r\nConnection: close\r\n\r\n";
        }
        return okResponse();
    });
    QWidget parent;
    // The getter lambda captures nothing, so it reaches the parent widget through a static
    // variable.
    static QWidget *dialogParentWidget = nullptr;
    dialogParentWidget = &parent;
    setDialogParentGetter([] { return dialogParentWidget; });

    NetworkAccessManager *manager = NetworkAccessManager::instance();
    manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.port()));
    // The manager reads the credentials as soon as the signal returns, so the handler has to run
    // the dialog to its end before it returns.
    QObject::connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, manager,
                     &handleProxyAuthenticationRequired);

    QString title;
    QStringList labels;
    QWidget *parentSeen = nullptr;
    // Title, parent and labels are copied while the dialog is open, because it may be gone by the
    // time the reply has finished.
    DialogDriver driver([&](PasswordDialog *dialog) {
        title = dialog->windowTitle();
        parentSeen = dialog->parentWidget();
        for (QLabel *label : dialog->findChildren<QLabel *>())
            labels.append(label->text());
        dialog->findChild<QLineEdit *>("userNameLineEdit")->setText("ann");
        passwordField(dialog)->setText("s3cret");
        dialog->accept();
    });

    // The .invalid domain is reserved and has no hosts, so a reply without error can only have
    // come through the proxy.
    QNetworkReply *reply = manager->get(QNetworkRequest(QUrl("http://example.invalid/")));
    waitFor(reply);
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    reply->deleteLater();

    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(title, "Proxy Authentication Required");
    EXPECT_EQ(parentSeen, &parent);
    EXPECT_TRUE(labels.contains("Orvex test"));
    EXPECT_TRUE(labels.contains("User:"));
    EXPECT_TRUE(labels.contains("Password:"));
    ASSERT_FALSE(proxy.requests.isEmpty());
    // Basic authentication sends user and password joined by a colon and encoded as Base64.
    EXPECT_EQ(headerValues(proxy.requests.last(), "Proxy-Authorization"),
              QByteArrayList{"Basic " + QByteArray("ann:s3cret").toBase64()});
    // The getter leads to a widget on this function's stack, so it is removed before the widget
    // goes away.
    setDialogParentGetter(nullptr);
}

TEST_F(NetworkTest, DoNotAskAgainHoldsForTheRestOfTheRun)
{
    QNetworkProxy proxy;
    // The driver captures this by reference, so changing it later changes how the next dialog is
    // answered.
    bool tick = false;
    DialogDriver driver([&](PasswordDialog *dialog) {
        dialog->findChild<QCheckBox *>()->setChecked(tick);
        dialog->reject();
    });

    // Cancelling without the check box asks again next time.
    QAuthenticator first;
    handleProxyAuthenticationRequired(proxy, &first);
    EXPECT_EQ(driver.shown, 1);
    EXPECT_TRUE(first.user().isEmpty());

    // The second dialog still appears because the first was cancelled with the box clear.
    // Cancelling it with the box ticked sets a state that outlives this call, and the third
    // request then gets no dialog.
    tick = true;
    QAuthenticator second;
    handleProxyAuthenticationRequired(proxy, &second);
    EXPECT_EQ(driver.shown, 2);

    QAuthenticator third;
    // A user name set beforehand shows that the authenticator is left untouched when no dialog
    // appears.
    third.setUser("kept");
    handleProxyAuthenticationRequired(proxy, &third);
    EXPECT_EQ(driver.shown, 2);
    EXPECT_EQ(third.user(), "kept");
}

TEST_F(NetworkTest, PasswordDialogRevealsThePasswordOnRequest)
{
    PasswordDialog dialog("Title", "Prompt", "Do not ask again.", true);
    QLineEdit *password = passwordField(&dialog);
    ASSERT_NE(password, nullptr);
    PasswordRevealButton *reveal = nullptr;
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        // dynamic_cast goes by the C++ type alone and works whether or not the class has its own
        // meta-object.
        if (auto found = dynamic_cast<PasswordRevealButton *>(button))
            reveal = found;
    }
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->toolTip(), "Show/Hide Password");
    EXPECT_TRUE(reveal->isCheckable());
    reveal->setChecked(true);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    reveal->setChecked(false);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.findChild<QCheckBox *>()->text(), "Do not ask again.");
    EXPECT_EQ(dialog.size(), dialog.sizeHint());

    // Without a user field the user name reads empty, with a soft assertion.
    MessageRecorder recorder;
    PasswordDialog passwordOnly("Title", "Prompt", QString(), false);
    passwordOnly.setUser("ignored");
    EXPECT_TRUE(passwordOnly.user().isEmpty());
    // One message comes from setUser() and one from user(), so the count is two.
    EXPECT_EQ(recorder.debugMessages().filter("\"d->m_userNameLineEdit\"").size(), 2);
}
