#include "Documents.h"

#include "Http.h"
#include "core/Crypto.h"
#include "core/DocPath.h"
#include "core/FieldPath.h"
#include "core/Jwt.h"
#include "core/Query.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace documents {

using protocol::Value;
using protocol::ValueMap;
using store::StoredDocument;

namespace {

constexpr int kDefaultPageSize = 300;
constexpr int kMaxPageSize = 1000;
constexpr int kMaxBatch = 1000;
constexpr int kMaxWrites = 500;
constexpr qsizetype kMaxDocumentBytes = 1 << 20;

struct Failure {
    int http;
    QString status;
    QString message;
};

[[noreturn]] void fail(int http, const QString &status, const QString &message)
{
    throw Failure{http, status, message};
}

[[noreturn]] void invalid(const QString &message)
{
    fail(400, QStringLiteral("INVALID_ARGUMENT"), message);
}

QByteArray encodeFields(const ValueMap &fields)
{
    return QJsonDocument(protocol::fieldsToJson(fields)).toJson(QJsonDocument::Compact);
}

ValueMap decodeFields(const QByteArray &stored)
{
    // Stored text was written by encodeFields; a failure here means the file was edited by hand.
    auto fields = protocol::fieldsFromJson(QJsonDocument::fromJson(stored).object());
    if (!fields)
        fail(500, QStringLiteral("DATA_LOSS"), QStringLiteral("a stored document could not be read"));
    return *fields;
}

std::vector<QStringList> maskParam(const httplib::Request &req, const char *name)
{
    std::vector<QStringList> out;
    const size_t count = req.get_param_value_count(name);
    for (size_t i = 0; i < count; ++i) {
        const QString text = QString::fromStdString(req.get_param_value(name, i));
        auto path = fieldpath::parse(text);
        if (!path)
            invalid(QStringLiteral("bad field path '%1'").arg(text.left(200)));
        out.push_back(*path);
    }
    return out;
}

// One document as JSON text, splicing the stored field text unless a projection applies.
QByteArray documentJson(const Context &ctx, const StoredDocument &d, const std::vector<QStringList> *mask = nullptr)
{
    QByteArray out;
    out.reserve(d.fields.size() + 200);
    out += "{\"name\":";
    out += http::jsonString(docpath::fullName(ctx.settings.project, d.parent, d.id));
    out += ",\"fields\":";
    if (mask && !mask->empty())
        out += encodeFields(fieldpath::project(decodeFields(d.fields), *mask));
    else
        out += d.fields;
    out += ",\"createTime\":\"" + protocol::formatTimestamp(d.createMicros).toLatin1() + "\"";
    out += ",\"updateTime\":\"" + protocol::formatTimestamp(d.updateMicros).toLatin1() + "\"}";
    return out;
}

void sendDocumentsJson(const Context &ctx, const httplib::Request &req, httplib::Response &res, const QByteArray &json)
{
    http::sendJson(res, 200, http::resolveMedia(json, http::publicBaseUrl(ctx, req)));
}

QByteArray readTimeJson()
{
    return "\"readTime\":\"" + protocol::formatTimestamp(store::nowMicros()).toLatin1() + "\"";
}

// Writes need the admin token. A bearer that is neither the admin token nor a valid ID token is
// unauthenticated; a signed-in user (or nobody) lacks the permission.
void requireAdmin(const Context &ctx, const httplib::Request &req)
{
    if (http::isAdmin(ctx, req))
        return;
    const auto token = http::bearerToken(req);
    if (token
        && !jwt::verifyIdToken(*token, ctx.settings.project, ctx.secrets.jwtSecret, http::nowSeconds()))
        fail(401, QStringLiteral("UNAUTHENTICATED"),
             QStringLiteral("Request had invalid authentication credentials."));
    fail(403, QStringLiteral("PERMISSION_DENIED"), QStringLiteral("Missing or insufficient permissions."));
}

QStringList checkedSegments(const QString &path)
{
    QString reason;
    auto segments = docpath::split(path, &reason);
    if (!segments)
        invalid(reason);
    return *segments;
}

docpath::Location documentLocation(const QStringList &segments)
{
    auto location = docpath::document(segments);
    if (!location)
        invalid(QStringLiteral("'%1' is not a document path").arg(segments.join(QLatin1Char('/')).left(200)));
    return *location;
}

struct WriteOp {
    bool remove = false;
    docpath::Location location;
    ValueMap fields;
    std::optional<std::vector<QStringList>> mask;
    std::optional<bool> exists;
    std::optional<qint64> updateTime;
};

void parsePrecondition(const QJsonValue &json, WriteOp &op)
{
    if (json.isUndefined())
        return;
    const QJsonObject o = json.toObject();
    if (!json.isObject() || o.size() != 1)
        invalid(QStringLiteral("currentDocument must have exactly one of exists, updateTime"));
    if (o.contains(QLatin1String("exists"))) {
        if (!o.value(QLatin1String("exists")).isBool())
            invalid(QStringLiteral("currentDocument.exists must be a boolean"));
        op.exists = o.value(QLatin1String("exists")).toBool();
    } else if (o.contains(QLatin1String("updateTime"))) {
        const auto t = protocol::parseTimestamp(o.value(QLatin1String("updateTime")).toString());
        if (!t)
            invalid(QStringLiteral("currentDocument.updateTime is not a timestamp"));
        op.updateTime = *t;
    } else {
        invalid(QStringLiteral("unknown precondition '%1'").arg(o.begin().key().left(100)));
    }
}

WriteOp parseWrite(const Context &ctx, const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    if (!json.isObject())
        invalid(QStringLiteral("a write must be an object"));
    WriteOp op;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key();
        if (key != QLatin1String("update") && key != QLatin1String("delete") && key != QLatin1String("updateMask")
            && key != QLatin1String("currentDocument"))
            invalid(QStringLiteral("unsupported write operation '%1'").arg(key.left(100)));
    }
    const bool hasUpdate = o.contains(QLatin1String("update")), hasDelete = o.contains(QLatin1String("delete"));
    if (hasUpdate == hasDelete)
        invalid(QStringLiteral("a write needs exactly one of update, delete"));
    QString reason;
    if (hasDelete) {
        op.remove = true;
        auto location = docpath::fromFullName(ctx.settings.project, o.value(QLatin1String("delete")).toString(), &reason);
        if (!location)
            invalid(reason);
        op.location = *location;
        if (o.contains(QLatin1String("updateMask")))
            invalid(QStringLiteral("a delete takes no updateMask"));
    } else {
        if (!o.value(QLatin1String("update")).isObject())
            invalid(QStringLiteral("update must be a document"));
        auto document = protocol::documentFromJson(o.value(QLatin1String("update")).toObject(), &reason);
        if (!document)
            invalid(reason);
        auto location = docpath::fromFullName(ctx.settings.project, document->name, &reason);
        if (!location)
            invalid(reason);
        op.location = *location;
        op.fields = std::move(document->fields);
        if (o.contains(QLatin1String("updateMask"))) {
            const QJsonObject mask = o.value(QLatin1String("updateMask")).toObject();
            std::vector<QStringList> paths;
            for (const QJsonValue &p : mask.value(QLatin1String("fieldPaths")).toArray()) {
                auto path = fieldpath::parse(p.toString());
                if (!path)
                    invalid(QStringLiteral("bad field path '%1'").arg(p.toString().left(200)));
                paths.push_back(*path);
            }
            op.mask = paths;
        }
    }
    parsePrecondition(o.value(QLatin1String("currentDocument")), op);
    return op;
}

