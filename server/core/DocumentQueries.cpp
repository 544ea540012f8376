/*
 * Reads stored documents for single lookups, collection pages and structured queries, applying the
 * caller's hide filter in each case. A query gathers its candidates from the store, decodes their
 * JSON fields, and lets the parsed query pick and order them as indexes into the loaded list.
 * Count aggregations work afterwards on the number of matches alone. Decoding failures travel back
 * as outcomes instead of exceptions.
 */
#include "DocumentQueries.h"

#include "FieldPath.h"

#include <limits>

namespace documents {

using protocol::invalidArgument;
using protocol::ValueMap;
using store::StoredDocument;

std::optional<StoredDocument> readDocument(store::Store &store, const docpath::Location &location,
                                           const ReadFilter &hidden)
{
    auto d = store.document(location.parent, location.id);
    // A hidden document comes back exactly like a missing one, so the caller cannot tell the two
    // apart.
    if (d && hidden(*d))
        d.reset();
    return d;
}

Outcome<QByteArray> projectedFields(const StoredDocument &document, const FieldMask *mask)
{
    // An empty mask means the same as none here: the stored text goes out as it is, with no
    // decoding or re-encoding.
    if (!mask || mask->empty())
        return document.fields;
    auto fields = decodeFields(document.fields);
    if (const auto *error = protocol::failed(fields))
        return *error;
    return encodeFields(fieldpath::project(std::get<ValueMap>(fields), *mask));
}

Page listPage(store::Store &store, const QString &collection, const QString &after, int pageSize,
              const ReadFilter &hidden)
{
    Page page;
    // One extra row tells whether more follow. With pageSize 2 and ids a, b, c, three rows are
    // read, c is dropped and nextAfter is "b"; with just a and b it stays unset. pageSize must be
    // at least 1, since back() needs a kept row.
    page.documents = store.documents(collection, after, pageSize + 1);
    if (int(page.documents.size()) > pageSize) {
        page.documents.resize(size_t(pageSize));
        page.nextAfter = page.documents.back().id;
    }
    // Filtering has to come after nextAfter is taken. A page may therefore hold fewer than
    // pageSize documents, or none, and still have a successor.
    std::erase_if(page.documents, hidden);
    return page;
}

namespace {

Outcome<std::vector<LoadedDocument>> candidatesFor(store::Store &store, const QString &project,
                                                   const QString &parentPath, const query::StructuredQuery &q,
                                                   const ReadFilter &hidden)
{
    std::vector<StoredDocument> stored;
    if (!q.allDescendants) {
        const QString collection = parentPath.isEmpty() ? q.collectionId : parentPath + QLatin1Char('/') + q.collectionId;
        stored = store.documents(collection, QString(), std::numeric_limits<int>::max());
    } else {
        for (auto &d : store.allDocuments()) {
            // The added slash makes parentPath "users/u" cover "users/u/items" but not
            // "users/u2/items". The next test likewise lets collection "items" match at the top
            // level or as a last segment, but not "myitems".
            const bool under = parentPath.isEmpty() || d.parent.startsWith(parentPath + QLatin1Char('/'));
            const bool named = d.parent == q.collectionId || d.parent.endsWith(QLatin1Char('/') + q.collectionId);
            if (under && named)
                stored.push_back(std::move(d));
        }
    }
    std::vector<LoadedDocument> out;
    out.reserve(stored.size());
    // Hidden documents go before decoding, so one with unreadable fields cannot fail the query.
    std::erase_if(stored, hidden);
    for (auto &d : stored) {
        // The name must be built while d is intact, because the push_back below moves d away.
        QString name = docpath::fullName(project, d.parent, d.id);
        auto fields = decodeFields(d.fields);
        if (const auto *error = protocol::failed(fields))
            return *error;
        out.push_back(LoadedDocument{std::move(d), std::get<ValueMap>(std::move(fields)), std::move(name)});
    }
    return out;
}

} // namespace

Outcome<QueryResult> runStructuredQuery(store::Store &store, const QString &project, const QString &parentPath,
                                        const QJsonValue &structuredQuery, const ReadFilter &hidden)
{
    if (!structuredQuery.isObject())
        return invalidArgument(QStringLiteral("structuredQuery must be an object"));
    QString reason;
    auto q = query::parse(structuredQuery.toObject(), &reason);
    if (!q)
        return invalidArgument(reason);
    auto loaded = candidatesFor(store, project, parentPath, *q, hidden);
    if (const auto *error = protocol::failed(loaded))
        return *error;
    QueryResult result;
    result.loaded = std::get<std::vector<LoadedDocument>>(std::move(loaded));
    std::vector<query::Candidate> candidates;
    candidates.reserve(result.loaded.size());
    // Candidates point into result.loaded, so that vector must be complete and must not grow or
    // shrink until run() has returned. The matches are indexes, which stay valid when the result
    // is moved.
    for (const auto &d : result.loaded)
        candidates.push_back(query::Candidate{d.name, &d.fields});
    result.matches = q->run(candidates);
    result.query = std::move(*q);
    return result;
}

Outcome<QJsonObject> countAggregations(const QJsonArray &aggregations, qint64 matched)
{
    QJsonObject fields;
    for (const QJsonValue &a : aggregations) {
        const QJsonObject o = a.toObject();
        if (!o.contains(QLatin1String("count")))
            return invalidArgument(QStringLiteral("only count aggregations are supported"));
        // The count is capped by upTo when given: 7 matches with upTo 5 report 5. Going through a
        // variant accepts upTo as a number or as int64 text, and the result is written as text
        // like other int64 values.
        qint64 count = matched;
        const QJsonValue upTo = o.value(QLatin1String("count")).toObject().value(QLatin1String("upTo"));
        if (!upTo.isUndefined())
            count = std::min(count, upTo.toVariant().toLongLong());
        fields.insert(o.value(QLatin1String("alias")).toString(QStringLiteral("count")),
                      QJsonObject{{QStringLiteral("integerValue"), QString::number(count)}});
    }
    return fields;
}

} // namespace documents
