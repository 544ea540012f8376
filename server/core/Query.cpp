/*
 * Parses a JSON structured query and runs it in memory over a list of candidate documents. parse
 * checks the JSON strictly and builds a StructuredQuery with a filter tree, sort orders, cursors,
 * offset and limit, or stops at the first problem with an error text. run then filters with
 * matches, sorts, and cuts the result by cursors, offset and limit, in that order. Filters,
 * sorting and cursors all rest on compare, which orders any two values, even of different kinds.
 * Evaluation relies on what the parser has already checked, such as known operators and list
 * operands.
 */
#include "Query.h"

#include "FieldPath.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace query {

using protocol::Value;
using protocol::ValueMap;
using protocol::ValueType;

namespace {

// Order between kinds of value: null sorts first and maps last. Integer and Double share rank 2,
// so they are compared by value and 1 equals 1.0.
int typeRank(const Value &v)
{
    switch (v.type) {
    case ValueType::Null: return 0;
    case ValueType::Boolean: return 1;
    case ValueType::Integer:
    case ValueType::Double: return 2;
    case ValueType::Timestamp: return 3;
    case ValueType::String: return 4;
    case ValueType::Bytes: return 5;
    case ValueType::Reference: return 6;
    case ValueType::GeoPoint: return 7;
    case ValueType::Array: return 8;
    case ValueType::Map: return 9;
    }
    return 10;
}

template <typename T> int cmp(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Two integers are compared exactly. A mixed pair is compared as doubles first and then again as
// integers, because the conversion can round.
int compareNumbers(const Value &a, const Value &b)
{
    if (a.type == ValueType::Integer && b.type == ValueType::Integer)
        return cmp(a.integer, b.integer);
    const double x = a.type == ValueType::Integer ? double(a.integer) : a.number;
    const double y = b.type == ValueType::Integer ? double(b.integer) : b.number;
    // NaN sorts before every other number and equals itself. Without a fixed place for it the
    // comparison would be inconsistent, and sorting needs a consistent one.
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) ? (std::isnan(y) ? 0 : -1) : 1;
    if (x != y)
        return x < y ? -1 : 1;
    // Equal as doubles: an integer beyond 2^53 may still differ from the double.
    if (a.type == ValueType::Integer && b.type == ValueType::Double && std::abs(y) < 9.2e18)
        return cmp(a.integer, qint64(y));
    // Mirror of the case above. The double equals a converted integer, so it is whole, and the
    // bound keeps the cast within qint64. Example: the integer 9007199254740993 rounds to
    // 9007199254740992.0, so the doubles tie, but the integer comparison still finds the integer
    // larger.
    if (a.type == ValueType::Double && b.type == ValueType::Integer && std::abs(x) < 9.2e18)
        return cmp(qint64(x), b.integer);
    return 0;
}

// QString's own order goes by UTF-16 units and would put U+1F600 (first unit D83D) before U+FF5E.
// In UTF-8 the first bytes are F0 and EF, so U+FF5E comes first.
int compareStrings(const QString &a, const QString &b)
{
    // UTF-8 byte order, as the document service orders strings.
    return cmp(a.toUtf8(), b.toUtf8());
}

bool isNumber(const Value &v) { return v.type == ValueType::Integer || v.type == ValueType::Double; }
bool isNaN(const Value &v) { return v.type == ValueType::Double && std::isnan(v.number); }

bool sameClass(const Value &a, const Value &b) { return typeRank(a) == typeRank(b); }

// Equality as filters see it, which differs from compare: a NaN operand equals nothing here, not
// even another NaN, while compare returns 0 for two of them so that sorting works.
bool equalForFilter(const Value &a, const Value &b)
{
    if (isNaN(a) || isNaN(b))
        return false;
    return sameClass(a, b) && compare(a, b) == 0;
}

} // namespace