// Applies the writes atomically; returns the commit time.
qint64 applyWrites(Context &ctx, const std::vector<WriteOp> &ops, std::vector<StoredDocument> *written = nullptr)
{
    const qint64 commitTime = store::nowMicros();
    ctx.store.write([&](store::Store::Writer &writer) {
        if (written)
            written->clear(); // a retried transaction starts over
        for (const WriteOp &op : ops) {
            const auto existing = writer.get(op.location.parent, op.location.id);
            const QString name = docpath::fullName(ctx.settings.project, op.location.parent, op.location.id);
            if (op.exists && *op.exists && !existing)
                fail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No document to update: ") + name);
            if (op.exists && !*op.exists && existing)
                fail(409, QStringLiteral("ALREADY_EXISTS"), QStringLiteral("Document already exists: ") + name);
            if (op.updateTime && (!existing || existing->updateMicros != *op.updateTime))
                fail(400, QStringLiteral("FAILED_PRECONDITION"),
                     QStringLiteral("The document's update time does not match: ") + name);
            if (op.remove) {
                writer.remove(op.location.parent, op.location.id);
                continue;
            }
            ValueMap fields;
            if (op.mask) {
                fields = existing ? decodeFields(existing->fields) : ValueMap();
                for (const QStringList &path : *op.mask) {
                    if (const Value *v = fieldpath::lookup(op.fields, path))
                        fieldpath::set(fields, path, *v);
                    else
                        fieldpath::remove(fields, path);
                }
            } else {
                fields = op.fields;
            }
            StoredDocument d{op.location.parent, op.location.id, encodeFields(fields),
                             existing ? existing->createMicros : commitTime, commitTime};
            if (d.fields.size() > kMaxDocumentBytes)
                invalid(QStringLiteral("Document exceeds the maximum size of 1 MiB: ") + name);
            writer.put(d);
            if (written)
                written->push_back(d);
        }
    });
    return commitTime;
}

