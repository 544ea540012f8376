#pragma once
// The database engine a server test runs on. LUMORA_TEST_ENGINE=postgresql (set by the *_postgresql
// CTest entries) makes every ServerProcess use a fresh database of one throwaway PostgreSQL cluster,
// started on first use by tests/common/pg-cluster.sh and stopped when the test process ends.
//
// When PostgreSQL cannot run on the machine, ServerProcess::start() fails with a message starting with
// kUnavailable; LUMORA_START_SERVER skips the test with that reason then (CTest reports it as skipped).
#include <QString>
#include <optional>

namespace testdb {

inline constexpr char kUnavailable[] = "PostgreSQL unavailable";

bool postgresRequested(); // LUMORA_TEST_ENGINE=postgresql
// A new, empty database of the shared cluster (started on first call): its URL, or nullopt with *reason.
std::optional<QString> freshPostgresDatabase(QString *reason);
// The shared cluster stopped at once and started again (every open connection breaks); false on failure.
bool restartPostgres(QString *error);
// The shared cluster stopped for good (what an outage looks like to the servers).
void stopPostgres();

} // namespace testdb

// Starts a ServerProcess; skips the test when the engine it asked for cannot run here, fails otherwise.
#define LUMORA_START_SERVER(server)                                                                          \
    do {                                                                                                      \
        if (!(server).start()) {                                                                              \
            if ((server).errorString().startsWith(QLatin1String(testdb::kUnavailable)))                      \
                QSKIP(qPrintable((server).errorString()));                                                    \
            QFAIL(qPrintable((server).errorString()));                                                        \
        }                                                                                                     \
    } while (false)
