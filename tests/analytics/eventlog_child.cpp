// Logs numbered events into an analytics queue as fast as it can, printing each number once
// it is logged, until it is killed. The parent checks that nothing printed went missing.
#include "EventLog.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    analytics::EventLogOptions options;
    options.capacity = 1'000'000;
    options.sendDelay = std::chrono::hours(1);
    // Port 9 on loopback: nobody listens, nothing is sent.
    analytics::EventLog log({QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("app"), QStringLiteral("s")},
                             QString::fromLocal8Bit(argv[1]), nullptr, options);
    for (int seq = 0;; ++seq) {
        log.logEvent(QStringLiteral("stress"), QJsonObject{{QStringLiteral("seq"), seq}});
        std::printf("%d\n", seq);
        std::fflush(stdout);
    }
}
