#pragma once
// What the "generate" function needs from the server around it. The server implements this over its
// store; tests may implement it directly.
#include "Callable.h"
#include "TypedValue.h"

#include <QJsonValue>
#include <QString>
#include <optional>

namespace generate {

struct GenerationRecord {
    QString uid;
    QString deviceId;
    QString mode;
    QString templateId;
    QString status;      // "OK" or the status name of the failure
    qint64 millis = 0;
    qint64 outputBytes = 0;
    QString depicted; // text to image: the matched words and motifs (JSON); empty otherwise
};

class Environment {
public:
    virtual ~Environment() = default;
    // The stored document templates/{id}, or nullopt when missing.
    virtual std::optional<protocol::Document> templateDocument(const QString &id) = 0;
    // "config/app" has "maintenance" true.
    virtual bool maintenance() = 0;
    // Takes one unit of the caller's daily quota; false when it is used up.
    virtual bool takeQuotaUnit(const QString &uid) = 0;
    // The same for the caller and the device the payload names, so that a new account does not bring
    // a device new pictures; environments without devices count the caller alone.
    virtual bool takeQuotaUnit(const QString &uid, const QString &deviceId)
    {
        (void)deviceId;
        return takeQuotaUnit(uid);
    }
    // Gives back a unit taken for a generation that failed (the device's too).
    virtual void refundQuotaUnit(const QString &uid) = 0;
    virtual void record(const GenerationRecord &record) = 0;
};

// The callable "generate": the caller is already authenticated (uid) and attested when enforced.
// Answers {"image": base64} or a CallableError with the status and message the app maps.
protocol::CallableResult handleGenerate(Environment &env, const QString &uid, const QJsonValue &data);

} // namespace generate
