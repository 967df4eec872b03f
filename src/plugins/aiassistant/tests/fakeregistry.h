// An npm-like registry on 127.0.0.1 for the installer's tests: it serves a
// packed adapter under the pinned name and version, and writes the
// manifests that lock it.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

namespace AiAssistantTest {

// Serves files by path; a stalled server accepts and never answers.
class StaticServer : public QTcpServer
{
public:
    StaticServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->setProperty("request", socket->property("request").toByteArray() + socket->readAll());
                    const QByteArray request = socket->property("request").toByteArray();
                    if (!request.contains("\r\n\r\n") || stalled)
                        return;
                    const QByteArray path = request.split(' ').value(1);
                    requests.append(path);
                    const QByteArray body = files.value(path);
                    const QByteArray status = files.contains(path) ? "200 OK" : "404 Not Found";
                    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                                  + "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }

    QHash<QByteArray, QByteArray> files;
    QList<QByteArray> requests;
    bool stalled = false;
};

// Packs `files` (path inside the package -> bytes) as the claude-code
// adapter 0.94.0, serves the tarball and writes package.json and
// package-lock.json into `<packages>/claude-code`. Returns the lock's bytes,
// empty when packing failed.
inline QByteArray publishClaudeAdapter(StaticServer &server, const QString &workFolder, const QString &packages,
                                       const QMap<QString, QByteArray> &files)
{
    const QString staging = workFolder + "/staging/package";
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = staging + '/' + it.key();
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(it.value());
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    const QString tarball = workFolder + "/adapter.tgz";
    QProcess tar;
    tar.start("tar", {"-czf", tarball, "-C", workFolder + "/staging", "package"});
    if (!tar.waitForFinished(30000) || tar.exitCode() != 0)
        return {};
    QFile packed(tarball);
    if (!packed.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = packed.readAll();
    const QByteArray path = "/@agentclientprotocol/claude-agent-acp/-/claude-agent-acp-0.94.0.tgz";
    server.files.insert(path, bytes);
    const QByteArray integrity = "sha512-" + QCryptographicHash::hash(bytes, QCryptographicHash::Sha512).toBase64();

    const QString manifests = packages + "/claude-code";
    QDir().mkpath(manifests);
    QFile manifest(manifests + "/package.json");
    if (!manifest.open(QIODevice::WriteOnly))
        return {};
    manifest.write(R"({"name":"zizidozivez-claude-code","version":"1.0.0","private":true,)"
                   R"("dependencies":{"@agentclientprotocol/claude-agent-acp":"0.94.0"}})");
    const QByteArray lockBytes
        = QByteArray(R"({"name":"zizidozivez-claude-code","version":"1.0.0","lockfileVersion":3,"requires":true,)"
                     R"("packages":{"":{"name":"zizidozivez-claude-code","version":"1.0.0",)"
                     R"("dependencies":{"@agentclientprotocol/claude-agent-acp":"0.94.0"}},)"
                     R"("node_modules/@agentclientprotocol/claude-agent-acp":{"version":"0.94.0","resolved":")")
          + server.url().chopped(1).toUtf8() + path + R"(","integrity":")" + integrity
          + R"(","bin":{"claude-agent-acp":"dist/index.js"}}}})";
    QFile lock(manifests + "/package-lock.json");
    if (!lock.open(QIODevice::WriteOnly))
        return {};
    lock.write(lockBytes);
    return lockBytes;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace AiAssistantTest
