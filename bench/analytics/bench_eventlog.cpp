// The cost of one report on the thread that makes it: the durable append of EventLog (flock,
// torn-line check, one write; the fsync runs elsewhere) beside a bare open/write/close of the
// same line, and the grapheme cut that generation_fail applies to error texts.
#include "EventLog.h"
#include "EventQueue.h"
#include "TextCut.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

QJsonObject sampleParams(int seq)
{
    return QJsonObject{{QStringLiteral("mode"), QStringLiteral("template")},
                       {QStringLiteral("template_id"), QStringLiteral("neon-night")},
                       {QStringLiteral("seq"), seq}};
}

void BM_EventLogReport(benchmark::State &state)
{
    QTemporaryDir dir;
    {
    analytics::EventLogOptions options;
    options.capacity = 1000;
    options.sendDelay = std::chrono::hours(1);
    // Nothing listens on port 9: the events stay queued and the queue trims past its cap.
    analytics::EventLog log({QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("app"), QStringLiteral("s")},
                             dir.path(), nullptr, options);
    int seq = 0;
    for (auto _ : state)
        log.logEvent(QStringLiteral("generation_start"), sampleParams(seq++));
    state.SetItemsProcessed(state.iterations());
    }
    QThreadPool::globalInstance()->waitForDone(); // trims and syncs still at work in the folder
}
BENCHMARK(BM_EventLogReport)->Unit(benchmark::kMicrosecond);

void BM_BareAppend(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bare.jsonl")));
    const QByteArray line = analytics::encodeQueuedEvent(
                                {QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("generation_start"),
                                 sampleParams(1), 1700000000000000})
        + '\n';
    for (auto _ : state) {
        const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        benchmark::DoNotOptimize(::write(fd, line.constData(), size_t(line.size())));
        ::close(fd);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareAppend)->Unit(benchmark::kMicrosecond);

void BM_ErrorCut(benchmark::State &state)
{
    QString error;
    while (error.size() < 400)
        error += QStringLiteral("The AI couldn't use this photo 👍🏽👨‍👩‍👧 é ");
    for (auto _ : state)
        benchmark::DoNotOptimize(analytics::firstCharacters(error, 90));
}
BENCHMARK(BM_ErrorCut)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // timers of EventLog need one
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
