#pragma once
// Where CatalogStore::refresh reads from. Implemented over the document service in backend/;
// tests may feed the store directly. A read that fails yields nullopt.
#include "AppConfig.h"
#include "CategoryInfo.h"
#include "Event.h"
#include "Template.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class CatalogSource {
public:
    virtual ~CatalogSource() = default;
    virtual QCoro::Task<std::optional<AppConfig>> fetchAppConfig() = 0;
    virtual QCoro::Task<std::optional<QList<CategoryInfo>>> fetchCategories() = 0;
    virtual QCoro::Task<std::optional<QList<Template>>> fetchTemplates() = 0;
    virtual QCoro::Task<std::optional<QList<Event>>> fetchEvents() = 0;
};
