#pragma once
// Push messages for desktop clients.
//   POST /push/v1/subscribe    {"token": T, "topic": "all"}   → {"token","topic"}  (unsubscribe likewise)
//   GET  /push/v1/stream?token=T                              → text/event-stream; each message is
//        "id: N\nevent: message\ndata: {"topic","title","body","data":{"template_id"|"route":…}}\n\n".
//        Last-Event-ID (header) or ?since=N replays what was stored after N; otherwise only new messages.
//   POST /push/v1/send         (admin token) {"topic","title","body","data"?:{…}} → {"id": N}
// Messages live in the store; streams look for new ones when woken and at least once a second, so messages
// written by `lumora-server push` from another process arrive too.
#include "Context.h"

#include <QJsonObject>
#include "Engine.h"
#include <httplib.h>
#include <optional>

namespace push {

struct Message {
    QString topic;
    QString title;
    QString body;
    QJsonObject data; // string values only ("template_id", "route", …)
};
// Checks a message (topic name, lengths, data values as text); nullopt with the reason when invalid.
std::optional<Message> parseMessage(const QJsonObject &json, QString *reason);
// Stores the message; returns its id.
qint64 send(store::Store &store, const Message &message);

void install(web::Router &server, Context &context);

} // namespace push
