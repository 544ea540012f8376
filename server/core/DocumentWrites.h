#pragma once
// Document writes, apart from how they arrive: field masks, the write operations of a commit with
// their preconditions, and applying them in one transaction. Errors are outcomes (protocol::Outcome)
// whose status codes carry the HTTP statuses.
#include "DocPath.h"
#include "Store.h"
#include "protocol/Callable.h"
#include "protocol/TypedValue.h"

#include <QJsonValue>
#include <QStringList>
#include <optional>
#include <vector>

namespace documents {

using protocol::Outcome;
using FieldMask = std::vector<QStringList>;

constexpr qsizetype kMaxDocumentBytes = 1 << 20;

// Field paths ("a.b", "`odd.key`.c"), as a mask or projection names them.
Outcome<FieldMask> parseFieldMask(const QStringList &paths);
// The "fieldPaths" list of a JSON mask object ({"fieldPaths": [...]}).
Outcome<FieldMask> parseFieldMask(const QJsonValue &maskObject);

// Stored field text and back. Reading fails (DATA_LOSS) only for text not written by encodeFields.
QByteArray encodeFields(const protocol::ValueMap &fields);
Outcome<protocol::ValueMap> decodeFields(const QByteArray &stored);

struct WriteOp {
    bool remove = false;
    docpath::Location location;
    protocol::ValueMap fields;
    std::optional<FieldMask> mask; // only these paths change; nullopt replaces the document
    std::optional<bool> exists;
    std::optional<qint64> updateTime;
};

// One entry of a commit's "writes": {"update": document, "updateMask"?, "currentDocument"?} or
// {"delete": name, "currentDocument"?}.
Outcome<WriteOp> parseWrite(const QString &project, const QJsonValue &json);

struct Committed {
    qint64 commitTime = 0;
    std::vector<store::StoredDocument> written; // what the non-delete writes stored, in order
};
// Applies the writes atomically: all of them, or none when a precondition or size check fails.
Outcome<Committed> applyWrites(store::Store &store, const QString &project, const std::vector<WriteOp> &ops);

} // namespace documents
