/*
 * Parses the writes of a commit and applies them to the store in one transaction. Parsing checks a
 * write's shape and turns it into an operation with a location, fields, an optional mask and at
 * most one precondition, without touching the store. Applying reads the current document, tests
 * the precondition, merges or replaces the fields, checks the size and stores the result. A check
 * that fails there throws inside the transaction and is turned back into an outcome outside it.
 * Field maps are kept in the store as compact JSON text.
 */
#include "DocumentWrites.h"

#include "FieldPath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace documents {

using protocol::CallableError;
using protocol::invalidArgument;
using protocol::StatusCode;
using protocol::Value;
using protocol::ValueMap;
using store::StoredDocument;

// One bad path fails the whole mask, so a write is never applied with part of its mask.
Outcome<FieldMask> parseFieldMask(const QStringList &paths)
{
    FieldMask out;
    for (const QString &text : paths) {
        auto path = fieldpath::parse(text);
        if (!path)
            return invalidArgument(QStringLiteral("bad field path '%1'").arg(text.left(200)));
        out.push_back(*path);
    }
    return out;
}

Outcome<FieldMask> parseFieldMask(const QJsonValue &maskObject)
{
    // A value that is not an object, or lacks the list, yields an empty mask. A list entry that is
    // not a string becomes empty text, which the path parser refuses.
    QStringList paths;
    for (const QJsonValue &p : maskObject.toObject().value(QLatin1String("fieldPaths")).toArray())
        paths.append(p.toString());
    return parseFieldMask(paths);
}

QByteArray encodeFields(const ValueMap &fields)
{
    return QJsonDocument(protocol::fieldsToJson(fields)).toJson(QJsonDocument::Compact);
}

Outcome<ValueMap> decodeFields(const QByteArray &stored)
{
    // Stored text was written by encodeFields; a failure here means the file was edited by hand.
    auto fields = protocol::fieldsFromJson(QJsonDocument::fromJson(stored).object());
    if (!fields)
        return CallableError{StatusCode::DataLoss, QStringLiteral("a stored document could not be read")};
    return std::move(*fields);
}

namespace {

// Fills op.exists or op.updateTime, never both, and returns an error or nullopt for success. An
// absent precondition is fine, whereas an explicit null is refused because it is not an object.
std::optional<CallableError> parsePrecondition(const QJsonValue &json, WriteOp &op)
{
    if (json.isUndefined())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    if (!json.isObject() || o.size() != 1)
        return invalidArgument(QStringLiteral("currentDocument must have exactly one of exists, updateTime"));
    if (o.contains(QLatin1String("exists"))) {
        if (!o.value(QLatin1String("exists")).isBool())
            return invalidArgument(QStringLiteral("currentDocument.exists must be a boolean"));
        op.exists = o.value(QLatin1String("exists")).toBool();
    } else if (o.contains(QLatin1String("updateTime"))) {
        const auto t = protocol::parseTimestamp(o.value(QLatin1String("updateTime")).toString());
        if (!t)
            return invalidArgument(QStringLiteral("currentDocument.updateTime is not a timestamp"));
        op.updateTime = *t;
    } else {
        // begin() is valid here because the object was found to have exactly one key.
        return invalidArgument(QStringLiteral("unknown precondition '%1'").arg(o.begin().key().left(100)));
    }
    return std::nullopt;
}

// Carries a failed check out of the transaction, which rolls it back.
struct Abort {
    CallableError error;
};

} // namespace

