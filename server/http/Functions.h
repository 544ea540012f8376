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
    StoreEnvironment(store::Store &store, int dailyQuota) : m_store(store), m_dailyQuota(dailyQuota) {}
    std::optional<protocol::Document> templateDocument(const QString &id) override;
    bool maintenance() override;
    bool takeQuotaUnit(const QString &uid) override;
    void refundQuotaUnit(const QString &uid) override;
    void record(const generate::GenerationRecord &record) override;

    static QString today(); // UTC "yyyy-MM-dd"

private:
    store::Store &m_store;
    int m_dailyQuota;
    QString m_quotaDay; // the day the last unit was taken from, so a refund after midnight goes back there
};

} // namespace functions
