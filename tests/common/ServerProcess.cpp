#include "ServerProcess.h"

#include "TestDatabase.h"
#include "TestPaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

ServerProcess::ServerProcess(QStringList extraArgs, QMap<QString, QString> extraEnv, QString dataDir)
    : m_extraArgs(std::move(extraArgs)), m_extraEnv(std::move(extraEnv)), m_dataDir(std::move(dataDir))
{
    if (m_dataDir.isEmpty()) {
        m_tempDir = std::make_unique<QTemporaryDir>();
        m_dataDir = m_tempDir->path();
    }
}

ServerProcess::~ServerProcess()
{
    stop();
}

QProcessEnvironment ServerProcess::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = m_extraEnv.begin(); it != m_extraEnv.end(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

QStringList ServerProcess::databaseArgs() const
{
    if (m_database.isEmpty())
        return {};
    return {QStringLiteral("--database"), m_database};
}

bool ServerProcess::start(int timeoutMs)
{
    stop();
    m_error.clear();
    m_port = 0;
    if (m_database.isEmpty() && testdb::postgresRequested() && !m_extraArgs.contains(QLatin1String("--database"))) {
        const auto url = testdb::freshPostgresDatabase(&m_error);
        if (!url)
            return false;
        m_database = *url;
    }
    const QString binary = testpaths::serverBinary();
    if (binary.isEmpty()) {
        m_error = QStringLiteral("LUMORA_SERVER_BIN is not set");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment());
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that restarts a server on the same port passes its own --port.
    const QStringList port = m_extraArgs.contains(QLatin1String("--port")) ? QStringList()
                                                                           : QStringList{QStringLiteral("--port"), QStringLiteral("0")};
    m_process->start(binary, QStringList{QStringLiteral("serve")} + port + QStringList{QStringLiteral("--data"), m_dataDir}
                                 + databaseArgs() + m_extraArgs);
    if (!m_process->waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(binary, m_process->errorString());
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("^listening on [0-9.]+:(\\d+)\\s*$"));
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process->canReadLine()) {
            const QString line = QString::fromUtf8(m_process->readLine());
            const auto match = listening.match(line);
            if (match.hasMatch()) {
                m_port = match.captured(1).toInt();
                return true;
            }
            continue;
        }
        if (m_process->state() != QProcess::Running) {
            m_error = QStringLiteral("lumora-server exited (code %1) before listening").arg(m_process->exitCode());
            return false;
        }
        m_process->waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(200, deadline.remainingTime()))));
    }
    m_error = QStringLiteral("lumora-server did not report its port in time");
    kill();
    return false;
}

bool ServerProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

QString ServerProcess::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString ServerProcess::projectId() const
{
    const int at = m_extraArgs.indexOf(QStringLiteral("--project"));
    if (at >= 0 && at + 1 < m_extraArgs.size())
        return m_extraArgs.at(at + 1);
    return m_extraEnv.value(QStringLiteral("LUMORA_PROJECT"), QStringLiteral("lumora-local"));
}

QString ServerProcess::documentsUrl() const
{
    return baseUrl() + QStringLiteral("/v1/projects/") + projectId() + QStringLiteral("/databases/(default)/documents");
}

QString ServerProcess::adminToken() const
{
    if (m_extraEnv.contains(QStringLiteral("LUMORA_ADMIN_TOKEN")))
        return m_extraEnv.value(QStringLiteral("LUMORA_ADMIN_TOKEN"));
    QFile file(m_dataDir + QStringLiteral("/admin-token"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

int ServerProcess::runCommand(const QString &command, const QStringList &args, QString *output, int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(testpaths::serverBinary(), QStringList{command, QStringLiteral("--data"), m_dataDir} + databaseArgs() + args);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        if (output)
            *output = QStringLiteral("timed out: ") + QString::fromUtf8(process.readAll());
        return -1;
    }
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool ServerProcess::seed(const QString &bundlePath, QString *output) const
{
    return runCommand(QStringLiteral("seed"), {bundlePath}, output) == 0;
}

void ServerProcess::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

void ServerProcess::kill()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}
