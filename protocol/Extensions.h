#pragma once
// What a backend offers beyond the "generate" call of the hosted platform, and how it says so: a list of
// names in the "config/app" document (field "backendExtensions"), which the app reads at launch anyway.
// Clients use an extension only when it is listed; a document without the field declares nothing.
#include <QLatin1StringView>
#include <QStringList>

namespace protocol::extensions {

inline constexpr QLatin1StringView kConfigField{"backendExtensions"};

// Request ids ("requestId" in the payload) and keeping results for pick-up: the callables
// "pendingResults" and "acknowledgeResults".
inline constexpr QLatin1StringView kRequestIds{"requestIds"};
// The callable "cancelGeneration": stop a run on the backend and give its credit back.
inline constexpr QLatin1StringView kCancel{"cancel"};
// The payload key "variation": another picture of the same request.
inline constexpr QLatin1StringView kVariation{"variation"};

// Every extension lumora-server has.
QStringList all();

struct Declared {
    bool requestIds = false;
    bool cancel = false;
    bool variation = false;

    static Declared from(const QStringList &names);
    friend bool operator==(const Declared &, const Declared &) = default;
};

} // namespace protocol::extensions
