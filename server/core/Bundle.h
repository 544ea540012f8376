#pragma once
// Bundles: one JSON file holding documents (and naming a folder of media files) that `lumora-server seed`
// loads and `lumora-server export` writes.
//
// Format:
//   {
//     "lumoraBundle": 1,
//     "mediaDir": "media",                 // optional; relative to the bundle file; default "media"
//     "documents": {                       // document path → fields
//       "config/app": {"maintenance": false, "minIosBuild": 0},
//       "templates/cat-astronaut": {"title": "…", "order": 3,
//                                   "newUntil": {"$timestamp": "+14d"}, "coverUrl": "{media}/cover-cat.jpg"}
//     }
//   }
// Field values are plain JSON: text, true/false, null, lists and objects (maps). A number without a
// fraction is an integer (int64), one with a fraction a double. Objects with exactly one key starting with
// "$" carry the other types:
//   {"$timestamp": "2025-06-01T00:00:00Z"}   RFC 3339; or relative "+14d", "-3d", "+6h", "+30m", "today",
//                                            counted from the start of the current UTC day (so seeding twice
//                                            on one day gives identical documents)
//   {"$integer": "9223372036854775807"}     an int64 beyond 2^53, as text
//   {"$double": 2} / {"$double": "NaN"}     a whole-valued double, NaN, "Infinity", "-Infinity"
//   {"$bytes": "AQID"}                      base64
//   {"$geo": [52.5, 13.4]}                  latitude, longitude
//   {"$ref": "templates/x"}                 a reference (a full "projects/…" name is kept as given)
//   {"$map": {…}}                           a map whose own single key starts with "$"
// Text values starting with "{media}/" name files of the media folder; the server answers them as
// "http://<host it was reached at>/media/<file>", so the stored documents do not depend on the port.
// Seeding writes each document whose fields differ from the stored ones (others keep their update time)
// and copies media files whose content differs; with prune, it also deletes documents of the bundle's
// collections that the bundle does not hold.
#include "Store.h"
#include "protocol/TypedValue.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace bundle {

// anchorMicros: the start of the UTC day that relative timestamps count from.
std::optional<protocol::Value> valueFromBundle(const QJsonValue &json, const QString &project, qint64 anchorMicros,
                                               QString *error);
QJsonValue valueToBundle(const protocol::Value &value);

struct SeedResult {
    int written = 0;
    int unchanged = 0;
    int deleted = 0;
    int mediaCopied = 0;
    int mediaUnchanged = 0;
};

// Throws std::runtime_error naming the document or file at fault; nothing is written then.
SeedResult seed(store::Store &store, const QString &bundlePath, const QString &project, bool prune);
// The whole store as a bundle; when mediaOutDir is not empty the media files are copied there.
QJsonObject exportBundle(store::Store &store, const QString &mediaOutDir);

} // namespace bundle
