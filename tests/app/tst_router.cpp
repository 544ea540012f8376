// The router's request vocabulary: notification user info and opened links.
#include "Router.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QTest>

using Tab = Router::Tab;

// Drives the process-wide router with notification user info and opened links, then checks the
// state it ends in and how many change signals it sent. The two request tests are table-driven: a
// row gives the input, the tab and pending template to start from, and the expected result. The
// test body resets the router to the start values, makes one call and compares. Signal counts
// matter as much as the values, since a request that changes nothing must stay silent.
class RouterTest : public QObject
{
    Q_OBJECT

private:
    // The router is process-wide: every case starts from a known state.
    Router *reset(Tab tab, const QString &pending)
    {
        Router *router = Router::shared();
        router->setTab(tab);
        router->setPendingTemplateID(pending);
        return router;
    }

    // The columns both tables share, declared after the table's own input column. Row values are
    // streamed by position, so changing the order or type of a column here means changing the rows
    // of both tables. The start values go to reset(); the last two columns count emissions during
    // the call under test.
    void addExpectation()
    {
        QTest::addColumn<Tab>("startTab");
        QTest::addColumn<QString>("startPending");
        QTest::addColumn<Tab>("tab");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<int>("tabSignals");
        QTest::addColumn<int>("pendingSignals");
    }

private slots:
    void sharedIsTheOneInstance()
    {
        QCOMPARE(Router::shared(), Router::shared());
        // shared() is static, so reaching it through the instance must give the same pointer.
        QCOMPARE(Router::shared()->shared(), Router::shared());
    }

    void handleNotification_data()
    {
        QTest::addColumn<QVariantMap>("userInfo");
        addExpectation();
        const QVariantMap none;
        QTest::newRow("template id opens on home")
            << QVariantMap{{"template_id", "tpl_1"}} << Tab::Gallery << QString() << Tab::Home
            << "tpl_1" << 1 << 1;
        QTest::newRow("template id wins over route")
            << QVariantMap{{"template_id", "tpl_2"}, {"route", "gallery"}} << Tab::Tools << QString()
            << Tab::Home << "tpl_2" << 1 << 1;
        // The tab is already Home, so only the pending template changes, from tpl_a to tpl_b: no
        // tab signal, one pending signal.
        QTest::newRow("second template replaces the pending one")
            << QVariantMap{{"template_id", "tpl_b"}} << Tab::Home << "tpl_a" << Tab::Home << "tpl_b"
            << 0 << 1;
        QTest::newRow("route gallery") << QVariantMap{{"route", "gallery"}} << Tab::Home << QString()
                                       << Tab::Gallery << QString() << 1 << 0;
        QTest::newRow("route gallery keeps a pending template")
            << QVariantMap{{"route", "gallery"}} << Tab::Home << "tpl_1" << Tab::Gallery << "tpl_1"
            << 1 << 0;
        // Starts on a tab other than Gallery, so a match that ignored case would show up as a tab
        // change.
        QTest::newRow("route is case-sensitive")
            << QVariantMap{{"route", "Gallery"}} << Tab::Create << QString() << Tab::Create
            << QString() << 0 << 0;
        QTest::newRow("other route") << QVariantMap{{"route", "home"}} << Tab::Tools << QString()
                                     << Tab::Tools << QString() << 0 << 0;
        QTest::newRow("neither key") << QVariantMap{{"title", "x"}} << Tab::Create << QString()
                                     << Tab::Create << QString() << 0 << 0;
        QTest::newRow("empty user info") << none << Tab::Tools << QString() << Tab::Tools << QString()
                                         << 0 << 0;
        // QVariant would readily turn 42 into the text "42", so this row pins that the value's
        // type is checked rather than converted.
        QTest::newRow("non-text template id falls through to route")
            << QVariantMap{{"template_id", 42}, {"route", "gallery"}} << Tab::Home << QString()
            << Tab::Gallery << QString() << 1 << 0;
        // A list with one string also converts to that string in QVariant, and it must still not
        // count as a template id.
        QTest::newRow("non-text template id alone is ignored")
            << QVariantMap{{"template_id", QStringList{"tpl"}}} << Tab::Tools << QString() << Tab::Tools
            << QString() << 0 << 0;
        // The key is present but holds an invalid QVariant, which has to behave like a missing
        // route.
        QTest::newRow("non-text route is ignored")
            << QVariantMap{{"route", QVariant()}} << Tab::Tools << QString() << Tab::Tools << QString()
            << 0 << 0;
    }