Outcome<WriteOp> parseWrite(const QString &project, const QJsonValue &json)
{
    const QJsonObject o = json.toObject();
    if (!json.isObject())
        return invalidArgument(QStringLiteral("a write must be an object"));
    WriteOp op;
    // Unknown keys are refused rather than ignored, so a client asking for an unsupported
    // operation does not get a write that silently lacks it.
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key();
        if (key != QLatin1String("update") && key != QLatin1String("delete") && key != QLatin1String("updateMask")
            && key != QLatin1String("currentDocument"))
            return invalidArgument(QStringLiteral("unsupported write operation '%1'").arg(key.left(100)));
    }
    const bool hasUpdate = o.contains(QLatin1String("update")), hasDelete = o.contains(QLatin1String("delete"));
    // Equal flags mean that both or neither are present.
    if (hasUpdate == hasDelete)
        return invalidArgument(QStringLiteral("a write needs exactly one of update, delete"));
    QString reason;
    if (hasDelete) {
        op.remove = true;
        auto location = docpath::fromFullName(project, o.value(QLatin1String("delete")).toString(), &reason);
        if (!location)
            return invalidArgument(reason);
        op.location = *location;
        if (o.contains(QLatin1String("updateMask")))
            return invalidArgument(QStringLiteral("a delete takes no updateMask"));
    } else {
        if (!o.value(QLatin1String("update")).isObject())
            return invalidArgument(QStringLiteral("update must be a document"));
        auto document = protocol::documentFromJson(o.value(QLatin1String("update")).toObject(), &reason);
        if (!document)
            return invalidArgument(reason);
        auto location = docpath::fromFullName(project, document->name, &reason);
        if (!location)
            return invalidArgument(reason);
        op.location = *location;
        op.fields = std::move(document->fields);
        // Presence of the key matters, not its content: an empty mask object still sets op.mask,
        // which makes the write a merge of no paths instead of a replacement.
        if (o.contains(QLatin1String("updateMask"))) {
            auto mask = parseFieldMask(o.value(QLatin1String("updateMask")));
            if (const auto *error = protocol::failed(mask))
                return *error;
            op.mask = std::get<FieldMask>(std::move(mask));
        }
    }
    if (auto error = parsePrecondition(o.value(QLatin1String("currentDocument")), op))
        return *error;
    return op;
}

Outcome<Committed> applyWrites(store::Store &store, const QString &project, const std::vector<WriteOp> &ops)
{
    Committed committed;
    // Taken once before the transaction, so the documents of one commit share the same update
    // time, also when the transaction is retried.
    committed.commitTime = store::nowMicros();
    const qint64 commitTime = committed.commitTime;
    // Unwraps an outcome or throws Abort. The reference it returns points into the argument, so
    // with a temporary it must be copied within the same statement, as the merge below does.
    auto check = [](const Outcome<ValueMap> &outcome) -> const ValueMap & {
        if (const auto *error = protocol::failed(outcome))
            throw Abort{*error};
        return std::get<ValueMap>(outcome);
    };
    try {
        store.write([&](store::Store::Writer &writer) {
            committed.written.clear(); // a retried transaction starts over
            for (const WriteOp &op : ops) {
                // Preconditions are tested against a read made inside the transaction, so the
                // check and the write that depends on it belong to one atomic step.
                const auto existing = writer.get(op.location.parent, op.location.id);
                const QString name = docpath::fullName(project, op.location.parent, op.location.id);
                if (op.exists && *op.exists && !existing)
                    throw Abort{{StatusCode::NotFound, QStringLiteral("No document to update: ") + name}};
                if (op.exists && !*op.exists && existing)
                    throw Abort{{StatusCode::AlreadyExists, QStringLiteral("Document already exists: ") + name}};
                // A missing document fails this too, since it has no update time to match. The
                // times must be equal to the microsecond.
                if (op.updateTime && (!existing || existing->updateMicros != *op.updateTime))
                    throw Abort{{StatusCode::FailedPrecondition,
                                 QStringLiteral("The document's update time does not match: ") + name}};
                if (op.remove) {
                    writer.remove(op.location.parent, op.location.id);
                    continue;
                }
                ValueMap fields;
                // A merge starts from the stored fields, or from an empty map for a new document.
                // Paths in the mask that the write does not supply are deleted: stored {a:0, b:2,
                // c:3}, mask a and b, sent {a:1} gives {a:1, c:3}.
                if (op.mask) {
                    if (existing)
                        fields = check(decodeFields(existing->fields));
                    for (const QStringList &path : *op.mask) {
                        if (const Value *v = fieldpath::lookup(op.fields, path))
                            fieldpath::set(fields, path, *v);
                        else
                            fieldpath::remove(fields, path);
                    }
                } else {
                    fields = op.fields;
                }
                // The creation time survives an overwrite; a new document gets the commit time for
                // both.
                StoredDocument d{op.location.parent, op.location.id, encodeFields(fields),
                                 existing ? existing->createMicros : commitTime, commitTime};
                // Measured on the encoded text after merging, so a small update can push a large
                // document over. Exactly 1048576 bytes still passes.
                if (d.fields.size() > kMaxDocumentBytes)
                    throw Abort{invalidArgument(QStringLiteral("Document exceeds the maximum size of 1 MiB: ") + name)};
                writer.put(d);
                committed.written.push_back(d);
            }
        });
    } catch (const Abort &abort) {
        // By now the exception has left store.write(), and the partly filled committed value is
        // discarded.
        return abort.error;
    }
    return committed;
}

} // namespace documents
