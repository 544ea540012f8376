#pragma once
// Hash helpers for the catalog records: Qt has no qHash for std::optional or QMap.
#include <QHash>
#include <QMap>
#include <optional>

namespace catalog {

template <typename T>
size_t hashOptional(const std::optional<T> &value, size_t seed)
{
    using QT_PREPEND_NAMESPACE(qHash);
    // A distinct salt keeps "absent" apart from a present default value.
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

template <typename K, typename V>
size_t hashMap(const QMap<K, V> &map, size_t seed)
{
    using QT_PREPEND_NAMESPACE(qHash);
    size_t h = qHash(map.size(), seed);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        h = qHashMulti(h, it.key(), it.value());
    return h;
}

template <typename K, typename V>
size_t hashOptionalMap(const std::optional<QMap<K, V>> &map, size_t seed)
{
    return map ? hashMap(*map, qHash(true, seed)) : qHash(false, seed);
}

}
