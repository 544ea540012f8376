/*
 * Holds the catalog shown to the user: templates, events, category details and the remote
 * switches. It starts from built-in templates filtered by region, and refresh then replaces parts
 * of the state as the four reads of the source come in. Each result passes through its apply
 * method, which decides what a failed read means, and then a setter that signals only real
 * changes. Sections, trending templates and photo tools are not stored but worked out from the
 * templates on each call, and the QML methods wrap the same results as variants.
 */
#include "CatalogStore.h"

#include "CatalogSource.h"
#include "Interests.h"
#include "Localization.h"
#include "ResourceCatalog.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QVariantMap>
#include <algorithm>

#ifndef LUMORA_BUILD_NUMBER
#define LUMORA_BUILD_NUMBER ""
#endif

namespace {

// Compared exactly with Template::category, so these must remain the untranslated ids; the
// displayed title comes from categoryTitle.
const QString kPhotoTools = QStringLiteral("Photo Tools");
const QString kTrending = QStringLiteral("Trending");

// The fixed category ids, listed here so the translation tools pick them up.
const char *const kFixedCategories[] = {
    QT_TRANSLATE_NOOP("CatalogStore", "Trending"),
    QT_TRANSLATE_NOOP("CatalogStore", "Toys & Figures"),
    QT_TRANSLATE_NOOP("CatalogStore", "Art Styles"),
    QT_TRANSLATE_NOOP("CatalogStore", "Portraits"),
    QT_TRANSLATE_NOOP("CatalogStore", "Fun"),
    QT_TRANSLATE_NOOP("CatalogStore", "Couples & Family"),
    QT_TRANSLATE_NOOP("CatalogStore", "Photo Tools"),
};

template <typename T>
QList<T> availableInRegion(const QList<T> &records)
{
    QList<T> out;
    for (const T &record : records) {
        if (record.isAvailableInRegion())
            out.append(record);
    }
    return out;
}

template <typename T>
QVariantList toVariantList(const QList<T> &records)
{
    QVariantList out;
    out.reserve(records.size());
    for (const T &record : records)
        out.append(QVariant::fromValue(record));
    return out;
}

}

CatalogStore::CatalogStore(CatalogSource *source, QObject *parent)
    : CatalogStore(catalog::resourceTemplates(), source, parent)
{
}