std::optional<bool> boolParam(const httplib::Request &req, const char *name)
{
    if (!req.has_param(name))
        return std::nullopt;
    const std::string v = req.get_param_value(name);
    if (v == "true")
        return true;
    if (v == "false")
        return false;
    invalid(QStringLiteral("%1 must be true or false").arg(QLatin1String(name)));
}

// ---- handlers ----

void getDocument(Context &ctx, const httplib::Request &req, httplib::Response &res, const QStringList &segments)
{
    const auto location = documentLocation(segments);
    const auto mask = maskParam(req, "mask.fieldPaths");
    const auto d = ctx.store.document(location.parent, location.id);
    if (!d)
        fail(404, QStringLiteral("NOT_FOUND"),
             QStringLiteral("Document \"%1\" not found.")
                 .arg(docpath::fullName(ctx.settings.project, location.parent, location.id)));
    sendDocumentsJson(ctx, req, res, documentJson(ctx, *d, &mask));
}

void listDocuments(Context &ctx, const httplib::Request &req, httplib::Response &res, const QStringList &segments)
{
    const QString parent = segments.join(QLatin1Char('/'));
    int pageSize = kDefaultPageSize;
    if (req.has_param("pageSize")) {
        bool ok = false;
        pageSize = QString::fromStdString(req.get_param_value("pageSize")).toInt(&ok);
        if (!ok || pageSize < 0)
            invalid(QStringLiteral("pageSize must be a non-negative integer"));
        if (pageSize == 0)
            pageSize = kDefaultPageSize;
        pageSize = std::min(pageSize, kMaxPageSize);
    }
    QString after;
    if (req.has_param("pageToken") && !req.get_param_value("pageToken").empty()) {
        QByteArray decoded;
        if (!crypto::fromBase64Url(QByteArray::fromStdString(req.get_param_value("pageToken")), &decoded)
            || !decoded.startsWith("id:"))
            invalid(QStringLiteral("invalid pageToken"));
        after = QString::fromUtf8(decoded.mid(3));
    }
    if (req.has_param("orderBy")) {
        const QString order = QString::fromStdString(req.get_param_value("orderBy")).trimmed();
        if (order != QLatin1String("__name__") && order != QLatin1String("__name__ asc"))
            invalid(QStringLiteral("lists are ordered by __name__ only"));
    }
    const auto mask = maskParam(req, "mask.fieldPaths");
    auto docs = ctx.store.documents(parent, after, pageSize + 1);
    if (docs.empty()) {
        sendDocumentsJson(ctx, req, res, "{}");
        return;
    }
    const bool more = int(docs.size()) > pageSize;
    if (more)
        docs.resize(size_t(pageSize));
    QByteArray out = "{\"documents\":[";
    for (size_t i = 0; i < docs.size(); ++i) {
        if (i)
            out += ',';
        out += documentJson(ctx, docs[i], &mask);
    }
    out += ']';
    if (more)
        out += ",\"nextPageToken\":\"" + crypto::base64Url("id:" + docs.back().id.toUtf8()) + "\"";
    out += '}';
    sendDocumentsJson(ctx, req, res, out);
}