// Returns a negative number, 0 or a positive number. Values of different rank are ordered by rank
// alone, so any number sorts before any string; the switch below only sees two values of the same
// rank.
int compare(const Value &a, const Value &b)
{
    const int ra = typeRank(a), rb = typeRank(b);
    if (ra != rb)
        return cmp(ra, rb);
    switch (a.type) {
    case ValueType::Null: return 0;
    case ValueType::Boolean: return cmp(a.boolean, b.boolean);
    case ValueType::Integer:
    case ValueType::Double: return compareNumbers(a, b);
    case ValueType::Timestamp: return cmp(a.timestampMicros, b.timestampMicros);
    case ValueType::String: return compareStrings(a.text, b.text);
    case ValueType::Bytes: return cmp(a.bytes, b.bytes);
    case ValueType::Reference: {
        // Segment by segment, so "c/a/x" sorts before "c/ab".
        const QStringList x = a.text.split(QLatin1Char('/')), y = b.text.split(QLatin1Char('/'));
        // Comparing whole paths would put "c/a-b" before "c/a/x", since '-' is less than '/'. By
        // segment, "a" is a prefix of "a-b" and sorts first. If all shared segments are equal, the
        // shorter path comes first.
        for (int i = 0; i < std::min(x.size(), y.size()); ++i)
            if (const int c = compareStrings(x[i], y[i]))
                return c;
        return cmp(x.size(), y.size());
    }
    case ValueType::GeoPoint: {
        const int c = cmp(a.latitude, b.latitude);
        return c ? c : cmp(a.longitude, b.longitude);
    }
    case ValueType::Array: {
        // The first differing element decides, and only then the length: [1, 2] sorts before [1,
        // 2, 0], and both sort before [1, 3].
        for (size_t i = 0; i < std::min(a.array.size(), b.array.size()); ++i)
            if (const int c = compare(a.array[i], b.array[i]))
                return c;
        return cmp(a.array.size(), b.array.size());
    }
    case ValueType::Map: {
        auto i = a.map.begin(), j = b.map.begin();
        // Entries are compared in pairs, the key before its value: {a: 1} sorts before {b: 0}
        // because the keys already differ. The entry count matters only when all pairs are equal.
        for (; i != a.map.end() && j != b.map.end(); ++i, ++j) {
            if (const int c = compareStrings(i->first, j->first))
                return c;
            if (const int c = compare(i->second, j->second))
                return c;
        }
        return cmp(a.map.size(), b.map.size());
    }
    }
    return 0;
}

// A node of the filter tree. And and Or use only children; Field uses path, op and value; Unary
// uses path and op.
struct Filter {
    enum class Kind { And, Or, Field, Unary } kind = Kind::Field;
    std::vector<std::shared_ptr<Filter>> children;
    QStringList path;
    QString op;
    Value value;
};

