#pragma once
// Analytics collection: POST /mp/collect validates and stores events: 204 when the request is readable
// (events that break the limits are left out), 400 with validation messages when it is not (malformed,
// no or more than 25 events, no app instance id). POST /debug/mp/collect only answers the messages.
#include "Context.h"

#include <QJsonArray>
#include <QJsonObject>
#include "Engine.h"
#include <httplib.h>
#include <vector>

namespace analytics {

constexpr qsizetype kMaxBodyBytes = 130 * 1024;

struct Validation {
    QJsonArray messages;           // {fieldPath, description, validationCode}
    bool requestValid = true;      // false: nothing of the request can be stored
    std::vector<bool> eventValid;  // per event of the request (at most 25)
};
Validation check(const QJsonObject &payload);
// Validation messages for a payload; empty when valid.
QJsonArray validate(const QJsonObject &payload);

void install(web::Router &server, Context &context);

} // namespace analytics
