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
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace AiAssistantTest {

// Serves files by path; a stalled server accepts and never answers, a
// holding one answers once released.
class StaticServer : public QTcpServer
{
public:
    StaticServer()
    {
        // Port 0 lets the system choose a free port, so tests can run side by side. Since
        // listening starts here, url() holds from construction on.
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so all of them are taken.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in pieces. They are gathered in a property of the
                    // socket itself, so connections do not mix and the text goes away with its
                    // socket.
                    socket->setProperty("request", socket->property("request").toByteArray() + socket->readAll());
                    const QByteArray request = socket->property("request").toByteArray();
                    // The blank line marks the end of the headers; before it, the next readyRead
                    // continues the work. A stalled server stops here even with a complete
                    // request, which therefore never appears in `requests`.
                    if (!request.contains("\r\n\r\n") || stalled)
                        return;
                    if (holding)
                        m_held.append(socket);
                    else
                        answer(socket);
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // Ends in a slash, which publishClaudeAdapter() takes off again before it adds a path.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(serverPort()); }

    // Answers the requests held so far, and the later ones at once.
    void release()
    {
        // Cleared first, so that requests completed from now on are answered directly. The list is
        // emptied by the exchange, so no request is answered twice.
        holding = false;
        for (const QPointer<QTcpSocket> &socket : std::exchange(m_held, {})) {
            // A client may have hung up while it was held; its socket is deleted then and the
            // QPointer is null.
            if (socket)
                answer(socket);
        }
    }

    QHash<QByteArray, QByteArray> files;
    // The paths answered, in the order of the answers, with those that got a 404 included. A held
    // request joins the list when it is released.
    QList<QByteArray> requests;
    bool stalled = false;
    bool holding = false;

private:
    void answer(QTcpSocket *socket)
    {
        // "GET /a.tgz HTTP/1.1" splits at its spaces into three parts, and part 1 is "/a.tgz". A
        // line without a second part gives an empty path and so a 404, unless a file is stored
        // under that name.
        const QByteArray path = socket->property("request").toByteArray().split(' ').value(1);
        requests.append(path);
        const QByteArray body = files.value(path);
        // Asks for the key rather than looking at the body, so a file without content is still
        // served with 200.
        const QByteArray status = files.contains(path) ? "200 OK" : "404 Not Found";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size())
                      + "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n" + body);
        // Closes only after the data written above has been sent; the disconnected signal then
        // deletes the socket.
        socket->disconnectFromHost();
    }

    QList<QPointer<QTcpSocket>> m_held;
};

// Packs `files` (path inside the package -> bytes) in `folder` as the package
// folder of a tarball; returns the tarball's bytes, empty when tar failed.
inline QByteArray packFolder(const QString &folder, const QMap<QString, QByteArray> &files)
{
    const QString staging = folder + "/package";
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString path = staging + '/' + it.key();
        // Keys may name subfolders: "dist/index.js" needs `package/dist` to exist before the file
        // can be opened.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(it.value());
        // tar records the mode, so scripts such as `claude` can still be run after unpacking.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    const QString tarball = folder + "/package.tgz";
    QProcess tar;
    // Packing from within `folder` makes each entry start with "package/", the layout of npm's own
    // tarballs, instead of with the path on this machine.
    tar.start("tar", {"-czf", tarball, "-C", folder, "package"});
    if (!tar.waitForFinished(30000) || tar.exitCode() != 0)
        return {};
    QFile packed(tarball);
    return packed.open(QIODevice::ReadOnly) ? packed.readAll() : QByteArray();
}

// Serves `files` as the claude-code adapter 0.94.0 and writes package.json
// and package-lock.json into `<packages>/claude-code`. With `claudeTool`, a
// second package brings the command line tool `claude` where the installer
// looks for it. Returns the lock's bytes, empty when packing failed.
inline QByteArray publishClaudeAdapter(StaticServer &server, const QString &workFolder, const QString &packages,
                                       const QMap<QString, QByteArray> &files, const QByteArray &claudeTool = {})
{
    struct Package
    {
        QByteArray name;
        QByteArray version;
        QByteArray path;
        QByteArray tarball;
        QByteArray bin;
    };
    QList<Package> published;
    const QByteArray adapter = packFolder(workFolder + "/adapter", files);
    if (adapter.isEmpty())
        return {};
    // The path is both the key under which the server finds the tarball and the end of its address
    // in the lock. The `bin` text begins with a comma because it is put behind another JSON
    // member.
    published.append({"@agentclientprotocol/claude-agent-acp", "0.94.0",
                      "/@agentclientprotocol/claude-agent-acp/-/claude-agent-acp-0.94.0.tgz", adapter,
                      R"(,"bin":{"claude-agent-acp":"dist/index.js"})"});
    if (!claudeTool.isEmpty()) {
        const QByteArray tool = packFolder(
            workFolder + "/tool",
            {{"package.json", R"({"name":"@anthropic-ai/claude-agent-sdk-linux-x64","version":"0.1.0"})"},
             {"claude", claudeTool}});
        if (tool.isEmpty())
            return {};
        published.append({"@anthropic-ai/claude-agent-sdk-linux-x64", "0.1.0",
                          "/@anthropic-ai/claude-agent-sdk-linux-x64/-/claude-agent-sdk-linux-x64-0.1.0.tgz", tool, {}});
    }
    QByteArray dependencies;
    QByteArray entries;
    for (const Package &package : published) {
        server.files.insert(package.path, package.tarball);
        // npm's form of a checksum: the algorithm, a dash and the digest in base64. It is computed
        // from the very bytes being served, so the download matches the lock.
        const QByteArray integrity
            = "sha512-" + QCryptographicHash::hash(package.tarball, QCryptographicHash::Sha512).toBase64();
        // The comma comes before each package but the first: two packages give "a":"1","b":"2".
        // Entries, in contrast, each begin with a comma, because they follow the root entry of the
        // lock.
        dependencies += (dependencies.isEmpty() ? "" : ",") + ('"' + package.name + "\":\"" + package.version + '"');
        // The address contains this server's port, so a lock fits only the server it was written
        // for. The slash at the end of url() is dropped, as the path brings its own.
        entries += ",\"node_modules/" + package.name + "\":{\"version\":\"" + package.version + "\",\"resolved\":\""
                   + server.url().chopped(1).toUtf8() + package.path + "\",\"integrity\":\"" + integrity + '"'
                   + package.bin + '}';
    }

    const QString manifests = packages + "/claude-code";
    QDir().mkpath(manifests);
    QFile manifest(manifests + "/package.json");
    if (!manifest.open(QIODevice::WriteOnly))
        return {};
    // Both manifests take their dependencies from the same text, so package.json and the lock
    // cannot disagree.
    manifest.write(R"({"name":"zizidozivez-claude-code","version":"1.0.0","private":true,"dependencies":{)" + dependencies
                   + "}}");
    const QByteArray lockBytes
        = R"({"name":"zizidozivez-claude-code","version":"1.0.0","lockfileVersion":3,"requires":true,)"
          R"("packages":{"":{"name":"zizidozivez-claude-code","version":"1.0.0","dependencies":{)"
          + dependencies + "}}" + entries + "}}";
    QFile lock(manifests + "/package-lock.json");
    if (!lock.open(QIODevice::WriteOnly))
        return {};
    lock.write(lockBytes);
    return lockBytes;
}

// A file that is missing or cannot be opened gives the same empty result as an empty one.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace AiAssistantTest
