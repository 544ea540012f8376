/*
 * Answers REST requests under /v1/projects/{project}/databases/{database}/documents by turning
 * them into store reads or lists of WriteOp and building the JSON replies. install() binds the
 * routes; answer() checks project and database, passes the rest of the path to a router or
 * handler, and turns the returned Handled into a 200 or an HTTP error. Handlers do not touch the
 * response: they return a Reply, or leave early with an error through TAKE_OR_RETURN. Document
 * reads pass hiddenFromReads to the store queries, and documentJson renders what they find. Write
 * handlers ask adminRefusal first, then make one applyWrites call.
 */
#include "Documents.h"

#include "Http.h"
#include "core/Crypto.h"
#include "core/DocPath.h"
#include "core/DocumentQueries.h"
#include "core/DocumentWrites.h"
#include "core/Jwt.h"
#include "generate/Provider.h"
#include "protocol/Extensions.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace documents {

using protocol::CallableError;
using protocol::failed;
using protocol::invalidArgument;
using protocol::StatusCode;
using store::StoredDocument;

namespace {

// Used when pageSize is absent or 0. Page sizes above kMaxPageSize are cut down to it, whereas
// requests over kMaxBatch or kMaxWrites are refused whole.
constexpr int kDefaultPageSize = 300;
constexpr int kMaxPageSize = 1000;
constexpr int kMaxBatch = 1000;
constexpr int kMaxWrites = 500;

// A handler's answer: 200 with this JSON, or the error. Reads have their media references resolved.
struct Reply {
    QByteArray json;
    // Set to false by handlers whose answer carries no document fields (delete, aggregation,
    // commit), which skips the pass over the JSON text in answer().
    bool resolveMedia = true;
};
using Handled = Outcome<Reply>;

// The parameter may be repeated, one path each: "mask.fieldPaths=a&mask.fieldPaths=b" gives the
// list a, b. When it is absent, parseFieldMask gets an empty list.
Outcome<FieldMask> maskParam(const httplib::Request &req, const char *name)
{
    QStringList paths;
    const size_t count = req.get_param_value_count(name);
    for (size_t i = 0; i < count; ++i)
        paths.append(QString::fromStdString(req.get_param_value(name, i)));
    return parseFieldMask(paths);
}

// Has three good results: absent gives an empty optional, which callers store as "no
// precondition", and otherwise true or false. Other spellings such as "1", "TRUE" or an empty
// value are refused, not read as false.
Outcome<std::optional<bool>> boolParam(const httplib::Request &req, const char *name)
{
    if (!req.has_param(name))
        return std::optional<bool>();
    const std::string v = req.get_param_value(name);
    if (v == "true")
        return std::optional<bool>(true);
    if (v == "false")
        return std::optional<bool>(false);
    return invalidArgument(QStringLiteral("%1 must be true or false").arg(QLatin1String(name)));
}

Outcome<QJsonObject> jsonBody(const httplib::Request &req)
{
    QString reason;
    auto json = http::jsonObject(http::body(req), &reason);
    if (!json)
        return invalidArgument(reason);
    // The explicit move is needed because *json is an lvalue; without it the object would be
    // copied into the outcome.
    return std::move(*json);
}

// "config/app" as served: no face swap switch turned on when the running provider cannot swap faces, and the
// extensions of "generate" this server has (all of them), unless the stored document lists them itself (a
// deployment whose functions run elsewhere lists what those offer). Parsed once for both.
StoredDocument asServed(const StoredDocument &d)
{
    // Every rendered document passes through here, so the common case returns before any JSON is
    // parsed.
    if (d.parent != QLatin1String("config") || d.id != QLatin1String("app"))
        return d;
    const bool canSwapFaces = generate::selectedCapabilities().can(generate::JobKind::FaceSwap);
    QJsonObject fields = QJsonDocument::fromJson(d.fields).object();
    const bool declares = fields.contains(protocol::extensions::kConfigField);
    // Nothing has to change, so the stored field text goes out as it is, without being serialised
    // again.
    if (canSwapFaces && declares)
        return d;
    // insert() replaces a stored value, so a true in the store is served as false, and a missing
    // switch is added as false.
    if (!canSwapFaces)
        fields.insert(QStringLiteral("faceSwapEnabled"), QJsonObject{{QStringLiteral("booleanValue"), false}});
    if (!declares) {
        QJsonArray names;
        for (const QString &name : protocol::extensions::all())
            names.append(QJsonObject{{QStringLiteral("stringValue"), name}});
        fields.insert(protocol::extensions::kConfigField,
                      QJsonObject{{QStringLiteral("arrayValue"), QJsonObject{{QStringLiteral("values"), names}}}});
    }
    // Works on a copy: the store keeps its own values. The reply to a write of config/app is
    // rendered this way too, so it can differ from what was just written.
    StoredDocument served = d;
    served.fields = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    return served;
}

// One document as JSON text, splicing the stored field text unless a projection applies.
Outcome<QByteArray> documentJson(const Context &ctx, const StoredDocument &stored, const FieldMask *mask = nullptr)
{
    // Comes before the projection, so that a mask naming one of the adapted fields selects the
    // served value and not the stored one.
    const StoredDocument d = asServed(stored);
    auto fields = projectedFields(d, mask);
    if (const auto *error = failed(fields))
        return *error;
    QByteArray out;
    // Room for the name, both timestamps and the punctuation, to avoid regrowing the buffer. It is
    // an estimate, not a limit.
    out.reserve(d.fields.size() + 200);
    out += "{\"name\":";
    out += http::jsonString(docpath::fullName(ctx.settings.project, d.parent, d.id));
    out += ",\"fields\":";
    // Already JSON text, so it is appended without quoting, unlike the name above, which
    // jsonString has to turn into a JSON string.
    out += std::get<QByteArray>(fields);
    out += ",\"createTime\":\"" + protocol::formatTimestamp(d.createMicros).toLatin1() + "\"";
    out += ",\"updateTime\":\"" + protocol::formatTimestamp(d.updateMicros).toLatin1() + "\"}";
    return out;
}

// Gives a bare member without braces, for callers to paste into an object they are building as
// text. Callers take it once per reply, so that its entries all carry the same time.
QByteArray readTimeJson()
{
    return "\"readTime\":\"" + protocol::formatTimestamp(store::nowMicros()).toLatin1() + "\"";
}

// Writes need the admin token. A bearer that is neither the admin token nor a valid ID token is
// unauthenticated; a signed-in user (or nobody) lacks the permission.
std::optional<CallableError> adminRefusal(const Context &ctx, const httplib::Request &req)
{
    // An empty result means the caller may go on; a value is the error to send.
    if (http::isAdmin(ctx, req))
        return std::nullopt;
    const auto token = http::bearerToken(req);
    // Only a bearer that was sent and fails verification gets Unauthenticated. With no bearer the
    // test is skipped and the refusal below applies.
    if (token && !jwt::verifyIdToken(*token, ctx.settings.project, ctx.secrets.jwtSecret, http::nowSeconds()))
        return CallableError{StatusCode::Unauthenticated, QStringLiteral("Request had invalid authentication credentials.")};
    return CallableError{StatusCode::PermissionDenied, QStringLiteral("Missing or insufficient permissions.")};
}

// Gets paths in two forms: with a leading slash, as the route patterns capture them, and without
// one, as createDocument joins them. The reason from docpath::split becomes the client's error
// message.
Outcome<QStringList> checkedSegments(const QString &path)
{
    QString reason;
    auto segments = docpath::split(path, &reason);
    if (!segments)
        return invalidArgument(reason);
    return std::move(*segments);
}

// Refuses paths that do not name a document, such as a collection. The path is echoed in the
// message, cut to 200 characters so that a long request does not produce an equally long error.
Outcome<docpath::Location> documentLocation(const QStringList &segments)
{
    auto location = docpath::document(segments);
    if (!location)
        return invalidArgument(
            QStringLiteral("'%1' is not a document path").arg(segments.join(QLatin1Char('/')).left(200)));
    return std::move(*location);
}

// Unwraps an outcome into `target`, or returns its error from the handler.
#define TAKE_OR_RETURN(target, expression)                                                                        \
    auto target##Outcome = (expression);                                                                          \
    if (const auto *target##Error = failed(target##Outcome))                                                      \
        return *target##Error;                                                                                    \
    auto target = std::get<0>(std::move(target##Outcome))

} // namespace

// The filter handed to readDocument, listPage and runStructuredQuery. Because single reads, lists,
// queries and counts share it, a template cannot be missing from a list and yet be found by name.
bool hiddenFromReads(const StoredDocument &d)
{
    // The whole parent path is compared, so documents in collections nested below a template are
    // not filtered.
    if (d.parent != QLatin1String("templates"))
        return false;
    // A template the running provider cannot honour is not offered: its job kind, and what "needs" names.
    const generate::Capabilities &capabilities = generate::selectedCapabilities();
    // A cheap search of the raw text that saves parsing in the usual case. A match on "needs"
    // elsewhere in the text, say in a nested map, costs only the parse below, which then looks at
    // the real field.
    if (!d.fields.contains("\"needs\"") && capabilities.can(generate::JobKind::Text)
        && capabilities.can(generate::JobKind::Restyle) && capabilities.can(generate::JobKind::Upscale))
        return false; // every template kind is made: no need to read the fields
    const QJsonObject fields = QJsonDocument::fromJson(d.fields).object();
    // Unwraps the typed form: {"kind":{"stringValue":"upscale"}} gives "upscale". A missing field
    // or one of another type gives an empty string.
    auto text = [&](const char *name) {
        return fields.value(QLatin1String(name)).toObject().value(QLatin1String("stringValue")).toString();
    };
    const QJsonValue inputs = fields.value(QLatin1String("inputs"));
    // A template without "inputs" counts as taking one. If the field is there, its list is
    // counted, so {"arrayValue":{"values":[a,b]}} gives 2, and an empty list or a value that is
    // not a list gives 0.
    const int inputCount = inputs.isUndefined()
                               ? 1
                               : int(inputs.toObject().value(QLatin1String("arrayValue")).toObject().value(QLatin1String("values")).toArray().size());
    const auto kind = generate::templateJobKind(text("kind") == QLatin1String("upscale"), inputCount);
    return !generate::templateOffered(text("needs"), kind, capabilities);
}

namespace {

// ---- handlers ----

Handled getDocument(Context &ctx, const httplib::Request &req, const QStringList &segments)
{
    TAKE_OR_RETURN(location, documentLocation(segments));
    TAKE_OR_RETURN(mask, maskParam(req, "mask.fieldPaths"));
    // A hidden template comes back empty like an absent document, so both get the same NotFound
    // answer.
    const auto d = readDocument(ctx.store, location, hiddenFromReads);
    if (!d)
        return CallableError{StatusCode::NotFound,
                             QStringLiteral("Document \"%1\" not found.")
                                 .arg(docpath::fullName(ctx.settings.project, location.parent, location.id))};
    TAKE_OR_RETURN(json, documentJson(ctx, *d, &mask));
    return Reply{json};
}

Handled listDocuments(Context &ctx, const httplib::Request &req, const QStringList &segments)
{
    const QString parent = segments.join(QLatin1Char('/'));
    int pageSize = kDefaultPageSize;
    if (req.has_param("pageSize")) {
        bool ok = false;
        pageSize = QString::fromStdString(req.get_param_value("pageSize")).toInt(&ok);
        // Traced: 0 becomes 300, 5000 becomes 1000, 50 stays; "-1", "abc" and an empty value are
        // refused.
        if (!ok || pageSize < 0)
            return invalidArgument(QStringLiteral("pageSize must be a non-negative integer"));
        if (pageSize == 0)
            pageSize = kDefaultPageSize;
        pageSize = std::min(pageSize, kMaxPageSize);
    }
    QString after;
    // An empty pageToken means the first page, the same as none at all.
    if (req.has_param("pageToken") && !req.get_param_value("pageToken").empty()) {
        QByteArray decoded;
        // The token is base64url of "id:" and the id to continue after: "aWQ6YWJj" decodes to
        // "id:abc", so the page starts after abc. The prefix rejects text that decodes but did not
        // come from a list reply. The format must match the one written at the end of this
        // function.
        if (!crypto::fromBase64Url(QByteArray::fromStdString(req.get_param_value("pageToken")), &decoded)
            || !decoded.startsWith("id:"))
            return invalidArgument(QStringLiteral("invalid pageToken"));
        after = QString::fromUtf8(decoded.mid(3));
    }
    if (req.has_param("orderBy")) {
        const QString order = QString::fromStdString(req.get_param_value("orderBy")).trimmed();
        // Paging continues after a document id, so the only order accepted is the ascending one by
        // name that the token can resume.
        if (order != QLatin1String("__name__") && order != QLatin1String("__name__ asc"))
            return invalidArgument(QStringLiteral("lists are ordered by __name__ only"));
    }
    TAKE_OR_RETURN(mask, maskParam(req, "mask.fieldPaths"));
    const Page page = listPage(ctx.store, parent, after, pageSize, hiddenFromReads);
    // Only an empty page with nothing after it is answered with {}. An empty page that has
    // nextAfter still sends its token, so the client carries on instead of taking the list as
    // finished.
    if (page.documents.empty() && !page.nextAfter)
        return Reply{"{}"};
    QByteArray out = "{\"documents\":[";
    for (size_t i = 0; i < page.documents.size(); ++i) {
        if (i)
            out += ',';
        // An error here drops the text built so far; the client gets either the complete page or
        // an error.
        TAKE_OR_RETURN(json, documentJson(ctx, page.documents[i], &mask));
        out += json;
    }
    out += ']';
    if (page.nextAfter)
        out += ",\"nextPageToken\":\"" + crypto::base64Url("id:" + page.nextAfter->toUtf8()) + "\"";
    out += '}';
    return Reply{out};
}

Handled patchDocument(Context &ctx, const httplib::Request &req, const QStringList &segments)
{
    if (auto refusal = adminRefusal(ctx, req))
        return *refusal;
    WriteOp op;
    TAKE_OR_RETURN(location, documentLocation(segments));
    op.location = location;
    TAKE_OR_RETURN(json, jsonBody(req));
    QString reason;
    auto document = protocol::documentFromJson(json, &reason);
    if (!document)
        return invalidArgument(reason);
    const QString name = docpath::fullName(ctx.settings.project, op.location.parent, op.location.id);
    // The name in the body is optional, but one that is sent must agree with the URL, which alone
    // decides where the write goes.
    if (!document->name.isEmpty() && document->name != name)
        return invalidArgument(QStringLiteral("the document's name does not match its path"));
    op.fields = std::move(document->fields);
    // This mask concerns what is written; "mask.fieldPaths" further down only selects the fields
    // shown in the reply.
    if (req.has_param("updateMask.fieldPaths")) {
        TAKE_OR_RETURN(updateMask, maskParam(req, "updateMask.fieldPaths"));
        op.mask = std::move(updateMask);
    }
    TAKE_OR_RETURN(exists, boolParam(req, "currentDocument.exists"));
    op.exists = exists;
    if (req.has_param("currentDocument.updateTime")) {
        const auto t = protocol::parseTimestamp(http::param(req, "currentDocument.updateTime"));
        if (!t)
            return invalidArgument(QStringLiteral("currentDocument.updateTime is not a timestamp"));
        op.updateTime = *t;
    }
    // Parsed before applyWrites, so that a malformed mask is refused while nothing has been stored
    // yet.
    TAKE_OR_RETURN(mask, maskParam(req, "mask.fieldPaths"));
    TAKE_OR_RETURN(committed, applyWrites(ctx.store, ctx.settings.project, {op}));
    // One op was passed in, so the first written document is the one this request changed.
    TAKE_OR_RETURN(out, documentJson(ctx, committed.written.front(), &mask));
    return Reply{out};
}

// The removal is a WriteOp with remove set, so it takes the same applyWrites route as patches and
// commits. The outcome is used only for its error.
Handled deleteDocument(Context &ctx, const httplib::Request &req, const QStringList &segments)
{
    if (auto refusal = adminRefusal(ctx, req))
        return *refusal;
    WriteOp op;
    op.remove = true;
    TAKE_OR_RETURN(location, documentLocation(segments));
    op.location = location;
    TAKE_OR_RETURN(exists, boolParam(req, "currentDocument.exists"));
    op.exists = exists;
    TAKE_OR_RETURN(committed, applyWrites(ctx.store, ctx.settings.project, {op}));
    return Reply{"{}", false};
}

Handled createDocument(Context &ctx, const httplib::Request &req, const QStringList &segments)
{
    if (auto refusal = adminRefusal(ctx, req))
        return *refusal;
    TAKE_OR_RETURN(json, jsonBody(req));
    QString reason;
    auto document = protocol::documentFromJson(json, &reason);
    if (!document)
        return invalidArgument(reason);
    // A missing or empty documentId gets a random id of length 20.
    QString id = http::param(req, "documentId");
    if (id.isEmpty())
        id = crypto::randomId(20);
    // The id is joined to the collection path and the whole is split again, so an id chosen by the
    // client passes the same checks as one in a URL.
    TAKE_OR_RETURN(idSegments, checkedSegments(segments.join(QLatin1Char('/')) + QLatin1Char('/') + id));
    WriteOp op;
    TAKE_OR_RETURN(location, documentLocation(idSegments));
    op.location = location;
    op.fields = std::move(document->fields);
    // The precondition that makes this a create: an id already in use is refused instead of
    // overwritten.
    op.exists = false;
    TAKE_OR_RETURN(committed, applyWrites(ctx.store, ctx.settings.project, {op}));
    TAKE_OR_RETURN(out, documentJson(ctx, committed.written.front()));
    return Reply{out};
}

Handled batchGet(Context &ctx, const httplib::Request &req)
{
    TAKE_OR_RETURN(json, jsonBody(req));
    // Unknown options are refused and not ignored, since the client would otherwise take the
    // answer for one that honoured them.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != QLatin1String("documents") && it.key() != QLatin1String("mask"))
            return invalidArgument(QStringLiteral("unsupported batchGet option '%1'").arg(it.key().left(100)));
    const QJsonValue names = json.value(QLatin1String("documents"));
    if (!names.isArray())
        return invalidArgument(QStringLiteral("documents must be a list of names"));
    if (names.toArray().size() > kMaxBatch)
        return invalidArgument(QStringLiteral("at most %1 documents a request").arg(kMaxBatch));
    TAKE_OR_RETURN(mask, parseFieldMask(json.value(QLatin1String("mask"))));
    // Keeps each name as the client sent it beside its parsed location, because a missing document
    // is reported under that name.
    std::vector<std::pair<QString, docpath::Location>> locations;
    QString reason;
    // All names are parsed before the first read, so one bad name refuses the whole request. Order
    // and duplicates are kept: each name gets its own entry in the reply.
    for (const QJsonValue &name : names.toArray()) {
        auto location = docpath::fromFullName(ctx.settings.project, name.toString(), &reason);
        // toString() turns a number or null into an empty string, so the type is tested separately
        // to give a message that fits.
        if (!name.isString() || !location)
            return invalidArgument(name.isString() ? reason : QStringLiteral("document names must be text"));
        locations.emplace_back(name.toString(), *location);
    }
    const QByteArray readTime = readTimeJson();
    QByteArray out = "[";
    for (size_t i = 0; i < locations.size(); ++i) {
        if (i)
            out += ',';
        if (const auto d = readDocument(ctx.store, locations[i].second, hiddenFromReads)) {
            TAKE_OR_RETURN(found, documentJson(ctx, *d, &mask));
            out += "{\"found\":" + found + "," + readTime + "}";
        } else {
            out += "{\"missing\":" + http::jsonString(locations[i].first) + "," + readTime + "}";
        }
    }
    out += ']';
    return Reply{out};
}

// Returns an empty string for the database root. An odd path such as "templates" names a
// collection and is refused; the collection to search is part of the query itself.
Outcome<QString> queryParent(const QStringList &segments)
{
    if (!segments.isEmpty() && !docpath::document(segments))
        return invalidArgument(QStringLiteral("a query's parent must be the database root or a document"));
    return segments.join(QLatin1Char('/'));
}

Handled runQuery(Context &ctx, const httplib::Request &req, const QStringList &segments)
{
    TAKE_OR_RETURN(parentPath, queryParent(segments));
    TAKE_OR_RETURN(json, jsonBody(req));
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != QLatin1String("structuredQuery"))
            return invalidArgument(QStringLiteral("unsupported runQuery option '%1'").arg(it.key().left(100)));
    TAKE_OR_RETURN(result, runStructuredQuery(ctx.store, ctx.settings.project, parentPath,
                                              json.value(QLatin1String("structuredQuery")), hiddenFromReads));
    const QByteArray readTime = readTimeJson();
    // A query without matches still answers with one element that holds only the read time, not
    // with an empty list.
    if (result.matches.empty())
        return Reply{"[{" + readTime + "}]"};
    // Null means the query selects no particular fields and documents go out whole. The pointer
    // refers into result, which must stay alive through the loop.
    const FieldMask *select = result.query.select ? &*result.query.select : nullptr;
    QByteArray out = "[";
    for (size_t i = 0; i < result.matches.size(); ++i) {
        if (i)
            out += ',';
        // matches holds indexes into loaded, so the order of the answer is that of matches.
        TAKE_OR_RETURN(document, documentJson(ctx, result.loaded[result.matches[i]].stored, select));
        out += "{\"document\":" + document + "," + readTime + "}";
    }
    out += ']';
    return Reply{out};
}

Handled runAggregationQuery(Context &ctx, const httplib::Request &req, const QStringList &segments)
{
    TAKE_OR_RETURN(parentPath, queryParent(segments));
    TAKE_OR_RETURN(json, jsonBody(req));
    const QJsonObject aggregation = json.value(QLatin1String("structuredAggregationQuery")).toObject();
    // Exactly one key, together with a non-empty aggregation, proves that the key is the expected
    // one. This also refuses extra options without a loop like the one in runQuery.
    if (json.size() != 1 || aggregation.isEmpty())
        return invalidArgument(QStringLiteral("runAggregationQuery takes one structuredAggregationQuery"));
    TAKE_OR_RETURN(result, runStructuredQuery(ctx.store, ctx.settings.project, parentPath,
                                              aggregation.value(QLatin1String("structuredQuery")), hiddenFromReads));
    // Counts the matches left after hiddenFromReads, so the number agrees with what runQuery
    // returns for the same query.
    TAKE_OR_RETURN(fields, countAggregations(aggregation.value(QLatin1String("aggregations")).toArray(),
                                             qint64(result.matches.size())));
    QJsonObject answer{{QStringLiteral("result"), QJsonObject{{QStringLiteral("aggregateFields"), fields}}},
                       {QStringLiteral("readTime"), protocol::formatTimestamp(store::nowMicros())}};
    return Reply{QJsonDocument(QJsonArray{answer}).toJson(QJsonDocument::Compact), false};
}

Handled commit(Context &ctx, const httplib::Request &req)
{
    if (auto refusal = adminRefusal(ctx, req))
        return *refusal;
    TAKE_OR_RETURN(json, jsonBody(req));
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != QLatin1String("writes"))
            return invalidArgument(QStringLiteral("unsupported commit option '%1'").arg(it.key().left(100)));
    const QJsonValue writes = json.value(QLatin1String("writes"));
    // Leaving out "writes" is an empty commit, while null or another type is refused. The
    // toArray() calls below give an empty list for the absent case.
    if (!writes.isArray() && !writes.isUndefined())
        return invalidArgument(QStringLiteral("writes must be a list"));
    if (writes.toArray().size() > kMaxWrites)
        return invalidArgument(QStringLiteral("at most %1 writes a commit").arg(kMaxWrites));
    // Every write is parsed before any is applied, so a malformed one late in the list refuses the
    // commit with the store unchanged.
    std::vector<WriteOp> ops;
    for (const QJsonValue &w : writes.toArray()) {
        TAKE_OR_RETURN(op, parseWrite(ctx.settings.project, w));
        ops.push_back(std::move(op));
    }
    // The list goes down in a single call, not one call per write, so that the commit succeeds or
    // fails as a unit and has one commit time.
    TAKE_OR_RETURN(committed, applyWrites(ctx.store, ctx.settings.project, ops));
    const QString time = protocol::formatTimestamp(committed.commitTime);
    QJsonArray results;
    // One result per write, in request order, all with the commit time: three writes give three
    // equal entries.
    for (size_t i = 0; i < ops.size(); ++i)
        results.append(QJsonObject{{QStringLiteral("updateTime"), time}});
    const QJsonObject answer{{QStringLiteral("writeResults"), results}, {QStringLiteral("commitTime"), time}};
    return Reply{QJsonDocument(answer).toJson(QJsonDocument::Compact), false};
}

#undef TAKE_OR_RETURN

// The verb of ".../documents[/path]:verb" follows the last colon of the last segment.
Handled routePost(Context &ctx, const httplib::Request &req, const QString &rest)
{
    // The search for the colon starts after the last slash, so colons in earlier segments stay in
    // the path. "/templates/a:runQuery" has its last slash at 10 and the colon at 12, giving
    // "/templates/a" and "runQuery". For ":commit" there is no slash, the search starts at 0, and
    // the path is empty.
    const int lastSlash = rest.lastIndexOf(QLatin1Char('/'));
    const int colon = rest.indexOf(QLatin1Char(':'), lastSlash + 1);
    const QString path = colon >= 0 ? rest.left(colon) : rest;
    const QString verb = colon >= 0 ? rest.mid(colon + 1) : QString();
    const auto checked = checkedSegments(path);
    if (const auto *error = failed(checked))
        return *error;
    const QStringList &segments = std::get<QStringList>(checked);
    if (verb.isEmpty()) {
        // Paths alternate collection and document, so an odd count names a collection: "templates"
        // is 1, "templates/a/items" is 3.
        if (segments.size() % 2 == 1)
            return createDocument(ctx, req, segments);
        return invalidArgument(QStringLiteral("POST needs a collection path or an operation"));
    }
    if (verb == QLatin1String("runQuery"))
        return runQuery(ctx, req, segments);
    if (verb == QLatin1String("runAggregationQuery"))
        return runAggregationQuery(ctx, req, segments);
    // The operations below work on the whole database, so a path before them is refused. The two
    // queries are matched earlier because they accept a parent document.
    if (!segments.isEmpty())
        return invalidArgument(QStringLiteral("unknown operation '%1' on a path").arg(verb.left(100)));
    if (verb == QLatin1String("batchGet"))
        return batchGet(ctx, req);
    if (verb == QLatin1String("commit"))
        return commit(ctx, req);
    return invalidArgument(QStringLiteral("unknown operation '%1'").arg(verb.left(100)));
}

Handled routeGet(Context &ctx, const httplib::Request &req, const QStringList &segments)
{
    // Must come before the parity test: zero segments is an even count and would be sent to
    // getDocument.
    if (segments.isEmpty())
        return invalidArgument(QStringLiteral("a collection or document path is needed"));
    if (segments.size() % 2 == 0)
        return getDocument(ctx, req, segments);
    return listDocuments(ctx, req, segments);
}

using SegmentHandler = Handled (*)(Context &, const httplib::Request &, const QStringList &);

// Checks the request's project and database, runs the handler, and sends its answer or error.
template <typename Fn>
void answer(Context &ctx, const httplib::Request &req, httplib::Response &res, Fn &&fn)
{
    // The groups of the route pattern: project, database, and the rest with its leading slash or
    // colon. The rest is an empty string when the URL ends at "documents".
    const QString project = QString::fromStdString(req.matches[1]);
    const QString database = QString::fromStdString(req.matches[2]);
    Handled handled;
    if (project != ctx.settings.project)
        handled = CallableError{StatusCode::NotFound, QStringLiteral("Project '%1' not found.").arg(project.left(100))};
    else if (database != QLatin1String("(default)"))
        handled = CallableError{StatusCode::NotFound, QStringLiteral("Database '%1' not found.").arg(database.left(100))};
    else
        handled = fn(QString::fromStdString(req.matches[3]));
    if (const auto *error = failed(handled))
        return http::sendError(res, *error);
    const Reply &reply = std::get<Reply>(handled);
    // Media references are replaced in the finished text, here for all handlers, because the base
    // URL depends on the request.
    http::sendJson(res, 200, reply.resolveMedia ? http::resolveMedia(reply.json, http::publicBaseUrl(ctx, req)) : reply.json);
}

// For the verbs that take a checked path.
void answerOnPath(Context &ctx, const httplib::Request &req, httplib::Response &res, SegmentHandler handler)
{
    // The path is split only once project and database have matched, so a wrong project is
    // reported ahead of a bad path. The lambda runs within this call, which makes capturing by
    // reference sound.
    answer(ctx, req, res, [&](const QString &rest) -> Handled {
        const auto segments = checkedSegments(rest);
        if (const auto *error = failed(segments))
            return *error;
        return handler(ctx, req, std::get<QStringList>(segments));
    });
}

} // namespace

void install(web::Router &server, Context &ctx)
{
    static const std::string pattern = R"(/v1/projects/([^/]+)/databases/([^/]+)/documents(/.*)?)";
    // Differs from the pattern above in letting a colon follow "documents" directly, as in
    // "documents:commit" or "documents:batchGet".
    static const std::string postPattern = R"(/v1/projects/([^/]+)/databases/([^/]+)/documents([/:].*)?)";

    // The routes keep a reference to ctx, so the Context has to outlive the server's last request.
    server.Get(pattern, [&ctx](const httplib::Request &req, httplib::Response &res) {
        answerOnPath(ctx, req, res, routeGet);
    });
    server.Patch(pattern, [&ctx](const httplib::Request &req, httplib::Response &res) {
        answerOnPath(ctx, req, res, patchDocument);
    });
    server.Delete(pattern, [&ctx](const httplib::Request &req, httplib::Response &res) {
        answerOnPath(ctx, req, res, deleteDocument);
    });
    server.Post(postPattern, [&ctx](const httplib::Request &req, httplib::Response &res) {
        answer(ctx, req, res, [&](const QString &rest) { return routePost(ctx, req, rest); });
    });
}

} // namespace documents