namespace {

// "__name__" stands for the document's own name, which is not looked up among its fields.
bool isNamePath(const QStringList &path)
{
    return path.size() == 1 && path.first() == QLatin1String("__name__");
}

// The name is returned as a Reference, so it is compared by path segment and ranks with reference
// values. A field the document lacks gives nullopt, which is distinct from a stored null.
std::optional<Value> fieldOf(const Candidate &c, const QStringList &path)
{
    if (isNamePath(path)) {
        Value v;
        v.type = ValueType::Reference;
        v.text = c.name;
        return v;
    }
    if (const Value *v = fieldpath::lookup(*c.fields, path))
        return *v;
    return std::nullopt;
}

// Decides whether one candidate passes a filter tree. A missing field fails every field and unary
// test, including the negative ones such as NOT_EQUAL and IS_NOT_NULL. An And without children is
// true, an Or without children is false.
bool evaluate(const Filter &f, const Candidate &c)
{
    switch (f.kind) {
    case Filter::Kind::And:
        return std::all_of(f.children.begin(), f.children.end(), [&](const auto &x) { return evaluate(*x, c); });
    case Filter::Kind::Or:
        return std::any_of(f.children.begin(), f.children.end(), [&](const auto &x) { return evaluate(*x, c); });
    case Filter::Kind::Unary: {
        const auto v = fieldOf(c, f.path);
        if (f.op == QLatin1String("IS_NULL"))
            return v && v->type == ValueType::Null;
        if (f.op == QLatin1String("IS_NAN"))
            return v && isNaN(*v);
        if (f.op == QLatin1String("IS_NOT_NULL"))
            return v && v->type != ValueType::Null;
        // The last operator left, since parseFilter lets only the names in kUnaryOps through.
        return v && !isNaN(*v); // IS_NOT_NAN
    }
    case Filter::Kind::Field: {
        const auto v = fieldOf(c, f.path);
        if (!v)
            return false;
        const QString &op = f.op;
        if (op == QLatin1String("EQUAL"))
            return equalForFilter(*v, f.value);
        // Null and NaN fields are left out even though they differ from the operand. A field of
        // another kind does match: "a" is NOT_EQUAL to 1.
        if (op == QLatin1String("NOT_EQUAL"))
            return v->type != ValueType::Null && !isNaN(*v) && !equalForFilter(*v, f.value);
        if (op == QLatin1String("ARRAY_CONTAINS"))
            return v->type == ValueType::Array
                   && std::any_of(v->array.begin(), v->array.end(), [&](const Value &e) { return equalForFilter(e, f.value); });
        // parseFilter has made sure that the operand of the list operators is an array. Elements
        // are tested like EQUAL, so a field of 1.0 is IN [1, 2].
        if (op == QLatin1String("IN"))
            return std::any_of(f.value.array.begin(), f.value.array.end(), [&](const Value &e) { return equalForFilter(*v, e); });
        if (op == QLatin1String("NOT_IN"))
            return v->type != ValueType::Null && !isNaN(*v)
                   && std::none_of(f.value.array.begin(), f.value.array.end(), [&](const Value &e) { return equalForFilter(*v, e); });
        // True as soon as one element of the field equals one element of the operand: [1, 2]
        // against [2, 3] matches through 2.
        if (op == QLatin1String("ARRAY_CONTAINS_ANY"))
            return v->type == ValueType::Array
                   && std::any_of(v->array.begin(), v->array.end(), [&](const Value &e) {
                          return std::any_of(f.value.array.begin(), f.value.array.end(),
                                             [&](const Value &x) { return equalForFilter(e, x); });
                      });
        // Range operators only match values of the same kind; NaN matches none of them.
        if (!sameClass(*v, f.value) || isNaN(*v) || isNaN(f.value))
            return false;
        // Both sides are of one kind here, so the sign comes from their values and not from their
        // ranks.
        const int c0 = compare(*v, f.value);
        if (op == QLatin1String("LESS_THAN"))
            return c0 < 0;
        if (op == QLatin1String("LESS_THAN_OR_EQUAL"))
            return c0 <= 0;
        if (op == QLatin1String("GREATER_THAN"))
            return c0 > 0;
        return c0 >= 0; // GREATER_THAN_OR_EQUAL
    }
    }
    return false;
}

// Must stay in step with evaluate: an operator added here without a branch there would fall
// through to the final GREATER_THAN_OR_EQUAL.
const QStringList kFieldOps{QStringLiteral("EQUAL"),         QStringLiteral("NOT_EQUAL"),
                            QStringLiteral("LESS_THAN"),     QStringLiteral("LESS_THAN_OR_EQUAL"),
                            QStringLiteral("GREATER_THAN"),  QStringLiteral("GREATER_THAN_OR_EQUAL"),
                            QStringLiteral("ARRAY_CONTAINS"), QStringLiteral("IN"),
                            QStringLiteral("NOT_IN"),        QStringLiteral("ARRAY_CONTAINS_ANY")};
// The same holds here: a name that evaluate does not test for would be treated as IS_NOT_NAN.
const QStringList kUnaryOps{QStringLiteral("IS_NULL"), QStringLiteral("IS_NAN"), QStringLiteral("IS_NOT_NULL"),
                            QStringLiteral("IS_NOT_NAN")};

// Refuses a misspelled or unsupported key with an error instead of silently ignoring it, which
// would change the meaning of the query. Missing keys pass; the callers check for those. error
// must not be null.
bool onlyKeys(const QJsonObject &o, std::initializer_list<const char *> keys, QString *error, const char *what)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        bool known = false;
        for (const char *k : keys)
            known = known || it.key() == QLatin1String(k);
        if (!known) {
            *error = QStringLiteral("unknown key '%1' in %2").arg(it.key(), QLatin1String(what));
            return false;
        }
    }
    return true;
}

std::optional<QStringList> parseFieldReference(const QJsonValue &json, QString *error)
{
    const QJsonObject o = json.toObject();
    if (!json.isObject() || !o.value(QLatin1String("fieldPath")).isString() || o.size() != 1) {
        *error = QStringLiteral("a field reference must be {\"fieldPath\": text}");
        return std::nullopt;
    }
    // The text is cut to 200 characters in the message, so a huge path is not echoed back whole.
    auto path = fieldpath::parse(o.value(QLatin1String("fieldPath")).toString());
    if (!path)
        *error = QStringLiteral("bad field path '%1'").arg(o.value(QLatin1String("fieldPath")).toString().left(200));
    return path;
}

