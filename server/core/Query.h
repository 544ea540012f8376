#pragma once
// Structured queries over one collection: field/unary/composite filters, orderBy (with "__name__"),
// startAt/endAt cursors, offset, limit and select, with the document service's ordering of values.
#include "protocol/TypedValue.h"

#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace query {

// Total order across types: null < booleans < numbers (NaN first; integers and doubles compared by value)
// < timestamps < strings < bytes < references < geo points < arrays < maps.
int compare(const protocol::Value &a, const protocol::Value &b);

struct Candidate {
    QString name; // full document name
    const protocol::ValueMap *fields = nullptr;
};

struct Filter;

struct Order {
    QStringList path; // {"__name__"} for the document name
    bool descending = false;
};

struct Cursor {
    std::vector<protocol::Value> values;
    bool before = false;
};

struct StructuredQuery {
    QString collectionId;
    bool allDescendants = false;
    std::shared_ptr<Filter> where;
    std::vector<Order> orderBy; // as given, plus "__name__" last
    std::optional<Cursor> startAt, endAt;
    int offset = 0;
    std::optional<int> limit;
    std::optional<std::vector<QStringList>> select;

    bool matches(const Candidate &candidate) const;
    // Filters, sorts and pages the candidates; returns indexes into the given list.
    std::vector<size_t> run(const std::vector<Candidate> &candidates) const;
};

// Parses {"from":[{"collectionId":…}],"where"?,"orderBy"?,"startAt"?,"endAt"?,"offset"?,"limit"?,"select"?}.
// Unknown keys, operators or malformed values give nullopt with a reason.
std::optional<StructuredQuery> parse(const QJsonObject &json, QString *error);

} // namespace query
