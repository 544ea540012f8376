// The four catalog reads over the documents service.
#include "Backend.h"

#include "BackendError.h"
#include "CatalogDocuments.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QPointer>
#include <QJsonDocument>
#include <QUrlQuery>

// Both readers below build their requests here. A token past its expiry is left off rather than
// refreshed, so the read then goes out without an Authorization header.
QNetworkRequest Backend::documentRequest(const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    // The reads never sign in themselves; they carry the current token when one is at hand.
    if (!m_idToken.isEmpty() && now() < m_idTokenExpiry)
        request.setRawHeader(QByteArrayLiteral("Authorization"), "Bearer " + m_idToken.toUtf8());
    return request;
}

// Callers tell three outcomes apart: no value means the read failed, an empty map means the
// document does not exist, and anything else is its fields. CancelledError passes through for the
// caller to handle.
QCoro::Task<std::optional<protocol::ValueMap>> Backend::readDocumentFields(QString path)
{
    const HttpReply reply = co_await send(documentRequest(m_config.documentUrl(path)), QByteArrayLiteral("GET"), {},
                                          m_options.requestTimeout);
    if (reply.status == 404)
        co_return protocol::ValueMap(); // a document that does not exist reads as no fields
    if (reply.status != 200)
        co_return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(reply.body);
    if (!json.isObject())
        co_return std::nullopt;
    auto document = protocol::documentFromJson(json.object());
    if (!document)
        co_return std::nullopt;
    co_return document->fields;
}

// Gives the whole collection or nothing: a page that fails drops the pages already gathered, so a
// caller cannot take part of a catalog for all of it.
QCoro::Task<std::optional<std::vector<protocol::Document>>> Backend::readCollection(QString collection)
{
    std::vector<protocol::Document> documents;
    QString pageToken;
    do {
        QUrl url = m_config.documentUrl(collection);
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("pageSize"), QString::number(m_options.pageSize));
        // QUrlQuery leaves a plus sign as it is, and servers commonly read that as a space.
        // Encoding the token first sends "a+b" as "a%2Bb".
        if (!pageToken.isEmpty())
            query.addQueryItem(QStringLiteral("pageToken"), QString::fromLatin1(QUrl::toPercentEncoding(pageToken)));
        url.setQuery(query);
        const HttpReply reply = co_await send(documentRequest(url), QByteArrayLiteral("GET"), {}, m_options.requestTimeout);
        // Unlike in readDocumentFields, a 404 counts as a failure here.
        if (reply.status != 200)
            co_return std::nullopt;
        const QJsonDocument json = QJsonDocument::fromJson(reply.body);
        if (!json.isObject())
            co_return std::nullopt;
        const QJsonObject page = json.object();
        for (const QJsonValue &entry : page.value(QLatin1String("documents")).toArray()) {
            // A document the codec cannot read is left out like one that does not decode.
            if (auto document = protocol::documentFromJson(entry.toObject()))
                documents.push_back(std::move(*document));
        }
        const QString next = page.value(QLatin1String("nextPageToken")).toString();
        if (!next.isEmpty() && next == pageToken)
            co_return std::nullopt; // a server that repeats its page would keep us here forever
        pageToken = next;
    } while (!pageToken.isEmpty());
    co_return documents;
}

QCoro::Task<std::optional<protocol::ValueMap>> Backend::readAppConfig()
{
    if (m_readingAppConfig) {
        // At launch the pick-up of results and the catalog both want the document: one read serves both.
        QPointer<Backend> self(this);
        co_await qCoro(this, &Backend::appConfigSettled);
        // The wait may end after this object is destroyed, so the pointer is tested before any
        // member is read.
        if (!self || m_shuttingDown)
            co_return std::nullopt;
        co_return m_appConfigFields;
    }
    m_readingAppConfig = true;
    std::optional<protocol::ValueMap> fields;
    try {
        fields = co_await readDocumentFields(QStringLiteral("config/app"));
    } catch (const CancelledError &) {
        co_return std::nullopt; // this object is going
    }
    // The flag and the result are settled before the signal, because waiters resume on it and read
    // m_appConfigFields at once. With the flag still set, a later call would wait for a read that
    // is already over.
    m_readingAppConfig = false;
    m_appConfigFields = fields;
    // A failed read leaves the earlier declarations in place. A document that does not exist does
    // count as read, and declares nothing.
    if (fields)
        m_extensions = declaredExtensions(*fields);
    Q_EMIT appConfigSettled();
    co_return fields;
}

QCoro::Task<std::optional<AppConfig>> Backend::fetchAppConfig()
{
    const auto fields = co_await readAppConfig();
    if (!fields)
        co_return std::nullopt;
    // A document that does not exist still gives a configuration, made of the defaults in
    // appConfigFromFields.
    co_return appConfigFromFields(*fields);
}

QCoro::Task<protocol::extensions::Declared> Backend::extensions()
{
    // Once a read has succeeded this answers without a request. After a failed one the caller gets
    // "nothing declared", and the next call tries again.
    if (!m_extensions)
        co_await readAppConfig();
    co_return m_extensions.value_or(protocol::extensions::Declared{});
}

QCoro::Task<std::optional<QList<CategoryInfo>>> Backend::fetchCategories()
{
    try {
        const auto fields = co_await readDocumentFields(QStringLiteral("config/catalog"));
        // No value means the read failed; a missing document goes on as empty fields and gives an
        // empty list.
        if (!fields)
            co_return std::nullopt;
        co_return categoriesFromFields(*fields);
    } catch (const CancelledError &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QList<Template>>> Backend::fetchTemplates()
{
    try {
        // The clock is read once, before the first page, so all templates are judged against the
        // same moment however long the paging takes.
        const QDateTime now = this->now();
        const auto documents = co_await readCollection(QStringLiteral("templates"));
        if (!documents)
            co_return std::nullopt;
        co_return templatesFromDocuments(*documents, now);
    } catch (const CancelledError &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QList<Event>>> Backend::fetchEvents()
{
    try {
        // As with templates, one moment serves all pages: an event that ends while they load is
        // still listed.
        const QDateTime now = this->now();
        const auto documents = co_await readCollection(QStringLiteral("events"));
        if (!documents)
            co_return std::nullopt;
        co_return eventsFromDocuments(*documents, now);
    } catch (const CancelledError &) {
        co_return std::nullopt;
    }
}