    void handleNotification()
    {
        QFETCH(QVariantMap, userInfo);
        QFETCH(Tab, startTab);
        QFETCH(QString, startPending);
        Router *router = reset(startTab, startPending);
        // The spies come after reset(), whose own setter calls may emit both signals when the
        // previous case left other values.
        QSignalSpy tabSpy(router, &Router::tabChanged);
        QSignalSpy pendingSpy(router, &Router::pendingTemplateIDChanged);

        router->handleNotification(userInfo);

        QTEST(router->tab(), "tab");
        QTEST(router->pendingTemplateID(), "pending");
        // QTEST compares with the column's exact type, so the spy's count is cast to the int the
        // column declares.
        QTEST(int(tabSpy.count()), "tabSignals");
        QTEST(int(pendingSpy.count()), "pendingSignals");
    }

    void handleURL_data()
    {
        QTest::addColumn<QString>("url");
        addExpectation();
        QTest::newRow("template link") << "lumora://template/tpl_1" << Tab::Gallery << QString()
                                       << Tab::Home << "tpl_1" << 1 << 1;
        // The host is "template" and the path "/a/b/tpl_9"; the id is tpl_9, and the components
        // before it are dropped.
        QTest::newRow("template link uses the last path component")
            << "lumora://template/a/b/tpl_9" << Tab::Home << QString() << Tab::Home << "tpl_9" << 0 << 1;
        QTest::newRow("trailing slash") << "lumora://template/tpl_1/" << Tab::Home << QString()
                                        << Tab::Home << "tpl_1" << 0 << 1;
        // The id arrives fully decoded: %C3%A9 is the two UTF-8 bytes of é, and %20 is a space.
        QTest::newRow("percent-encoded id") << "lumora://template/caf%C3%A9%20noir" << Tab::Home
                                            << QString() << Tab::Home << QString::fromUtf8("café noir")
                                            << 0 << 1;
        QTest::newRow("query and fragment play no part")
            << "lumora://template/tpl_1?utm=x#top" << Tab::Tools << QString() << Tab::Home << "tpl_1"
            << 1 << 1;
        // The host alone selects the action, so an https link whose host is "template" works like
        // a lumora one.
        QTest::newRow("any scheme") << "https://template/tpl_7" << Tab::Create << QString()
                                    << Tab::Home << "tpl_7" << 1 << 1;
        QTest::newRow("gallery link") << "lumora://gallery" << Tab::Home << QString() << Tab::Gallery
                                      << QString() << 1 << 0;
        QTest::newRow("gallery link on the gallery tab notifies nothing")
            << "lumora://gallery/anything" << Tab::Gallery << QString() << Tab::Gallery << QString()
            << 0 << 0;
        QTest::newRow("other host") << "lumora://settings/x" << Tab::Tools << "tpl_1" << Tab::Tools
                                    << "tpl_1" << 0 << 0;
        QTest::newRow("host only matches whole") << "lumora://templates/tpl_1" << Tab::Tools
                                                 << QString() << Tab::Tools << QString() << 0 << 0;
        // Without the two slashes QUrl finds no host and takes "template/tpl_1" as the path, so
        // nothing matches.
        QTest::newRow("no host") << "lumora:template/tpl_1" << Tab::Tools << QString() << Tab::Tools
                                 << QString() << 0 << 0;
        // Three slashes leave the host empty and make "/template/tpl_1" the path.
        QTest::newRow("host as path") << "lumora:///template/tpl_1" << Tab::Tools << QString()
                                      << Tab::Tools << QString() << 0 << 0;
        // The empty id is still assigned: tpl_1 is cleared, which counts as one change, and the
        // tab moves to Home as for a link with an id.
        QTest::newRow("template link without id clears the pending one")
            << "lumora://template" << Tab::Gallery << "tpl_1" << Tab::Home << QString() << 1 << 1;
    }

    void handleURL()
    {
        QFETCH(QString, url);
        QFETCH(Tab, startTab);
        QFETCH(QString, startPending);
        Router *router = reset(startTab, startPending);
        QSignalSpy tabSpy(router, &Router::tabChanged);
        QSignalSpy pendingSpy(router, &Router::pendingTemplateIDChanged);

        router->handleURL(QUrl(url));

        QTEST(router->tab(), "tab");
        QTEST(router->pendingTemplateID(), "pending");
        QTEST(int(tabSpy.count()), "tabSignals");
        QTEST(int(pendingSpy.count()), "pendingSignals");
    }

    void assigningTheSameValueNotifiesNothing()
    {
        Router *router = reset(Tab::Tools, "tpl");
        QSignalSpy tabSpy(router, &Router::tabChanged);
        QSignalSpy pendingSpy(router, &Router::pendingTemplateIDChanged);
        router->setTab(Tab::Tools);
        router->setPendingTemplateID("tpl");
        QCOMPARE(tabSpy.count(), 0);
        QCOMPARE(pendingSpy.count(), 0);
    }
};

LUMORA_TEST_MAIN(RouterTest)
#include "tst_router.moc"