// Builds the tree recursively and returns null, with error set, at the first bad node. One bad
// child therefore discards the whole filter.
std::shared_ptr<Filter> parseFilter(const QJsonValue &json, QString *error, int depth)
{
    // Bounds the recursion here and, because evaluate walks the same tree, there too. The root has
    // depth 0, so 16 levels below it are accepted.
    if (depth > 16) {
        *error = QStringLiteral("filters nested too deeply");
        return nullptr;
    }
    const QJsonObject o = json.toObject();
    // Exactly one key also guarantees that o.begin() below points at an entry.
    if (!json.isObject() || o.size() != 1) {
        *error = QStringLiteral("a filter must have exactly one of fieldFilter, unaryFilter, compositeFilter");
        return nullptr;
    }
    auto f = std::make_shared<Filter>();
    const QString key = o.begin().key();
    const QJsonObject body = o.begin().value().toObject();
    if (key == QLatin1String("compositeFilter")) {
        if (!onlyKeys(body, {"op", "filters"}, error, "compositeFilter"))
            return nullptr;
        const QString op = body.value(QLatin1String("op")).toString();
        if (op == QLatin1String("AND"))
            f->kind = Filter::Kind::And;
        else if (op == QLatin1String("OR"))
            f->kind = Filter::Kind::Or;
        else {
            *error = QStringLiteral("unknown composite operator '%1'").arg(op.left(100));
            return nullptr;
        }
        const QJsonArray filters = body.value(QLatin1String("filters")).toArray();
        // The limit holds for each composite filter, not for the whole tree.
        if (filters.size() > 100) {
            *error = QStringLiteral("too many filters");
            return nullptr;
        }
        for (const QJsonValue &child : filters) {
            auto parsed = parseFilter(child, error, depth + 1);
            if (!parsed)
                return nullptr;
            f->children.push_back(parsed);
        }
        return f;
    }
    if (key == QLatin1String("fieldFilter")) {
        if (!onlyKeys(body, {"field", "op", "value"}, error, "fieldFilter"))
            return nullptr;
        f->kind = Filter::Kind::Field;
        auto path = parseFieldReference(body.value(QLatin1String("field")), error);
        if (!path)
            return nullptr;
        f->path = *path;
        f->op = body.value(QLatin1String("op")).toString();
        if (!kFieldOps.contains(f->op)) {
            *error = QStringLiteral("unknown field operator '%1'").arg(f->op.left(100));
            return nullptr;
        }
        QString valueError;
        auto value = protocol::valueFromJson(body.value(QLatin1String("value")), &valueError);
        if (!value) {
            *error = QStringLiteral("filter value: ") + valueError;
            return nullptr;
        }
        f->value = *value;
        const bool needsList = f->op == QLatin1String("IN") || f->op == QLatin1String("NOT_IN")
                               || f->op == QLatin1String("ARRAY_CONTAINS_ANY");
        // evaluate reads the operand's array directly for these operators; another kind of value
        // must be stopped here.
        if (needsList && f->value.type != ValueType::Array) {
            *error = QStringLiteral("operator %1 needs an array value").arg(f->op);
            return nullptr;
        }
        return f;
    }
    if (key == QLatin1String("unaryFilter")) {
        if (!onlyKeys(body, {"field", "op"}, error, "unaryFilter"))
            return nullptr;
        f->kind = Filter::Kind::Unary;
        auto path = parseFieldReference(body.value(QLatin1String("field")), error);
        if (!path)
            return nullptr;
        f->path = *path;
        f->op = body.value(QLatin1String("op")).toString();
        if (!kUnaryOps.contains(f->op)) {
            *error = QStringLiteral("unknown unary operator '%1'").arg(f->op.left(100));
            return nullptr;
        }
        return f;
    }
    *error = QStringLiteral("unknown filter '%1'").arg(key.left(100));
    return nullptr;
}

std::optional<Cursor> parseCursor(const QJsonValue &json, QString *error)
{
    const QJsonObject o = json.toObject();
    if (!json.isObject() || !onlyKeys(o, {"values", "before"}, error, "cursor")) {
        // onlyKeys has already named an unknown key, and that more exact message is kept. For a
        // non-object it was not called, so the general text is filled in.
        if (error->isEmpty())
            *error = QStringLiteral("a cursor must be an object");
        return std::nullopt;
    }
    Cursor c;
    c.before = o.value(QLatin1String("before")).toBool(false);
    for (const QJsonValue &v : o.value(QLatin1String("values")).toArray()) {
        QString valueError;
        auto value = protocol::valueFromJson(v, &valueError);
        if (!value) {
            *error = QStringLiteral("cursor value: ") + valueError;
            return std::nullopt;
        }
        c.values.push_back(*value);
    }
    return c;
}

