#pragma once
// Callable functions: POST /{project}/{region}/{name} with the {"data": …} envelope, the ID-token check,
// optional attestation enforcement, and dispatch to the registered functions.
#include "Context.h"
#include "generate/GenerateEnvironment.h"

#include "Engine.h"
#include <httplib.h>

namespace functions {

void install(web::Router &server, Context &context);

// The generate function's view of the store: templates, maintenance flag, daily quota, history.
class StoreEnvironment : public generate::Environment {
public:
    // deviceQuota < 0: the same as dailyQuota.
    StoreEnvironment(store::Store &store, int dailyQuota, int deviceQuota = -1)
        : m_store(store), m_dailyQuota(dailyQuota), m_deviceQuota(deviceQuota < 0 ? dailyQuota : deviceQuota)
    {
    }
    std::optional<protocol::Document> templateDocument(const QString &id) override;
    bool maintenance() override;
    bool takeQuotaUnit(const QString &uid) override;
    bool takeQuotaUnit(const QString &uid, const QString &deviceId) override;
    void refundQuotaUnit(const QString &uid) override;
    void record(const generate::GenerationRecord &record) override;

    static QString today(); // UTC "yyyy-MM-dd"

private:
    store::Store &m_store;
    int m_dailyQuota;
    int m_deviceQuota;
    QString m_quotaDay;
    QString m_quotaDevice; // the device key charged with the user, refunded with it // the day the last unit was taken from, so a refund after midnight goes back there
};

} // namespace functions
