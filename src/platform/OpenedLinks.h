#pragma once
// Opened links on the desktop. A link arrives on the command line; when the app is already
// running, the second launch hands its links to the running instance over a local socket
// and quits, so there is one instance per user and session.
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QLocalServer;
class QLocalSocket;

namespace platform {

class OpenedLinks : public QObject
{
    Q_OBJECT
public:
    explicit OpenedLinks(const QString &socketName = defaultSocketName(), QObject *parent = nullptr);
    ~OpenedLinks() override;

    // A socket in the user's private runtime folder when there is one; LUMORA_INSTANCE_NAME
    // names another (separate profiles, tests).
    static QString defaultSocketName();
    // The links among command-line arguments (absolute URLs "scheme://…"); the program
    // name and anything else are skipped.
    static QList<QUrl> linksFromArguments(const QStringList &arguments);
    // Hands `links` to the instance listening on `socketName`. True when it took them and
    // this process should quit; false when no instance runs. No links still counts (the
    // running instance is asked to come to the front).
    static bool forwardToRunningInstance(const QString &socketName, const QList<QUrl> &links,
                                         int timeoutMs = 2000);

    // Becomes the running instance: listens on the socket (replacing a stale one left by a
    // crash). False when another instance answers on it or the socket cannot be made.
    bool listen();
    bool isListening() const;
    QString socketName() const { return m_socketName; }

signals:
    void linkOpened(const QUrl &url);
    // A second launch without links: the user wants to see the app.
    void activationRequested();

private:
    void onNewConnection();
    void readLines(QLocalSocket *socket);

    QString m_socketName;
    QLocalServer *m_server = nullptr;
};

} // namespace platform