// Accepts 5, "5" and {"value": 5}. Negative numbers, fractions such as 2.5, and values above
// 2147483647 give nullopt, so the cast to int below can't overflow.
std::optional<int> parseCount(const QJsonValue &json)
{
    QJsonValue v = json;
    if (v.isObject()) // Int32Value wrapper {"value": n}
        v = v.toObject().value(QLatin1String("value"));
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().toInt(&ok);
        return ok && n >= 0 ? std::optional<int>(n) : std::nullopt;
    }
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (d < 0 || d > 2147483647.0 || std::trunc(d) != d)
        return std::nullopt;
    return int(d);
}

// Compares a candidate's order key with a cursor; the cursor may give fewer values than there are orders.
int compareToCursor(const StructuredQuery &q, const Candidate &c, const Cursor &cursor)
{
    // Only the orders the cursor has values for are compared. With orders by age and name and a
    // cursor of [5], each document of age 5 gives 0, whatever its name.
    for (size_t i = 0; i < cursor.values.size() && i < q.orderBy.size(); ++i) {
        const Order &order = q.orderBy[i];
        const auto v = fieldOf(c, order.path);
        Value cursorValue = cursor.values[i];
        if (isNamePath(order.path) && cursorValue.type == ValueType::String) {
            // A bare id names a document of the queried collection.
            const int slash = c.name.lastIndexOf(QLatin1Char('/'));
            // For a candidate named "x/c/a1" the cursor text "b" becomes "x/c/b". As a Reference
            // it ranks with the candidate's name; left a String, it would sort before every name.
            cursorValue.type = ValueType::Reference;
            cursorValue.text = c.name.left(slash + 1) + cursorValue.text;
        }
        int r = v ? compare(*v, cursorValue) : -1;
        // Flipped so that a negative result always means earlier in the query's output, whichever
        // the direction.
        if (order.descending)
            r = -r;
        if (r)
            return r;
    }
    return 0;
}

} // namespace

// run relies on the second check here: it dereferences the order fields while sorting without
// testing them again.
bool StructuredQuery::matches(const Candidate &candidate) const
{
    if (where && !evaluate(*where, candidate))
        return false;
    // Documents without a field they are ordered by are left out.
    for (const Order &o : orderBy)
        if (!isNamePath(o.path) && !fieldpath::lookup(*candidate.fields, o.path))
            return false;
    return true;
}

// Returns indexes into candidates, in result order, so they hold only as long as the caller keeps
// that list unchanged.
std::vector<size_t> StructuredQuery::run(const std::vector<Candidate> &candidates) const
{
    std::vector<size_t> kept;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (matches(candidates[i]))
            kept.push_back(i);
    std::stable_sort(kept.begin(), kept.end(), [&](size_t a, size_t b) {
        // The first order that tells the two apart decides; later ones only break ties.
        for (const Order &o : orderBy) {
            const auto x = fieldOf(candidates[a], o.path);
            const auto y = fieldOf(candidates[b], o.path);
            // Both values exist: matches dropped candidates without an order field, and the name
            // is available for each candidate.
            int r = compare(*x, *y);
            if (o.descending)
                r = -r;
            if (r)
                return r < 0;
        }
        return false;
    });
    std::vector<size_t> out;
    int skipped = 0;
    for (size_t index : kept) {
        const Candidate &c = candidates[index];
        if (startAt) {
            const int r = compareToCursor(*this, c, *startAt);
            // "before" puts the cursor just ahead of equal documents, otherwise it lies just
            // behind them. For ascending values 1 to 5, a start cursor of 3 begins at 3 with
            // "before" and at 4 without it.
            if (r < 0 || (r == 0 && !startAt->before))
                continue;
        }
        if (endAt) {
            const int r = compareToCursor(*this, c, *endAt);
            // The same position rule gives the opposite effect at the end: an end cursor of 4
            // stops after 3 with "before" and after 4 without it.
            if (r > 0 || (r == 0 && endAt->before))
                continue;
        }
        // Only documents inside the cursors count towards the offset, and skipped ones don't use
        // up the limit.
        if (skipped < offset) {
            ++skipped;
            continue;
        }
        // Tested before adding, so a limit of 0 gives an empty result. No limit at all returns
        // everything that is left.
        if (limit && int(out.size()) >= *limit)
            break;
        out.push_back(index);
    }
    return out;
}

