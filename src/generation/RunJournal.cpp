/*
 * Holds the journal as a list in memory and mirrors it to one JSON array on disk. The constructor
 * reads the file once; from then on lookups use the list alone, and a method that really changes
 * an entry rewrites the whole file through save(). Ids are compared without regard to case,
 * because load() stores them in upper case while add() keeps them as given.
 */
#include "RunJournal.h"

#include "platform/DocumentsDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

namespace generation {

RunJournal::RunJournal(QString filePath) : m_path(std::move(filePath))
{
    load();
}

QString RunJournal::defaultPath()
{
    return platform::DocumentsDirectory::path() + QStringLiteral("/generation-journal.json");
}

std::optional<JournalEntry> RunJournal::entry(const QString &requestId) const
{
    for (const JournalEntry &e : m_entries)
        if (e.requestId.compare(requestId, Qt::CaseInsensitive) == 0)
            return e;
    return std::nullopt;
}

void RunJournal::add(const JournalEntry &entry)
{
    // Dropping an entry with the same id first keeps ids unique and moves the run to the end. The
    // new entry replaces the old one whole, including its accepted and cancelled flags.
    remove(entry.requestId);
    m_entries.append(entry);
    save();
}

void RunJournal::markAccepted(const QString &requestId)
{
    for (JournalEntry &e : m_entries) {
        // Testing the flag here avoids a file write when it is already set; an unknown id changes
        // nothing.
        if (e.requestId.compare(requestId, Qt::CaseInsensitive) == 0 && !e.accepted) {
            e.accepted = true;
            save();
        }
    }
}

void RunJournal::markCancelled(const QString &requestId)
{
    for (JournalEntry &e : m_entries) {
        if (e.requestId.compare(requestId, Qt::CaseInsensitive) == 0 && !e.cancelled) {
            e.cancelled = true;
            save();
        }
    }
}

void RunJournal::remove(const QString &requestId)
{
    const auto removed = m_entries.removeIf(
        [&](const JournalEntry &e) { return e.requestId.compare(requestId, Qt::CaseInsensitive) == 0; });
    // removeIf() returns how many entries went, so removing an unknown id does not touch the disk.
    if (removed)
        save();
}

void RunJournal::dropExpired(const QDateTime &now)
{
    const QDateTime limit = now.addSecs(-kKeepSeconds);
    // An entry exactly 24 hours old stays: at 10:00 one begun at 10:00 yesterday is kept, one
    // begun at 09:59 goes. An entry without a valid start time has no age to judge and goes too.
    if (m_entries.removeIf([&](const JournalEntry &e) { return !e.startedAt.isValid() || e.startedAt < limit; }))
        save();
}

void RunJournal::load()
{
    QFile file(m_path);
    // With no file yet the journal simply starts empty.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A damaged journal loses only what it held: results stay on the backend until they expire.
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = value.toObject();
        const QUuid id = QUuid::fromString(o.value(QLatin1String("requestId")).toString());
        // A value that is not an object, or whose id does not parse, ends up here with a null id
        // and is skipped; the other entries still load.
        if (id.isNull())
            continue;
        JournalEntry e;
        e.requestId = id.toString(QUuid::WithoutBraces).toUpper();
        e.title = o.value(QLatin1String("title")).toString();
        e.mode = o.value(QLatin1String("mode")).toString();
        // The key is read only when it holds a string, so a run without a template keeps nullopt
        // rather than an empty id.
        if (o.value(QLatin1String("templateId")).isString())
            e.templateId = o.value(QLatin1String("templateId")).toString();
        e.origin = o.value(QLatin1String("origin")).toObject().toVariantMap();
        e.startedAt = QDateTime::fromString(o.value(QLatin1String("startedAt")).toString(), Qt::ISODateWithMs);
        e.accepted = o.value(QLatin1String("accepted")).toBool();
        e.cancelled = o.value(QLatin1String("cancelled")).toBool();
        m_entries.append(e);
    }
}

void RunJournal::save()
{
    QJsonArray list;
    for (const JournalEntry &e : std::as_const(m_entries)) {
        // The start time is written in UTC, so a change of the device's time zone does not shift
        // an entry's age.
        QJsonObject o{{QStringLiteral("requestId"), e.requestId},
                      {QStringLiteral("title"), e.title},
                      {QStringLiteral("mode"), e.mode},
                      {QStringLiteral("origin"), QJsonObject::fromVariantMap(e.origin)},
                      {QStringLiteral("startedAt"), e.startedAt.toUTC().toString(Qt::ISODateWithMs)},
                      {QStringLiteral("accepted"), e.accepted},
                      {QStringLiteral("cancelled"), e.cancelled}};
        if (e.templateId)
            o.insert(QStringLiteral("templateId"), *e.templateId);
        list.append(o);
    }
    // QSaveFile does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
        file.commit(); // a failed write keeps the change in memory; the backend still holds the result
    }
}

} // namespace generation
