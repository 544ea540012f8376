/*
 * Parses dotted field paths and uses them to read and edit nested value maps. The editing
 * functions take paths already split into segments and walk one map level per segment, treating
 * the last one as the key to act on. Projection combines lookup and set to copy chosen paths into
 * a new map.
 */
#include "FieldPath.h"

namespace fieldpath {

using protocol::Value;
using protocol::ValueMap;
using protocol::ValueType;

std::optional<QStringList> parse(const QString &path)
{
    QStringList out;
    QString current;
    bool quoted = false;
    // Remembers quotes after they close, so that an empty quoted segment counts as a key while
    // "a..b" or a trailing dot is refused. "`odd.key`.c" gives "odd.key" and "c", as dots inside
    // quotes are plain text.
    bool segmentWasQuoted = false;
    for (int i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (quoted) {
            // A backslash takes the next character literally, which lets a quoted key contain a
            // backtick.
            if (c == QLatin1Char('\\') && i + 1 < path.size()) {
                current += path[++i];
            } else if (c == QLatin1Char('`')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('`')) {
            if (!current.isEmpty())
                return std::nullopt;
            quoted = true;
            segmentWasQuoted = true;
        } else if (c == QLatin1Char('.')) {
            if (current.isEmpty() && !segmentWasQuoted)
                return std::nullopt;
            out.append(current);
            current.clear();
            segmentWasQuoted = false;
        } else {
            current += c;
        }
    }
    if (quoted || (current.isEmpty() && !segmentWasQuoted))
        return std::nullopt;
    out.append(current);
    return out;
}

// The returned pointer leads into fields, so it must not be used after that entry is removed. A
// path through a non-map value yields null.
const Value *lookup(const ValueMap &fields, const QStringList &path)
{
    const ValueMap *map = &fields;
    for (int i = 0; i < path.size(); ++i) {
        const auto it = map->find(path[i]);
        if (it == map->end())
            return nullptr;
        if (i + 1 == path.size())
            return &it->second;
        if (it->second.type != ValueType::Map)
            return nullptr;
        map = &it->second.map;
    }
    return nullptr;
}

void set(ValueMap &fields, const QStringList &path, const Value &value)
{
    // Path must not be empty, because last() needs an element. Setting a.b to 1 in {a:5} discards
    // the 5 and gives {a:{b:1}}.
    ValueMap *map = &fields;
    for (int i = 0; i + 1 < path.size(); ++i) {
        Value &next = (*map)[path[i]];
        if (next.type != ValueType::Map) {
            next = Value();
            next.type = ValueType::Map;
        }
        map = &next.map;
    }
    (*map)[path.last()] = value;
}

void remove(ValueMap &fields, const QStringList &path)
{
    ValueMap *map = &fields;
    for (int i = 0; i + 1 < path.size(); ++i) {
        const auto it = map->find(path[i]);
        // Unlike set, this creates nothing on the way: if a parent is missing, there is nothing to
        // remove. Maps left empty stay in place.
        if (it == map->end() || it->second.type != ValueType::Map)
            return;
        map = &it->second.map;
    }
    map->erase(path.last());
}

ValueMap project(const ValueMap &fields, const std::vector<QStringList> &paths)
{
    // Nesting is kept: path a.b of {a:{b:1, c:2}} gives {a:{b:1}}.
    ValueMap out;
    for (const QStringList &path : paths)
        if (const Value *v = lookup(fields, path))
            set(out, path, *v);
    return out;
}

} // namespace fieldpath