// Returns nullopt with a message in error at the first problem. error is written without a check,
// so it must not be null.
std::optional<StructuredQuery> parse(const QJsonObject &json, QString *error)
{
    StructuredQuery q;
    if (!onlyKeys(json, {"from", "where", "orderBy", "startAt", "endAt", "offset", "limit", "select"}, error,
                  "structuredQuery"))
        return std::nullopt;
    const QJsonArray from = json.value(QLatin1String("from")).toArray();
    // A missing or non-array "from" reads as an empty array and is refused here as well.
    if (from.size() != 1 || !from.at(0).isObject()) {
        *error = QStringLiteral("a query reads from exactly one collection");
        return std::nullopt;
    }
    const QJsonObject selector = from.at(0).toObject();
    if (!onlyKeys(selector, {"collectionId", "allDescendants"}, error, "from"))
        return std::nullopt;
    q.collectionId = selector.value(QLatin1String("collectionId")).toString();
    q.allDescendants = selector.value(QLatin1String("allDescendants")).toBool(false);
    if (q.collectionId.isEmpty() || q.collectionId.contains(QLatin1Char('/'))) {
        *error = QStringLiteral("from needs a collectionId");
        return std::nullopt;
    }
    if (json.contains(QLatin1String("where"))) {
        q.where = parseFilter(json.value(QLatin1String("where")), error, 0);
        if (!q.where)
            return std::nullopt;
    }
    bool nameOrdered = false;
    const QJsonValue orderBy = json.value(QLatin1String("orderBy"));
    if (!orderBy.isUndefined() && !orderBy.isArray()) {
        *error = QStringLiteral("orderBy must be a list");
        return std::nullopt;
    }
    for (const QJsonValue &v : orderBy.toArray()) {
        const QJsonObject o = v.toObject();
        // An entry that is not an object reads as an empty one. It passes this check and is then
        // refused for its missing field reference.
        if (!onlyKeys(o, {"field", "direction"}, error, "orderBy"))
            return std::nullopt;
        auto path = parseFieldReference(o.value(QLatin1String("field")), error);
        if (!path)
            return std::nullopt;
        const QString direction = o.value(QLatin1String("direction")).toString(QStringLiteral("ASCENDING"));
        // DIRECTION_UNSPECIFIED is accepted and sorts ascending, like a missing direction.
        if (direction != QLatin1String("ASCENDING") && direction != QLatin1String("DESCENDING")
            && direction != QLatin1String("DIRECTION_UNSPECIFIED")) {
            *error = QStringLiteral("unknown direction '%1'").arg(direction.left(100));
            return std::nullopt;
        }
        q.orderBy.push_back(Order{*path, direction == QLatin1String("DESCENDING")});
        nameOrdered = nameOrdered || isNamePath(*path);
    }
    // Ordering by age DESCENDING adds the name DESCENDING; without any orderBy the name is added
    // ascending. Documents with different names therefore never tie, and a cursor that also gives
    // the name can point between two of equal age.
    if (!nameOrdered) // ties are broken by name, in the direction of the last order
        q.orderBy.push_back(Order{{QStringLiteral("__name__")}, !q.orderBy.empty() && q.orderBy.back().descending});
    for (const char *key : {"startAt", "endAt"}) {
        if (!json.contains(QLatin1String(key)))
            continue;
        auto cursor = parseCursor(json.value(QLatin1String(key)), error);
        if (!cursor)
            return std::nullopt;
        (QLatin1String(key) == QLatin1String("startAt") ? q.startAt : q.endAt) = *cursor;
    }
    if (json.contains(QLatin1String("offset"))) {
        const auto n = parseCount(json.value(QLatin1String("offset")));
        if (!n) {
            *error = QStringLiteral("offset must be a non-negative integer");
            return std::nullopt;
        }
        q.offset = *n;
    }
    if (json.contains(QLatin1String("limit"))) {
        const auto n = parseCount(json.value(QLatin1String("limit")));
        if (!n) {
            *error = QStringLiteral("limit must be a non-negative integer");
            return std::nullopt;
        }
        q.limit = *n;
    }
    if (json.contains(QLatin1String("select"))) {
        const QJsonObject select = json.value(QLatin1String("select")).toObject();
        if (!onlyKeys(select, {"fields"}, error, "select"))
            return std::nullopt;
        std::vector<QStringList> paths;
        for (const QJsonValue &v : select.value(QLatin1String("fields")).toArray()) {
            auto path = parseFieldReference(v, error);
            if (!path)
                return std::nullopt;
            // The name is not a stored field, so it is dropped from the paths; a select of only
            // "__name__" leaves the list empty.
            if (!isNamePath(*path))
                paths.push_back(*path);
        }
        q.select = paths;
    }
    return q;
}

} // namespace query
