#pragma once
// A real lumora-server for a test: `serve --port 0 --data <temp dir>` on 127.0.0.1.
//
//   ServerProcess server;                       // or ServerProcess server({"--daily-quota", "2"}, {{"LUMORA_X", "1"}});
//   QVERIFY2(server.start(), qPrintable(server.errorString()));
//   server.seed(testpaths::sourceDir() + "/resources/demo-bundle.json");
//   QNetworkRequest req(QUrl(server.baseUrl() + "/v1/projects/lumora-local/databases/(default)/documents/config/app"));
//   ... writes: req.setRawHeader("Authorization", "Bearer " + server.adminToken().toUtf8());
//
// extraArgs may carry its own --port (to restart on the same port); otherwise the port is 0 (a free one).
// The binary comes from LUMORA_SERVER_BIN (set by lumora_add_test). The data directory is a fresh temporary
// folder removed when the object dies, unless dataDir is given. The server's stderr goes to the test's stderr.
// The destructor stops the server (SIGTERM, then SIGKILL after 5 s).
// Under LUMORA_TEST_ENGINE=postgresql (TestDatabase.h) the server gets a fresh PostgreSQL database of its
// own unless extraArgs name a --database; start it with LUMORA_START_SERVER to skip when that cannot be had.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class ServerProcess {
public:
    // extraArgs are appended to `serve --port 0 --data DIR`; extraEnv is added to the server's environment.
    explicit ServerProcess(QStringList extraArgs = {}, QMap<QString, QString> extraEnv = {}, QString dataDir = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Starts the server and waits (up to timeoutMs) for its "listening on 127.0.0.1:PORT" line.
    bool start(int timeoutMs = 15000);
    bool isRunning() const;
    QString errorString() const { return m_error; }

    int port() const { return m_port; }
    QString baseUrl() const;            // "http://127.0.0.1:PORT"
    QString dataDir() const { return m_dataDir; }
    QString database() const { return m_database; } // the --database URL given by the test engine, or empty
    QString projectId() const;          // "lumora-local" unless --project was passed
    // Documents root: "<baseUrl>/v1/projects/<project>/databases/(default)/documents".
    QString documentsUrl() const;
    // The admin token: LUMORA_ADMIN_TOKEN from extraEnv, else the file the server wrote into its data dir.
    QString adminToken() const;

    // Runs `lumora-server seed --data DIR BUNDLE` (the server may be running). False on a non-zero exit;
    // *output receives the command's stdout and stderr.
    bool seed(const QString &bundlePath, QString *output = nullptr) const;
    // Runs another lumora-server command against this data dir: `<command> --data DIR args...`.
    int runCommand(const QString &command, const QStringList &args, QString *output = nullptr,
                   int timeoutMs = 60000) const;

    void stop(); // SIGTERM and wait; SIGKILL after 5 s
    void kill(); // SIGKILL at once (a crash as far as the store can tell)

private:
    QProcessEnvironment environment() const;
    QStringList databaseArgs() const;

    QStringList m_extraArgs;
    QMap<QString, QString> m_extraEnv;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    QString m_dataDir;
    QString m_database;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
};
