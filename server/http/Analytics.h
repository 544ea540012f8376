#pragma once
// Analytics collection: POST /mp/collect validates and stores events (204; 400 with validation messages
// when the payload breaks the limits); POST /debug/mp/collect only answers the validation messages.
#include "Context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <httplib.h>

namespace analytics {

constexpr qsizetype kMaxBodyBytes = 130 * 1024;

// Validation messages ({fieldPath, description, validationCode}) for a payload; empty when valid.
QJsonArray validate(const QJsonObject &payload);

void install(httplib::Server &server, Context &context);

} // namespace analytics
