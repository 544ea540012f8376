#pragma once
// The single observable source of what the catalog offers: visible templates and events, category
// records and the three remote switches, plus the lists the screens draw. Main thread only.
#include "AppConfig.h"
#include "CategoryInfo.h"
#include "Event.h"
#include "Template.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <optional>

class CatalogSource;

class CatalogStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList templates READ templatesForQml NOTIFY templatesChanged)
    Q_PROPERTY(QVariantList events READ eventsForQml NOTIFY eventsChanged)
    Q_PROPERTY(QVariantList categoryInfo READ categoryInfoForQml NOTIFY categoryInfoChanged)
    Q_PROPERTY(bool isMaintenance READ isMaintenance NOTIFY isMaintenanceChanged)
    Q_PROPERTY(bool needsUpdate READ needsUpdate NOTIFY needsUpdateChanged)
    Q_PROPERTY(bool faceSwapEnabled READ faceSwapEnabled NOTIFY faceSwapEnabledChanged)
    Q_PROPERTY(QVariantList trending READ trendingForQml NOTIFY templatesChanged)
    Q_PROPERTY(QVariantList photoTools READ photoToolsForQml NOTIFY templatesChanged)
    // [{category, title, templates}], re-read whenever templates or category records change.
    Q_PROPERTY(QVariantList sections READ sectionsForQml NOTIFY sectionsChanged)
public:
    struct Section {
        QString category;
        QList<Template> templates;
        friend bool operator==(const Section &, const Section &) = default;
    };

    // Starts from the resource catalog (entries of this region, file order).
    explicit CatalogStore(CatalogSource *source = nullptr, QObject *parent = nullptr);
    // Starts from the given resource templates instead of the shipped file.
    CatalogStore(const QList<Template> &resourceTemplates, CatalogSource *source, QObject *parent = nullptr);

    const QList<Template> &templates() const { return m_templates; }
    const QList<Event> &events() const { return m_events; }
    const QList<CategoryInfo> &categoryInfo() const { return m_categoryInfo; }
    bool isMaintenance() const { return m_isMaintenance; }
    bool needsUpdate() const { return m_needsUpdate; }
    bool faceSwapEnabled() const { return m_faceSwapEnabled; }

    std::optional<Template> templateById(const QString &id) const;
    QList<Template> trending() const;
    QList<Template> photoTools() const;
    QList<Section> sections() const;
    Q_INVOKABLE QString categoryTitle(const QString &categoryId) const;

    // Reads switches, categories, templates and events from the source at once and applies them
    // in that order with the keep-rules. Never fails.
    QCoro::Task<> refresh();
    // QML entry point: starts refresh() and emits refreshFinished() when it is done.
    Q_INVOKABLE void startRefresh();

    // The keep-rules of a refresh for one set of read results (nullopt = that read failed).
    void apply(std::optional<AppConfig> config, std::optional<QList<CategoryInfo>> categories,
               std::optional<QList<Template>> templates, std::optional<QList<Event>> events);
    void applyConfig(const std::optional<AppConfig> &config);
    void applyCategories(const std::optional<QList<CategoryInfo>> &categories);
    void applyTemplates(const std::optional<QList<Template>> &templates);
    void applyEvents(const std::optional<QList<Event>> &events);

    void setSource(CatalogSource *source) { m_source = source; }
    // This build's number, compared with the remote minimum build.
    qint64 buildNumber() const { return m_buildNumber; }
    void setBuildNumber(qint64 number) { m_buildNumber = number; }
    // A plain decimal integer, else 0.
    static qint64 parseBuildNumber(QStringView text);
    static qint64 compiledBuildNumber();
    // The fixed category order used when there are no category records.
    static QStringList fixedCategoryOrder();
    // Orders category ids: interests first, then by the order list, then by text.
    static QStringList orderCategories(QStringList ids, const QSet<QString> &interests, const QStringList &order);

    Q_INVOKABLE QVariant findTemplate(const QString &id) const;
    Q_INVOKABLE QVariantList sectionsList() const { return sectionsForQml(); }
    QVariantList templatesForQml() const;
    QVariantList eventsForQml() const;
    QVariantList categoryInfoForQml() const;
    QVariantList trendingForQml() const;
    QVariantList photoToolsForQml() const;
    QVariantList sectionsForQml() const;

signals:
    void templatesChanged();
    void eventsChanged();
    void categoryInfoChanged();
    void isMaintenanceChanged();
    void needsUpdateChanged();
    void faceSwapEnabledChanged();
    void sectionsChanged();
    void refreshFinished();

private:
    void setTemplates(const QList<Template> &templates);
    void setEvents(const QList<Event> &events);
    void setCategoryInfo(const QList<CategoryInfo> &categories);

    CatalogSource *m_source = nullptr;
    qint64 m_buildNumber = compiledBuildNumber();
    QList<Template> m_templates;
    QList<Event> m_events;
    QList<CategoryInfo> m_categoryInfo;
    bool m_isMaintenance = false;
    bool m_needsUpdate = false;
    bool m_faceSwapEnabled = true;
};