void patchDocument(Context &ctx, const httplib::Request &req, httplib::Response &res, const QStringList &segments)
{
    requireAdmin(ctx, req);
    WriteOp op;
    op.location = documentLocation(segments);
    QString reason;
    const auto json = http::jsonObject(http::body(req), &reason);
    if (!json)
        invalid(reason);
    auto document = protocol::documentFromJson(*json, &reason);
    if (!document)
        invalid(reason);
    const QString name = docpath::fullName(ctx.settings.project, op.location.parent, op.location.id);
    if (!document->name.isEmpty() && document->name != name)
        invalid(QStringLiteral("the document's name does not match its path"));
    op.fields = std::move(document->fields);
    if (req.has_param("updateMask.fieldPaths"))
        op.mask = maskParam(req, "updateMask.fieldPaths");
    op.exists = boolParam(req, "currentDocument.exists");
    if (req.has_param("currentDocument.updateTime")) {
        const auto t = protocol::parseTimestamp(http::param(req, "currentDocument.updateTime"));
        if (!t)
            invalid(QStringLiteral("currentDocument.updateTime is not a timestamp"));
        op.updateTime = *t;
    }
    const auto mask = maskParam(req, "mask.fieldPaths");
    std::vector<StoredDocument> written;
    applyWrites(ctx, {op}, &written);
    sendDocumentsJson(ctx, req, res, documentJson(ctx, written.front(), &mask));
}

void deleteDocument(Context &ctx, const httplib::Request &req, httplib::Response &res, const QStringList &segments)
{
    requireAdmin(ctx, req);
    WriteOp op;
    op.remove = true;
    op.location = documentLocation(segments);
    op.exists = boolParam(req, "currentDocument.exists");
    applyWrites(ctx, {op});
    http::sendJson(res, 200, QByteArray("{}"));
}

void createDocument(Context &ctx, const httplib::Request &req, httplib::Response &res, const QStringList &segments)
{
    requireAdmin(ctx, req);
    QString reason;
    const auto json = http::jsonObject(http::body(req), &reason);
    if (!json)
        invalid(reason);
    auto document = protocol::documentFromJson(*json, &reason);
    if (!document)
        invalid(reason);
    QString id = http::param(req, "documentId");
    if (id.isEmpty())
        id = crypto::randomId(20);
    const auto idSegments = checkedSegments(segments.join(QLatin1Char('/')) + QLatin1Char('/') + id);
    WriteOp op;
    op.location = documentLocation(idSegments);
    op.fields = std::move(document->fields);
    op.exists = false;
    std::vector<StoredDocument> written;
    applyWrites(ctx, {op}, &written);
    sendDocumentsJson(ctx, req, res, documentJson(ctx, written.front()));
}

