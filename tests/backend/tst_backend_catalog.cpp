// The four catalog reads and the store's refresh over them, against a real lumora-server.
#include "CatalogStore.h"
#include "LiveBackend.h"
#include "TestMain.h"

using live::Client;

namespace {
// Stages a small catalog on a real server, then reads it back through Backend and through
// CatalogStore. Before each test a new server is started and filled with documents in the
// typed-field JSON, chosen so that each one exercises an order, filter or decoding rule. Clients
// are created while the server runs, and tests of the failure path then kill it and read again.
// Results are mostly compared as lists of ids, so both the choice of records and their order are
// checked.
QStringList ids(const auto &records)
{
    QStringList out;
    for (const auto &r : records)
        out << r.id;
    return out;
}

// Wraps a text as a string field. The value goes in unescaped, so it must hold no quote or
// backslash.
QByteArray text(const char *value)
{
    return QByteArray(R"({"stringValue":")") + value + R"("})";
}

// Bounds so far away that the window cases come out the same whatever day the tests run.
const char kPast[] = R"({"timestampValue":"2020-01-01T00:00:00Z"})";
const char kFuture[] = R"({"timestampValue":"2999-01-01T00:00:00Z"})";
}

class TestBackendCatalog : public QObject {
    Q_OBJECT
    std::unique_ptr<ServerProcess> m_server;
    QTemporaryDir m_home;

    bool put(const QString &path, const QByteArray &fields) { return live::putDocument(*m_server, path, fields); }

    // The page size is also part of the preferences file name, so size 2 uses prefs-2.ini and
    // never shares state with size 300. The folder outlives the single test, so clients of the
    // same page size do share a file.
    std::unique_ptr<Client> client(int pageSize = 300)
    {
        Backend::Options options;
        options.pageSize = pageSize;
        return std::make_unique<Client>(live::configFor(m_server->baseUrl()),
                                        m_home.filePath(QStringLiteral("prefs-%1.ini").arg(pageSize)), options);
    }

private slots:
    // Qt Test runs this before every test function and every data row, so a test is free to delete
    // documents or kill the server.
    void init()
    {
        m_server = std::make_unique<ServerProcess>();
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        // Integers travel as strings in this JSON. The minimum of 58 is one above the build number
        // the refresh test sets, which makes an update necessary there.
        QVERIFY(put("config/app", R"({"maintenance":{"booleanValue":false},"minIosBuild":{"integerValue":"58"},)"
                                  R"("faceSwapEnabled":{"booleanValue":false}})"));
        QVERIFY(put("config/catalog",
                    R"({"categories":{"arrayValue":{"values":[{"mapValue":{"fields":{"id":{"stringValue":"Fun"},"icon":{"stringValue":"star"}}}},)"
                    R"({"mapValue":{"fields":{"id":{"stringValue":"Art"},"i18n":{"mapValue":{"fields":{"de":{"stringValue":"Kunst"}}}}}}}]}}})"));
        const QByteArray fun = R"("category":{"stringValue":"Fun"})";
        QVERIFY(put("templates/t-late", "{\"title\":" + text("Late") + "," + fun + R"(,"order":{"integerValue":"2"}})"));
        // Without an order a template sorts ahead of order 1, and an event without one sorts after
        // order -1, as if it were 0.
        QVERIFY(put("templates/t-none", "{\"title\":" + text("No order") + "," + fun + "}"));
        // The "id" field must lose against the document's own name: the tests expect t-first, not
        // "other".
        QVERIFY(put("templates/t-first", "{\"title\":" + text("First") + R"(,"category":{"stringValue":"Art"},"order":{"integerValue":"1"},"id":{"stringValue":"other"}})"));
        QVERIFY(put("templates/t-nocat", "{\"title\":" + text("No category") + "}"));
        QVERIFY(put("templates/t-inactive", "{\"title\":" + text("Off") + "," + fun + R"(,"isActive":{"booleanValue":false}})"));
        QVERIFY(put("templates/t-ended", "{\"title\":" + text("Ended") + "," + fun + ",\"endsAt\":" + kPast + "}"));
        QVERIFY(put("templates/t-later", "{\"title\":" + text("Later") + "," + fun + ",\"startsAt\":" + kFuture + "}"));
        QVERIFY(put("templates/t-trend", "{\"title\":" + text("Trend") + "," + fun
                                             + R"(,"order":{"integerValue":"1"},"isTrending":{"booleanValue":true},"trendingUntil":)" + kFuture + "}"));
        QVERIFY(put("templates/t-i18n",
                    "{\"title\":" + text("Nested") + "," + fun
                        + R"(,"order":{"integerValue":"3"},"i18n":{"mapValue":{"fields":{"de":{"mapValue":{"fields":{"title":)" + kPast + "}}}}}}}"));
        // A title that is a number does not decode. Only this template may drop out; the rest of
        // the list has to survive.
        QVERIFY(put("templates/t-broken", R"({"title":{"integerValue":"4"},)" + fun + "}"));
        QVERIFY(put("events/e-late", "{\"title\":" + text("Late event") + R"(,"templateId":{"stringValue":"t-late"}})"));
        // Its template is inactive. The plain read still returns this event, while the store
        // leaves it out.
        QVERIFY(put("events/e-orphan", "{\"title\":" + text("Orphan") + R"(,"templateId":{"stringValue":"t-inactive"}})"));
        QVERIFY(put("events/e-first", "{\"title\":" + text("First event") + R"(,"order":{"integerValue":"-1"}})"));
        QVERIFY(put("events/e-over", "{\"title\":" + text("Over") + ",\"endsAt\":" + kPast + "}"));
    }
    void cleanup() { m_server.reset(); }

