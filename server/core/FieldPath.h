#pragma once
// Document field paths ("a.b", "`odd.key`.c") and the map edits that masks and projections need.
#include "protocol/TypedValue.h"

#include <QStringList>
#include <optional>

namespace fieldpath {

// Segments of a field path; nullopt for an empty path, an empty segment or an unterminated quote.
std::optional<QStringList> parse(const QString &path);

const protocol::Value *lookup(const protocol::ValueMap &fields, const QStringList &path);
// Sets the value at path, creating (or replacing non-map values with) maps on the way.
void set(protocol::ValueMap &fields, const QStringList &path, const protocol::Value &value);
void remove(protocol::ValueMap &fields, const QStringList &path);
// Only the given paths (a projection); missing paths are left out.
protocol::ValueMap project(const protocol::ValueMap &fields, const std::vector<QStringList> &paths);

} // namespace fieldpath