void batchGet(Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    QString reason;
    const auto json = http::jsonObject(http::body(req), &reason);
    if (!json)
        invalid(reason);
    for (auto it = json->begin(); it != json->end(); ++it)
        if (it.key() != QLatin1String("documents") && it.key() != QLatin1String("mask"))
            invalid(QStringLiteral("unsupported batchGet option '%1'").arg(it.key().left(100)));
    const QJsonValue names = json->value(QLatin1String("documents"));
    if (!names.isArray())
        invalid(QStringLiteral("documents must be a list of names"));
    if (names.toArray().size() > kMaxBatch)
        invalid(QStringLiteral("at most %1 documents a request").arg(kMaxBatch));
    std::vector<QStringList> mask;
    for (const QJsonValue &p : json->value(QLatin1String("mask")).toObject().value(QLatin1String("fieldPaths")).toArray()) {
        auto path = fieldpath::parse(p.toString());
        if (!path)
            invalid(QStringLiteral("bad field path '%1'").arg(p.toString().left(200)));
        mask.push_back(*path);
    }
    std::vector<std::pair<QString, docpath::Location>> locations;
    for (const QJsonValue &name : names.toArray()) {
        auto location = docpath::fromFullName(ctx.settings.project, name.toString(), &reason);
        if (!name.isString() || !location)
            invalid(name.isString() ? reason : QStringLiteral("document names must be text"));
        locations.emplace_back(name.toString(), *location);
    }
    const QByteArray readTime = readTimeJson();
    QByteArray out = "[";
    for (size_t i = 0; i < locations.size(); ++i) {
        if (i)
            out += ',';
        const auto d = ctx.store.document(locations[i].second.parent, locations[i].second.id);
        if (d)
            out += "{\"found\":" + documentJson(ctx, *d, &mask) + "," + readTime + "}";
        else
            out += "{\"missing\":" + http::jsonString(locations[i].first) + "," + readTime + "}";
    }
    out += ']';
    sendDocumentsJson(ctx, req, res, out);
}

struct LoadedDocument {
    StoredDocument stored;
    ValueMap fields;
    QString name;
};

std::vector<LoadedDocument> candidatesFor(Context &ctx, const QString &parentPath, const query::StructuredQuery &q)
{
    std::vector<StoredDocument> stored;
    if (!q.allDescendants) {
        const QString collection = parentPath.isEmpty() ? q.collectionId : parentPath + QLatin1Char('/') + q.collectionId;
        stored = ctx.store.documents(collection, QString(), std::numeric_limits<int>::max());
    } else {
        for (auto &d : ctx.store.allDocuments()) {
            const bool under = parentPath.isEmpty() || d.parent.startsWith(parentPath + QLatin1Char('/'));
            const bool named = d.parent == q.collectionId || d.parent.endsWith(QLatin1Char('/') + q.collectionId);
            if (under && named)
                stored.push_back(std::move(d));
        }
    }
    std::vector<LoadedDocument> out;
    out.reserve(stored.size());
    for (auto &d : stored) {
        QString name = docpath::fullName(ctx.settings.project, d.parent, d.id);
        ValueMap fields = decodeFields(d.fields);
        out.push_back(LoadedDocument{std::move(d), std::move(fields), std::move(name)});
    }
    return out;
}

std::vector<const LoadedDocument *> runStructured(Context &ctx, const QString &parentPath, const QJsonValue &json,
                                                  query::StructuredQuery *parsed,
                                                  std::vector<LoadedDocument> &storage)
{
    if (!json.isObject())
        invalid(QStringLiteral("structuredQuery must be an object"));
    QString reason;
    auto q = query::parse(json.toObject(), &reason);
    if (!q)
        invalid(reason);
    storage = candidatesFor(ctx, parentPath, *q);
    std::vector<query::Candidate> candidates;
    candidates.reserve(storage.size());
    for (const auto &d : storage)
        candidates.push_back(query::Candidate{d.name, &d.fields});
    std::vector<const LoadedDocument *> out;
    for (size_t index : q->run(candidates))
        out.push_back(&storage[index]);
    *parsed = std::move(*q);
    return out;
}

QString queryParent(const QStringList &segments)
{
    if (!segments.isEmpty() && !docpath::document(segments))
        invalid(QStringLiteral("a query's parent must be the database root or a document"));
    return segments.join(QLatin1Char('/'));
}

