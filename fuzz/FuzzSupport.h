#pragma once
// Shared by the fuzz targets: a Qt core application for code that expects one, and a loud failure for
// broken invariants (libFuzzer keeps the input that aborts).
#include <QCoreApplication>
#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void ensureApp()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

[[noreturn]] inline void broken(const char *what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace fuzz

#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            fuzz::broken(#cond);                                                                                       \
    } while (false)
