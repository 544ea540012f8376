#include "TestDatabase.h"

#include "TestPaths.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <mutex>

namespace testdb {

namespace {

struct Cluster {
    std::unique_ptr<QTemporaryDir> dir;
    bool started = false;
    QString failure;
    std::atomic<int> databases{0};
};

Cluster &cluster()
{
    static Cluster c;
    return c;
}

QString script()
{
    return testpaths::sourceDir() + QStringLiteral("/tests/common/pg-cluster.sh");
}

// Runs the script; its last stdout line, or nullopt with stderr in *error.
std::optional<QString> runScript(const QStringList &args, QString *error, int timeoutMs = 120000)
{
    QProcess p;
    p.start(script(), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        *error = QStringLiteral("%1: %2 timed out").arg(QLatin1String(kUnavailable), args.value(0));
        return std::nullopt;
    }
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = err.contains(QLatin1String(kUnavailable)) ? err.mid(err.indexOf(QLatin1String(kUnavailable)))
                                                           : QStringLiteral("pg-cluster.sh %1 failed: %2").arg(args.value(0), err);
        return std::nullopt;
    }
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    return lines.last().trimmed();
}

void stopCluster()
{
    Cluster &c = cluster();
    if (c.started) {
        QString ignored;
        runScript({QStringLiteral("stop"), c.dir->path()}, &ignored, 30000);
        c.started = false;
    }
    c.dir.reset();
}

} // namespace

bool postgresRequested()
{
    return qEnvironmentVariable("LUMORA_TEST_ENGINE") == QLatin1String("postgresql");
}

std::optional<QString> freshPostgresDatabase(QString *reason)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    Cluster &c = cluster();
    if (!c.failure.isEmpty()) {
        *reason = c.failure;
        return std::nullopt;
    }
    if (!c.started) {
        c.dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/lumora-pg-XXXXXX"));
        if (!c.dir->isValid()) {
            c.failure = QStringLiteral("%1: no temporary folder").arg(QLatin1String(kUnavailable));
            *reason = c.failure;
            return std::nullopt;
        }
        QString error;
        if (!runScript({QStringLiteral("start"), c.dir->path()}, &error)) {
            c.failure = error;
            *reason = error;
            QString ignored;
            runScript({QStringLiteral("stop"), c.dir->path()}, &ignored, 30000);
            return std::nullopt;
        }
        c.started = true;
        qAddPostRoutine(stopCluster);
    }
    const QString name = QStringLiteral("t%1").arg(++c.databases);
    return runScript({QStringLiteral("createdb"), c.dir->path(), name}, reason);
}

bool restartPostgres(QString *error)
{
    Cluster &c = cluster();
    return c.started && runScript({QStringLiteral("restart"), c.dir->path()}, error).has_value();
}

void stopPostgres()
{
    Cluster &c = cluster();
    if (!c.started)
        return;
    QString ignored;
    runScript({QStringLiteral("stop"), c.dir->path()}, &ignored, 30000);
    c.started = false;
    c.failure = QStringLiteral("%1: stopped by the test").arg(QLatin1String(kUnavailable));
}

} // namespace testdb