void runQuery(Context &ctx, const httplib::Request &req, httplib::Response &res, const QStringList &segments)
{
    const QString parentPath = queryParent(segments);
    QString reason;
    const auto json = http::jsonObject(http::body(req), &reason);
    if (!json)
        invalid(reason);
    for (auto it = json->begin(); it != json->end(); ++it)
        if (it.key() != QLatin1String("structuredQuery"))
            invalid(QStringLiteral("unsupported runQuery option '%1'").arg(it.key().left(100)));
    query::StructuredQuery q;
    std::vector<LoadedDocument> storage;
    const auto results = runStructured(ctx, parentPath, json->value(QLatin1String("structuredQuery")), &q, storage);
    const QByteArray readTime = readTimeJson();
    if (results.empty()) {
        sendDocumentsJson(ctx, req, res, "[{" + readTime + "}]");
        return;
    }
    QByteArray out = "[";
    for (size_t i = 0; i < results.size(); ++i) {
        if (i)
            out += ',';
        out += "{\"document\":"
               + documentJson(ctx, results[i]->stored, q.select ? &*q.select : nullptr) + "," + readTime + "}";
    }
    out += ']';
    sendDocumentsJson(ctx, req, res, out);
}

void runAggregationQuery(Context &ctx, const httplib::Request &req, httplib::Response &res, const QStringList &segments)
{
    const QString parentPath = queryParent(segments);
    QString reason;
    const auto json = http::jsonObject(http::body(req), &reason);
    if (!json)
        invalid(reason);
    const QJsonObject aggregation = json->value(QLatin1String("structuredAggregationQuery")).toObject();
    if (json->size() != 1 || aggregation.isEmpty())
        invalid(QStringLiteral("runAggregationQuery takes one structuredAggregationQuery"));
    query::StructuredQuery q;
    std::vector<LoadedDocument> storage;
    const auto results = runStructured(ctx, parentPath, aggregation.value(QLatin1String("structuredQuery")), &q, storage);
    QJsonObject fields;
    for (const QJsonValue &a : aggregation.value(QLatin1String("aggregations")).toArray()) {
        const QJsonObject o = a.toObject();
        if (!o.contains(QLatin1String("count")))
            invalid(QStringLiteral("only count aggregations are supported"));
        qint64 count = qint64(results.size());
        const QJsonValue upTo = o.value(QLatin1String("count")).toObject().value(QLatin1String("upTo"));
        if (!upTo.isUndefined())
            count = std::min(count, upTo.toVariant().toLongLong());
        fields.insert(o.value(QLatin1String("alias")).toString(QStringLiteral("count")),
                      QJsonObject{{QStringLiteral("integerValue"), QString::number(count)}});
    }
    QJsonObject result{{QStringLiteral("result"), QJsonObject{{QStringLiteral("aggregateFields"), fields}}},
                       {QStringLiteral("readTime"), protocol::formatTimestamp(store::nowMicros())}};
    http::sendJson(res, 200, QJsonDocument(QJsonArray{result}).toJson(QJsonDocument::Compact));
}

void commit(Context &ctx, const httplib::Request &req, httplib::Response &res)
{
    requireAdmin(ctx, req);
    QString reason;
    const auto json = http::jsonObject(http::body(req), &reason);
    if (!json)
        invalid(reason);
    for (auto it = json->begin(); it != json->end(); ++it)
        if (it.key() != QLatin1String("writes"))
            invalid(QStringLiteral("unsupported commit option '%1'").arg(it.key().left(100)));
    const QJsonValue writes = json->value(QLatin1String("writes"));
    if (!writes.isArray() && !writes.isUndefined())
        invalid(QStringLiteral("writes must be a list"));
    if (writes.toArray().size() > kMaxWrites)
        invalid(QStringLiteral("at most %1 writes a commit").arg(kMaxWrites));
    std::vector<WriteOp> ops;
    for (const QJsonValue &w : writes.toArray())
        ops.push_back(parseWrite(ctx, w));
    const qint64 commitTime = applyWrites(ctx, ops);
    const QString time = protocol::formatTimestamp(commitTime);
    QJsonArray results;
    for (size_t i = 0; i < ops.size(); ++i)
        results.append(QJsonObject{{QStringLiteral("updateTime"), time}});
    http::sendJson(res, 200, QJsonObject{{QStringLiteral("writeResults"), results}, {QStringLiteral("commitTime"), time}});
}

