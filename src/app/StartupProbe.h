#pragma once
// Start-up measurement for scripts/bench: when LUMORA_STARTUP_PROBE is set, the process prints
// the wall-clock time of the first frame that shows what `ready` asks for, and its memory, then
// quits after LUMORA_STARTUP_PROBE milliseconds more (the settled memory is printed then).
// Header only, so that the bare reference window shares it without linking the app.
//
//   first_frame_unix_ns=… rss_kb=… hwm_kb=…
//   settled_rss_kb=… settled_hwm_kb=…
#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace startup_probe {

struct Memory {
    long rssKb = -1;
    long hwmKb = -1;
};

inline Memory readMemory()
{
    Memory memory;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            memory.rssKb = line.mid(6).trimmed().split(' ').value(0).toLong();
        else if (line.startsWith("VmHWM:"))
            memory.hwmKb = line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return memory;
}

// A phase of start-up reached: with LUMORA_STARTUP_PROBE set, prints the wall clock, the
// process's CPU time and its resident memory at that point, so that the bench can tell where
// the time to the first frame goes.
//
//   phase=… unix_ns=… cpu_ns=… rss_kb=…
inline void mark(const char *phase)
{
    static const bool on = qEnvironmentVariableIsSet("LUMORA_STARTUP_PROBE");
    if (!on)
        return;
    timespec wall {};
    timespec cpu {};
    clock_gettime(CLOCK_REALTIME, &wall);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("phase=%s unix_ns=%lld cpu_ns=%lld rss_kb=%ld\n", phase,
                static_cast<long long>(wall.tv_sec) * 1000000000LL + wall.tv_nsec,
                static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec, readMemory().rssKb);
    std::fflush(stdout);
}

// Does nothing unless the variable is set. `ready` runs while the scene is synchronised (the
// GUI thread is blocked then, so it may read items even with a threaded render loop); the
// frame that follows a true answer is the one timed.
inline void attachIfRequested(QQuickWindow *window, std::function<bool()> ready)
{
    if (!window || !qEnvironmentVariableIsSet("LUMORA_STARTUP_PROBE"))
        return;
    bool ok = false;
    const int settleMs = qEnvironmentVariableIntValue("LUMORA_STARTUP_PROBE", &ok);

    struct State {
        std::function<bool()> ready;
        std::atomic<bool> armed{false};
        std::atomic<bool> done{false};
    };
    auto state = std::make_shared<State>();
    state->ready = std::move(ready);

    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window, [state] {
        if (!state->armed && state->ready())
            state->armed = true;
    }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [state, window, settleMs, ok] {
        if (!state->armed || state->done.exchange(true))
            return;
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        QMetaObject::invokeMethod(window, [ns, settleMs, ok] {
            mark("first-frame");
            const Memory first = readMemory();
            std::printf("first_frame_unix_ns=%lld rss_kb=%ld hwm_kb=%ld\n", ns, first.rssKb, first.hwmKb);
            std::fflush(stdout);
            QTimer::singleShot(ok ? settleMs : 2000, qApp, [] {
                const Memory settled = readMemory();
                std::printf("settled_rss_kb=%ld settled_hwm_kb=%ld\n", settled.rssKb, settled.hwmKb);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

} // namespace startup_probe
