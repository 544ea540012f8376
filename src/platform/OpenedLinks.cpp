/*
 * Passes links between processes over a local socket, one encoded URL per line, with an empty line
 * asking only for activation. forwardToRunningInstance() is the sending side and blocks until its
 * message is written. listen() sets up the receiving side, where each connection feeds
 * readLines(), which turns lines into linkOpened() or activationRequested().
 */
#include "OpenedLinks.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace platform {
namespace {
// A link longer than this is not a link; the connection is dropped.
constexpr qsizetype kMaxLineBytes = 16 * 1024;
const char kActivate[] = "\n"; // an empty line: no link, come to the front
}

OpenedLinks::OpenedLinks(const QString &socketName, QObject *parent)
    : QObject(parent), m_socketName(socketName)
{
}

OpenedLinks::~OpenedLinks() = default;

QString OpenedLinks::defaultSocketName()
{
    const QString override = qEnvironmentVariable("LUMORA_INSTANCE_NAME");
    if (!override.isEmpty())
        return override;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("lumora.links"));
    // Without a runtime folder the socket goes to the temp folder, one per user.
    return QStringLiteral("lumora-links-%1").arg(::getuid());
}

QList<QUrl> OpenedLinks::linksFromArguments(const QStringList &arguments)
{
    QList<QUrl> links;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Without this test an argument such as "mailto:a" would parse as a valid URL with a
        // scheme and count as a link.
        if (!arg.contains(QLatin1String("://")))
            continue;
        const QUrl url(arg, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            links.append(url);
    }
    return links;
}

bool OpenedLinks::forwardToRunningInstance(const QString &socketName, const QList<QUrl> &links,
                                           int timeoutMs)
{
    // The waits block, so no event loop has to run. Each has its own limit, so the call can take
    // about three times timeoutMs.
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    for (const QUrl &url : links)
        message += url.toEncoded() + '\n';
    // A connection without a line triggers nothing at the receiver, so the request to come forward
    // needs this newline.
    if (message.isEmpty())
        message = kActivate;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    // Disconnecting may finish at once, and then there is nothing to wait for.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool OpenedLinks::listen()
{
    if (isListening())
        return true;
    // Someone answering means another instance runs; a socket file nobody answers on is
    // what a crashed instance left behind.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketName);
        if (probe.waitForConnected(500)) {
            // The probe sends no line, so the other instance emits no signal for it.
            probe.abort();
            return false;
        }
    }
    auto *server = new QLocalServer(this);
    // Only this user may hand us links.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketName)) {
        QLocalServer::removeServer(m_socketName);
        if (!server->listen(m_socketName)) {
            delete server;
            return false;
        }
    }
    connect(server, &QLocalServer::newConnection, this, &OpenedLinks::onNewConnection);
    m_server = server;
    return true;
}

bool OpenedLinks::isListening() const
{
    return m_server && m_server->isListening();
}

void OpenedLinks::onNewConnection()
{
    // One newConnection() can stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // The last lines can arrive together with the disconnect, so they are read before the
            // socket goes.
            readLines(socket);
            socket->deleteLater();
        });
        // Data that arrived before readyRead was connected would otherwise wait for the next
        // signal.
        readLines(socket);
    }
}

void OpenedLinks::readLines(QLocalSocket *socket)
{
    // An unfinished line stays in the socket's buffer until its newline comes.
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine().trimmed();
        if (line.size() > kMaxLineBytes)
            continue;
        if (line.isEmpty()) {
            emit activationRequested();
            continue;
        }
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            emit linkOpened(url);
    }
    // What remains here has no newline; beyond 16384 bytes the connection ends instead of
    // buffering more.
    if (socket->bytesAvailable() > kMaxLineBytes)
        socket->abort();
}

} // namespace platform
