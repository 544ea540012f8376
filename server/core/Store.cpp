/*
 * Turns the database setting into a running engine: the setting comes from the option or the
 * environment, and open picks SQLite or PostgreSQL by its text.
 */
#include "Store.h"

#include "PgStore.h"
#include "SqliteStore.h"

#include <QDir>
#include <QFile>
#include <chrono>
#include <sys/stat.h>

namespace store {

qint64 nowMicros()
{
    using namespace std::chrono;
    // Wall-clock time, so a clock adjustment can make a later call return a smaller value.
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

bool Store::isPostgres(const QString &database)
{
    return database.startsWith(QLatin1String("postgresql://")) || database.startsWith(QLatin1String("postgres://"));
}

QString Store::databaseFromEnvironment(const QString &option)
{
    // Only the environment value is trimmed; one made of blanks becomes empty and so selects
    // SQLite.
    return option.isEmpty() ? qEnvironmentVariable("LUMORA_DATABASE").trimmed() : option;
}

bool makePrivateDirectory(const QString &dir)
{
    // mkpath also succeeds for a directory that already exists, so its mode is set again too.
    if (!QDir().mkpath(dir))
        return false;
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    return true;
}

std::unique_ptr<Store> Store::open(const Options &options)
{
    const QString media = options.mediaDir.isEmpty() ? options.dataDir + QStringLiteral("/media") : options.mediaDir;
    if (options.database.isEmpty() || options.database == QLatin1String("sqlite"))
        return std::make_unique<SqliteStore>(options.dataDir, media);
    if (isPostgres(options.database))
        return std::make_unique<PgStore>(options.database, media);
    throw Error("--database takes \"sqlite\" or a postgresql:// URL");
}

} // namespace store