// Runs a handler with the request's project and database checked, turning failures into error answers.
template <typename Fn>
void guarded(Context &ctx, const httplib::Request &req, httplib::Response &res, Fn &&fn)
{
    try {
        const QString project = QString::fromStdString(req.matches[1]);
        const QString database = QString::fromStdString(req.matches[2]);
        if (project != ctx.settings.project)
            fail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Project '%1' not found.").arg(project.left(100)));
        if (database != QLatin1String("(default)"))
            fail(404, QStringLiteral("NOT_FOUND"), QStringLiteral("Database '%1' not found.").arg(database.left(100)));
        fn(QString::fromStdString(req.matches[3]));
    } catch (const Failure &f) {
        http::sendError(res, f.http, f.status, f.message);
    }
}

} // namespace

void install(httplib::Server &server, Context &ctx)
{
    static const std::string pattern = R"(/v1/projects/([^/]+)/databases/([^/]+)/documents(/.*)?)";
    static const std::string postPattern = R"(/v1/projects/([^/]+)/databases/([^/]+)/documents([/:].*)?)";

    server.Get(pattern, [&ctx](const httplib::Request &req, httplib::Response &res) {
        guarded(ctx, req, res, [&](const QString &rest) {
            const QStringList segments = checkedSegments(rest);
            if (segments.isEmpty())
                invalid(QStringLiteral("a collection or document path is needed"));
            if (segments.size() % 2 == 0)
                getDocument(ctx, req, res, segments);
            else
                listDocuments(ctx, req, res, segments);
        });
    });
    server.Patch(pattern, [&ctx](const httplib::Request &req, httplib::Response &res) {
        guarded(ctx, req, res, [&](const QString &rest) { patchDocument(ctx, req, res, checkedSegments(rest)); });
    });
    server.Delete(pattern, [&ctx](const httplib::Request &req, httplib::Response &res) {
        guarded(ctx, req, res, [&](const QString &rest) { deleteDocument(ctx, req, res, checkedSegments(rest)); });
    });
    server.Post(postPattern, [&ctx](const httplib::Request &req, httplib::Response &res) {
        guarded(ctx, req, res, [&](const QString &rest) {
            // ".../documents[/path]:verb": the verb follows the last colon of the last segment.
            const int lastSlash = rest.lastIndexOf(QLatin1Char('/'));
            const int colon = rest.indexOf(QLatin1Char(':'), lastSlash + 1);
            const QString path = colon >= 0 ? rest.left(colon) : rest;
            const QString verb = colon >= 0 ? rest.mid(colon + 1) : QString();
            const QStringList segments = checkedSegments(path);
            if (verb.isEmpty()) {
                if (segments.size() % 2 == 1)
                    return createDocument(ctx, req, res, segments);
                invalid(QStringLiteral("POST needs a collection path or an operation"));
            }
            if (verb == QLatin1String("runQuery"))
                return runQuery(ctx, req, res, segments);
            if (verb == QLatin1String("runAggregationQuery"))
                return runAggregationQuery(ctx, req, res, segments);
            if (!segments.isEmpty())
                invalid(QStringLiteral("unknown operation '%1' on a path").arg(verb.left(100)));
            if (verb == QLatin1String("batchGet"))
                return batchGet(ctx, req, res);
            if (verb == QLatin1String("commit"))
                return commit(ctx, req, res);
            invalid(QStringLiteral("unknown operation '%1'").arg(verb.left(100)));
        });
    });
}

} // namespace documents