CatalogStore::CatalogStore(const QList<Template> &resourceTemplates, CatalogSource *source, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_templates(availableInRegion(resourceTemplates))
{
}

// Accepts digits only, so that signs, spaces and dotted versions are refused: "42" gives 42, while
// "-5" and "1.2" give 0. A number too large for 64 bits gives 0 as well.
qint64 CatalogStore::parseBuildNumber(QStringView text)
{
    if (text.isEmpty())
        return 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

qint64 CatalogStore::compiledBuildNumber()
{
    return parseBuildNumber(QStringLiteral(LUMORA_BUILD_NUMBER));
}

QStringList CatalogStore::fixedCategoryOrder()
{
    QStringList out;
    for (const char *id : kFixedCategories)
        out.append(QString::fromUtf8(id));
    return out;
}

// Returns a copy of the first match, so the result stays valid when a refresh replaces the list.
// The search is linear, and applyEvents runs it once for each event that names a template.
std::optional<Template> CatalogStore::templateById(const QString &id) const
{
    for (const Template &t : m_templates) {
        if (t.id == id)
            return t;
    }
    return std::nullopt;
}

QList<Template> CatalogStore::trending() const
{
    QList<Template> out;
    for (const Template &t : m_templates) {
        if (t.isTrending || t.isNew)
            out.append(t);
    }
    return out;
}

QList<Template> CatalogStore::photoTools() const
{
    QList<Template> out;
    for (const Template &t : m_templates) {
        if (t.category == kPhotoTools)
            out.append(t);
    }
    return out;
}

// Sorts by three keys: interests first, then place in `order`, then the id itself. With the fixed
// order and an interest in "Fun", the ids "Zoo", "Art Styles", "Fun" become "Fun", "Art Styles",
// "Zoo".
QStringList CatalogStore::orderCategories(QStringList ids, const QSet<QString> &interests, const QStringList &order)
{
    auto position = [&order](const QString &id) {
        const qsizetype at = order.indexOf(id);
        // An id that is not listed gets the position after the last one, which puts it behind the
        // listed ids of its group instead of ahead of them.
        return at < 0 ? order.size() : at;
    };
    std::stable_sort(ids.begin(), ids.end(), [&](const QString &a, const QString &b) {
        const bool aInterest = interests.contains(a);
        const bool bInterest = interests.contains(b);
        if (aInterest != bInterest)
            return aInterest;
        const qsizetype pa = position(a);
        const qsizetype pb = position(b);
        if (pa != pb)
            return pa < pb;
        return a < b;
    });
    return ids;
}

QList<CatalogStore::Section> CatalogStore::sections() const
{
    // Keeps the distinct categories in the order they are first met, as a QHash has no dependable
    // order. Within a group the templates keep their catalog order.
    QStringList ids;
    QHash<QString, QList<Template>> groups;
    for (const Template &t : m_templates) {
        if (t.category == kPhotoTools || t.category == kTrending)
            continue;
        auto it = groups.find(t.category);
        if (it == groups.end()) {
            ids.append(t.category);
            it = groups.insert(t.category, {});
        }
        it->append(t);
    }
    QStringList order;
    // Loaded category details replace the fixed order as a whole; the two are not merged, so a
    // category missing from the details sorts as unlisted.
    if (m_categoryInfo.isEmpty()) {
        order = fixedCategoryOrder();
    } else {
        for (const CategoryInfo &info : m_categoryInfo)
            order.append(info.id);
    }
    QList<Section> out;
    out.reserve(ids.size());
    for (const QString &id : orderCategories(ids, catalog::readInterests(), order))
        out.append(Section{id, groups.value(id)});
    return out;
}

QString CatalogStore::categoryTitle(const QString &categoryId) const
{
    for (const CategoryInfo &info : m_categoryInfo) {
        if (info.id != categoryId)
            continue;
        // Tries the current language, then English. When neither exists, or no details match the
        // id, the id is translated as a source text, and Qt returns it unchanged if it has no
        // translation.
        const auto it = info.i18n.constFind(catalog::languageCode());
        if (it != info.i18n.cend())
            return *it;
        const auto en = info.i18n.constFind(QStringLiteral("en"));
        if (en != info.i18n.cend())
            return *en;
        break;
    }
    return QCoreApplication::translate("CatalogStore", categoryId.toUtf8().constData());
}

// A failed read keeps the current switches. Each one is stored and signalled separately, so a slot
// on an earlier signal may still see the old value of a later one.
void CatalogStore::applyConfig(const std::optional<AppConfig> &config)
{
    if (!config)
        return;
    // The minimum build is itself accepted: with a minimum of 42, build 41 needs the update and
    // build 42 does not.
    const bool needsUpdate = m_buildNumber < config->minIosBuild;
    if (m_isMaintenance != config->maintenance) {
        m_isMaintenance = config->maintenance;
        emit isMaintenanceChanged();
    }
    if (m_faceSwapEnabled != config->faceSwapEnabled) {
        m_faceSwapEnabled = config->faceSwapEnabled;
        emit faceSwapEnabledChanged();
    }
    if (m_needsUpdate != needsUpdate) {
        m_needsUpdate = needsUpdate;
        emit needsUpdateChanged();
    }
}

// A failed read clears the details rather than keeping them, which brings back the fixed order and
// the translated ids as titles.
void CatalogStore::applyCategories(const std::optional<QList<CategoryInfo>> &categories)
{
    setCategoryInfo(categories.value_or(QList<CategoryInfo>()));
}

void CatalogStore::applyTemplates(const std::optional<QList<Template>> &templates)
{
    if (!templates)
        return;
    const QList<Template> visible = availableInRegion(*templates);
    // A read that leaves nothing for this region keeps what is shown.
    if (!visible.isEmpty())
        setTemplates(visible);
}

// Keeps events that are available in the region and whose template, if they name one, is in the
// current list. Templates must therefore be applied first. A failed read leaves no events.
void CatalogStore::applyEvents(const std::optional<QList<Event>> &events)
{
    QList<Event> visible;
    for (const Event &event : events.value_or(QList<Event>())) {
        if (!event.isAvailableInRegion())
            continue;
        if (event.templateId && !templateById(*event.templateId))
            continue;
        visible.append(event);
    }
    setEvents(visible);
}

void CatalogStore::apply(std::optional<AppConfig> config, std::optional<QList<CategoryInfo>> categories,
                         std::optional<QList<Template>> templates, std::optional<QList<Event>> events)
{
    applyConfig(config);
    applyCategories(categories);
    applyTemplates(templates);
    applyEvents(events);
}

QCoro::Task<> CatalogStore::refresh()
{
    // The store may be destroyed while a read is pending. The coroutine goes on regardless, so
    // self is tested after each wait before any member is touched.
    QPointer<CatalogStore> self(this);
    CatalogSource *source = m_source;
    if (!source) {
        // Without a source this acts as if every read had failed: templates and switches stay,
        // while category details and events are emptied.
        apply(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        co_return;
    }
    // All four reads start here and run concurrently; results are applied in a fixed order so
    // events are matched against the templates of this same refresh.
    auto configRead = source->fetchAppConfig();
    auto categoriesRead = source->fetchCategories();
    auto templatesRead = source->fetchTemplates();
    auto eventsRead = source->fetchEvents();

    auto config = co_await std::move(configRead);
    if (self)
        self->applyConfig(config);
    auto categories = co_await std::move(categoriesRead);
    if (self)
        self->applyCategories(categories);
    auto templates = co_await std::move(templatesRead);
    if (self)
        self->applyTemplates(templates);
    auto events = co_await std::move(eventsRead);
    if (self)
        self->applyEvents(events);
}

void CatalogStore::startRefresh()
{
    // The store is passed as context, so the signal is not emitted if it has been destroyed before
    // the refresh ends.
    QCoro::connect(refresh(), this, [this] { emit refreshFinished(); });
}

void CatalogStore::setTemplates(const QList<Template> &templates)
{
    // An unchanged list returns before any signal, so a refresh that brings nothing new does not
    // make the views rebuild. Sections are derived from the templates, hence the second signal.
    if (m_templates == templates)
        return;
    m_templates = templates;
    emit templatesChanged();
    emit sectionsChanged();
}

void CatalogStore::setEvents(const QList<Event> &events)
{
    if (m_events == events)
        return;
    m_events = events;
    emit eventsChanged();
}

void CatalogStore::setCategoryInfo(const QList<CategoryInfo> &categories)
{
    if (m_categoryInfo == categories)
        return;
    m_categoryInfo = categories;
    emit categoryInfoChanged();
    // Details decide both the order and the titles of sections, so those change even though the
    // templates do not.
    emit sectionsChanged();
}

QVariant CatalogStore::findTemplate(const QString &id) const
{
    const auto found = templateById(id);
    // An unknown id gives an invalid QVariant, which QML sees as undefined.
    return found ? QVariant::fromValue(*found) : QVariant();
}

QVariantList CatalogStore::templatesForQml() const { return toVariantList(m_templates); }
QVariantList CatalogStore::eventsForQml() const { return toVariantList(m_events); }
QVariantList CatalogStore::categoryInfoForQml() const { return toVariantList(m_categoryInfo); }
QVariantList CatalogStore::trendingForQml() const { return toVariantList(trending()); }
QVariantList CatalogStore::photoToolsForQml() const { return toVariantList(photoTools()); }

QVariantList CatalogStore::sectionsForQml() const
{
    QVariantList out;
    for (const Section &section : sections()) {
        // QML reads these entries by key name, so renaming a key here has to be matched there. The
        // category stays the raw id, while the title is the text to display.
        out.append(QVariantMap{
            {QStringLiteral("category"), section.category},
            {QStringLiteral("title"), categoryTitle(section.category)},
            {QStringLiteral("templates"), toVariantList(section.templates)},
        });
    }
    return out;
}
