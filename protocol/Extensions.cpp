#include "Extensions.h"

namespace protocol::extensions {

QStringList all()
{
    return {kRequestIds, kCancel, kVariation};
}

Declared Declared::from(const QStringList &names)
{
    Declared d;
    d.requestIds = names.contains(kRequestIds);
    // Cancelling names a run by its id: without ids there is nothing to name.
    d.cancel = d.requestIds && names.contains(kCancel);
    d.variation = names.contains(kVariation);
    return d;
}

} // namespace protocol::extensions
