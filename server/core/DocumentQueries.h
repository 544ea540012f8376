#pragma once
// Document reads, apart from how they arrive: single documents, pages of a collection, structured
// queries and their count aggregations. Reads skip what the caller's filter hides.
#include "DocPath.h"
#include "DocumentWrites.h"
#include "Query.h"
#include "Store.h"

#include <QJsonArray>
#include <QJsonObject>
#include <functional>

namespace documents {

// True for a stored document that reads must leave out, as if it were not there.
using ReadFilter = std::function<bool(const store::StoredDocument &)>;

std::optional<store::StoredDocument> readDocument(store::Store &store, const docpath::Location &location,
                                                  const ReadFilter &hidden);

// The stored field text, or only the mask's paths when there is a mask.
Outcome<QByteArray> projectedFields(const store::StoredDocument &document, const FieldMask *mask);

struct Page {
    std::vector<store::StoredDocument> documents;
    // Set when more may follow: the last id read, shown or not, so a hidden one still moves the page on.
    std::optional<QString> nextAfter;
};
// Up to pageSize documents of the collection after the id `after`, in id order.
Page listPage(store::Store &store, const QString &collection, const QString &after, int pageSize,
              const ReadFilter &hidden);

struct LoadedDocument {
    store::StoredDocument stored;
    protocol::ValueMap fields;
    QString name;
};
struct QueryResult {
    query::StructuredQuery query;
    std::vector<LoadedDocument> loaded;
    std::vector<size_t> matches; // indexes into loaded, in the query's order
};
// Runs a "structuredQuery" object below parentPath ("" for the database root, else a document path).
Outcome<QueryResult> runStructuredQuery(store::Store &store, const QString &project, const QString &parentPath,
                                        const QJsonValue &structuredQuery, const ReadFilter &hidden);

// The "aggregateFields" of a count aggregation over `matched` documents: {alias: {"integerValue": n}}.
// Only count is supported.
Outcome<QJsonObject> countAggregations(const QJsonArray &aggregations, qint64 matched);

} // namespace documents