    void reads_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::newRow("one page") << 300;
        // Ten templates and four events do not fit in pages of two, so the reads must follow the
        // pages and still give the same lists as a single page.
        QTest::newRow("page by page") << 2;
    }
    void reads()
    {
        QFETCH(int, pageSize);
        auto c = client(pageSize);
        Backend &backend = *c->backend;

        const auto config = syncWait(backend.fetchAppConfig());
        QVERIFY(config);
        QCOMPARE(*config, (AppConfig{false, 58, false}));

        const auto categories = syncWait(backend.fetchCategories());
        QVERIFY(categories);
        QCOMPARE(ids(*categories), (QStringList{"Fun", "Art"}));
        QCOMPARE(categories->at(1).i18n.value("de"), QStringLiteral("Kunst"));

        // Five of the ten documents remain: t-nocat, t-inactive, t-ended, t-later and t-broken are
        // filtered out. t-first and t-trend share order 1 and keep the database's order.
        const auto templates = syncWait(backend.fetchTemplates());
        QVERIFY(templates);
        // Window, category presence and decoding filter; order ascending, ties in the database's order.
        QCOMPARE(ids(*templates), (QStringList{"t-none", "t-first", "t-trend", "t-late", "t-i18n"}));
        QVERIFY(templates->at(2).isTrending);       // a timestamp "trendingUntil" still in the future
        QVERIFY(templates->at(4).i18n.isEmpty());   // a timestamp nested in "i18n" drops only the map

        const auto events = syncWait(backend.fetchEvents());
        QVERIFY(events);
        QCOMPARE(ids(*events), (QStringList{"e-first", "e-late", "e-orphan"}));
    }

    void missingAndMalformedDocuments()
    {
        // A missing document is a valid answer, not a failure: the read returns defaults (no
        // maintenance, minimum build 0, face swap on) or an empty list. An empty optional is kept
        // for reads that fail.
        QVERIFY(live::deleteDocument(*m_server, "config/app"));
        QVERIFY(live::deleteDocument(*m_server, "config/catalog"));
        auto c = client();
        QCOMPARE(syncWait(c->backend->fetchAppConfig()), std::optional<AppConfig>(AppConfig{false, 0, true}));
        QCOMPARE(syncWait(c->backend->fetchCategories()), std::optional<QList<CategoryInfo>>(QList<CategoryInfo>()));
        // A field of the wrong type also counts as no categories, although the document itself
        // exists.
        QVERIFY(put("config/catalog", R"({"categories":{"stringValue":"Fun|Art"}})"));
        QCOMPARE(syncWait(c->backend->fetchCategories()), std::optional<QList<CategoryInfo>>(QList<CategoryInfo>()));
    }

    void unreachableServerFailsEveryRead()
    {
        auto c = client();
        m_server->kill();
        QVERIFY(!syncWait(c->backend->fetchAppConfig()));
        QVERIFY(!syncWait(c->backend->fetchCategories()));
        QVERIFY(!syncWait(c->backend->fetchTemplates()));
        QVERIFY(!syncWait(c->backend->fetchEvents()));
    }

    void refreshKeepsWhatItMustWhenTheServerStops()
    {
        auto c = client();
        Template resource;
        resource.id = QStringLiteral("from-resources");
        resource.title = QStringLiteral("Bundled");
        CatalogStore store(QList<Template>{resource}, c->backend.get());
        // 57 is below the stored minimum of 58, so needsUpdate() must turn true once the
        // configuration is read.
        store.setBuildNumber(57);

        syncWait(store.refresh());
        QCOMPARE(ids(store.templates()), (QStringList{"t-none", "t-first", "t-trend", "t-late", "t-i18n"}));
        QCOMPARE(ids(store.events()), (QStringList{"e-first", "e-late"})); // e-orphan's template is not shown
        QCOMPARE(ids(store.categoryInfo()), (QStringList{"Fun", "Art"}));
        QVERIFY(store.needsUpdate());
        QVERIFY(!store.faceSwapEnabled());

        m_server->kill();
        // A failed refresh treats its parts differently: templates and switches keep their last
        // values, whereas events and categories are emptied.
        syncWait(store.refresh());
        QCOMPARE(ids(store.templates()), (QStringList{"t-none", "t-first", "t-trend", "t-late", "t-i18n"}));
        QVERIFY(store.needsUpdate());
        QVERIFY(!store.faceSwapEnabled());
        QVERIFY(store.events().isEmpty());
        QVERIFY(store.categoryInfo().isEmpty());
    }

    void firstRefreshFailingKeepsTheResourceCatalog()
    {
        auto c = client();
        Template resource;
        resource.id = QStringLiteral("from-resources");
        resource.title = QStringLiteral("Bundled");
        CatalogStore store(QList<Template>{resource}, c->backend.get());
        // Killed before any refresh succeeded, so there are no earlier server values to keep: the
        // bundled template and the default switches must stand.
        m_server->kill();
        syncWait(store.refresh());
        QCOMPARE(ids(store.templates()), QStringList{"from-resources"});
        QVERIFY(!store.isMaintenance());
        QVERIFY(store.faceSwapEnabled());
    }
};

LUMORA_TEST_MAIN(TestBackendCatalog)
#include "tst_backend_catalog.moc"
