// Analytics, push, media caching, the generation quota and history, and the operator commands.
#include "ServerTestUtil.h"
#include "TestMain.h"
#include "TestPaths.h"

#include "core/Store.h"
#include "http/Functions.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using namespace servertest;

namespace {

// With no params given the event still carries the key, holding an empty object.
QJsonObject analyticsEvent(const QString &name, const QJsonObject &params = {})
{
    return {{"name", name}, {"params", params}};
}

// The id is 32 hex digits, lower case in the first half and upper case in the second, so each
// payload built here also needs both cases to be accepted. Tests that want a bad or absent id
// build their body by hand.
QJsonObject payload(const QJsonArray &events)
{
    return {{"app_instance_id", "0123456789abcdef0123456789ABCDEF"}, {"events", events}};
}

// An open event stream that collects what arrives.
class EventStream {
public:
    EventStream(const QString &url, const QByteArray &lastEventId = {})
    {
        QNetworkRequest request{QUrl(url)};
        if (!lastEventId.isEmpty())
            request.setRawHeader("Last-Event-ID", lastEventId);
        // The server keeps this response open, so the text is gathered from readyRead as it
        // arrives instead of being read once at the end. The lambda writes to this object, so the
        // reply must not deliver after it is gone; the destructor aborts it first.
        m_reply = m_nam.get(request);
        QObject::connect(m_reply, &QNetworkReply::readyRead, [this] { m_data += m_reply->readAll(); });
    }
    ~EventStream()
    {
        m_reply->abort();
        m_reply->deleteLater();
    }
    // Waits until the collected text contains needle.
    bool waitFor(const QByteArray &needle, int timeoutMs = 8000)
    {
        QElapsedTimer timer;
        timer.start();
        // qWait runs the event loop, which is what lets readyRead fire and fill m_data; a plain
        // sleep would wait for nothing. The buffer is not cleared between calls, so text that came
        // earlier matches at once and successive waits need different needles.
        while (!m_data.contains(needle) && timer.elapsed() < timeoutMs)
            QTest::qWait(20);
        return m_data.contains(needle);
    }
    QByteArray data() const { return m_data; }
    // The JSON of every "data:" line.
    QList<QJsonObject> messages() const
    {
        QList<QJsonObject> out;
        // The prefix "data: " is six characters long, hence mid(6). Comment and id lines are
        // passed over. A line that does not parse still adds an empty object, so the size of the
        // list counts data lines, not valid messages.
        for (const QByteArray &line : m_data.split('\n'))
            if (line.startsWith("data: "))
                out.append(QJsonDocument::fromJson(line.mid(6)).object());
        return out;
    }

private:
    QNetworkAccessManager m_nam;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_data;
};

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each one from the slot
// of the same name ending in _data. Most HTTP tests share m_server and its store, so what one test
// writes stays there for the later ones. Tests that need an empty store or other settings start a
// ServerProcess of their own, and the quota test opens a store directly without a server.
class ServerServicesTest : public QObject {
    Q_OBJECT

    ServerProcess m_server{{}, knownSecrets()};

    QString url(const QString &path) const { return m_server.baseUrl() + path; }

private slots:
    // A failure here makes Qt Test skip the remaining tests, so they need not check that the
    // server runs.
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }

    void healthz()
    {
        const HttpReply reply = get(url("/healthz"));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.json().value("status").toString(), QStringLiteral("ok"));
    }

    void analyticsCollectAndCount()
    {
        // The exact totals below hold because no earlier test has sent events to the shared
        // server. A new test that collects events there has to come after this one or use its own
        // server.
        const QString collect = url("/mp/collect?firebase_app_id=app1&api_secret=s");
        QCOMPARE(postJson(collect, payload({analyticsEvent("template_open", {{"template_id", "anime"}, {"source", "app"}}),
                                            analyticsEvent("template_open", {{"template_id", "anime"}, {"source", "app"}}),
                                            analyticsEvent("template_open", {{"template_id", "enhance"}, {"source", "app"}}),
                                            analyticsEvent("onboarding_complete", {{"interests", 3}})}))
                     .status,
                 204);
        QString output;
        QCOMPARE(m_server.runCommand("analytics", {"--json"}, &output), 0);
        const QJsonArray counts = QJsonDocument::fromJson(output.toUtf8()).array();
        // Three of the four events are template_open and one is onboarding_complete. The checks go
        // by position, so the order of the output matters too: the larger count comes first.
        QCOMPARE(counts.at(0).toObject(), QJsonObject({{"name", "template_open"}, {"count", 3}}));
        QCOMPARE(counts.at(1).toObject(), QJsonObject({{"name", "onboarding_complete"}, {"count", 1}}));

        QCOMPARE(m_server.runCommand("analytics", {"--by", "template_id", "--json"}, &output), 0);
        // The whole array is compared, so onboarding_complete, which has no template_id, must not
        // appear. The three opens split into two for anime and one for enhance.
        QCOMPARE(QJsonDocument::fromJson(output.toUtf8()).array(),
                 QJsonArray({QJsonObject{{"name", "template_open"}, {"value", "anime"}, {"count", 2}},
                             QJsonObject{{"name", "template_open"}, {"value", "enhance"}, {"count", 1}}}));
        // Numbers count by their value too; a parameter name with quotes is only data.
        QCOMPARE(m_server.runCommand("analytics", {"--by", "interests", "--json"}, &output), 0);
        // The event sent the number 3, and the report gives it back as the text "3".
        QCOMPARE(QJsonDocument::fromJson(output.toUtf8()).array().at(0).toObject().value("value").toString(), QStringLiteral("3"));
        // Taken as part of the query, this name would close a quote and add a condition that is
        // true for every row. Taken as a name it matches no event, so the list has to be empty.
        QCOMPARE(m_server.runCommand("analytics", {"--by", "x\") OR 1=1 --", "--json"}, &output), 0);
        QCOMPARE(QJsonDocument::fromJson(output.toUtf8()).array().size(), 0);
        // Plain table for people.
        QCOMPARE(m_server.runCommand("analytics", {}, &output), 0);
        QVERIFY(output.contains("template_open"));
    }

    void analyticsValidation_data()
    {
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("wholeRequest"); // refused as a whole, or only the bad event left out
        QJsonArray many;
        // The Measurement Protocol allows 25 events in a request, so 26 is the smallest batch that
        // is too large. The events themselves are valid, which leaves their number as the sole
        // reason to refuse.
        for (int i = 0; i < 26; ++i)
            many.append(analyticsEvent("e"));
        QTest::newRow("26 events") << payload(many) << "EXCEEDED_MAX_ENTITIES" << true;
        // Here the events key is present with an empty list; in the next row the instance id is
        // missing altogether. Both count as a required value that was not given.
        QTest::newRow("no events") << payload({}) << "VALUE_REQUIRED" << true;
        QTest::newRow("no instance id") << QJsonObject{{"events", QJsonArray{analyticsEvent("e")}}} << "VALUE_REQUIRED" << true;
        QTest::newRow("instance id not hex") << QJsonObject{{"app_instance_id", "xyz"}, {"events", QJsonArray{analyticsEvent("e")}}}
                                             << "VALUE_INVALID" << true;
        // Each row that drops a single event pairs it with this one, and the test later looks for
        // it by name in the store. The name must stay the same in both places.
        const QJsonObject good = analyticsEvent("good_event");
        QTest::newRow("name starts with digit") << payload({analyticsEvent("1st"), good}) << "NAME_INVALID" << false;
        // One character over the limit: names may have 40, and the text values tested below may
        // have 100, so 41 and 101 are the first lengths to fail.
        QTest::newRow("name too long") << payload({analyticsEvent(QString(41, 'a')), good}) << "NAME_INVALID" << false;
        QTest::newRow("name with dash") << payload({analyticsEvent("a-b"), good}) << "NAME_INVALID" << false;
        QTest::newRow("value too long") << payload({analyticsEvent("bad_value", {{"error", QString(101, 'x')}}), good})
                                        << "VALUE_OUT_OF_BOUNDS" << false;
        QTest::newRow("value a list") << payload({analyticsEvent("bad_list", {{"p", QJsonArray{1}}}), good}) << "VALUE_INVALID" << false;
    }
    void analyticsValidation()
    {
        QFETCH(QJsonObject, body);
        QFETCH(QString, code);
        QFETCH(bool, wholeRequest);
        // Every row gets an empty store, because the stored counts are compared exactly and events
        // from another row would add to them. The directory is declared before the server so that
        // it is removed after the server object is destroyed.
        QTemporaryDir dir;
        ServerProcess fresh({}, knownSecrets(), dir.path());
        QVERIFY(fresh.start());

        // The debug address answers 200 even for a bad body and reports the problems in the reply.
        // It must not store anything: good_event goes to both addresses, yet the count checked
        // further down is 1, not 2.
        const HttpReply debug = postJson(fresh.baseUrl() + "/debug/mp/collect", body);
        QCOMPARE(debug.status, 200);
        QStringList codes;
        for (const QJsonValue &m : debug.json().value("validationMessages").toArray()) {
            codes.append(m.toObject().value("validationCode").toString());
            QVERIFY(m.toObject().contains("fieldPath"));
            QVERIFY(!m.toObject().value("description").toString().isEmpty());
        }
        // Looks for the expected code among those returned, so a body may draw further messages
        // without failing the row.
        QVERIFY2(codes.contains(code), qPrintable(codes.join(',')));

        const HttpReply collect = postJson(fresh.baseUrl() + "/mp/collect", body);
        QString counts;
        QCOMPARE(fresh.runCommand("analytics", {"--json"}, &counts), 0);
        const QJsonArray stored = QJsonDocument::fromJson(counts.toUtf8()).array();
        if (wholeRequest) {
            QCOMPARE(collect.status, 400);
            QVERIFY(collect.json().value("validationMessages").toArray().size() > 0);
            QCOMPARE(stored.size(), 0);
        } else {
            // The batch arrived: only the valid event is kept.
            QCOMPARE(collect.status, 204);
            QCOMPARE(stored, QJsonArray({QJsonObject{{"name", "good_event"}, {"count", 1}}}));
        }
    }

    void analyticsDebugOfValidPayload()
    {
        // An empty text value is valid, as the host shows. The whole reply is compared, so the
        // list of messages must be present even when there is nothing to report.
        const HttpReply reply = postJson(url("/debug/mp/collect"), payload({analyticsEvent("deep_link_open", {{"host", ""}, {"path", "/x"}})}));
        QCOMPARE(reply.json(), QJsonObject({{"validationMessages", QJsonArray()}}));
    }

    void analyticsSecretWhenConfigured()
    {
        auto env = knownSecrets();
        // The shared server runs without this setting and is expected to accept api_secret=s. Once
        // the variable is set the query value has to match, or the request is refused with 403.
        env.insert("LUMORA_ANALYTICS_SECRET", "the-api-secret");
        ServerProcess guarded({}, env);
        QVERIFY(guarded.start());
        const QJsonObject body = payload({analyticsEvent("e")});
        QCOMPARE(postJson(guarded.baseUrl() + "/mp/collect?api_secret=wrong", body).status, 403);
        QCOMPARE(postJson(guarded.baseUrl() + "/mp/collect?api_secret=the-api-secret", body).status, 204);
    }

    void pushDelivery()
    {
        const QString token = "desktop-client-1";
        QCOMPARE(postJson(url("/push/v1/subscribe"), {{"token", token}, {"topic", "all"}}).status, 200);
        EventStream stream(url("/push/v1/stream?token=" + token));
        // Sending starts after this line has arrived, so the stream is known to be open by then. A
        // line that begins with a colon is a comment in the event stream format, and messages()
        // does not count it.
        QVERIFY(stream.waitFor(": connected"));

        // Through the HTTP send (admin only) ...
        QCOMPARE(postJson(url("/push/v1/send"), {{"topic", "all"}, {"title", "T"}, {"body", "B"}}).status, 403);
        // The reply is kept because its id serves further down as the last id a reconnecting
        // client has seen.
        const HttpReply sent = postJson(url("/push/v1/send"),
                                        {{"topic", "all"}, {"title", "New: Anime"}, {"body", "Try it"}, {"data", QJsonObject{{"template_id", "anime"}}}},
                                        admin());
        QCOMPARE(sent.status, 200);
        QVERIFY(stream.waitFor("New: Anime"));
        // ... a topic the client did not subscribe to stays away ...
        QCOMPARE(postJson(url("/push/v1/send"), {{"topic", "other"}, {"title", "Elsewhere"}, {"body", "-"}}, admin()).status, 200);
        // ... and through the command, written to the store by another process.
        QString output;
        // The running server has to notice a row that it did not write itself, so the wait below
        // covers that delay as well as the delivery. The route option arrives as the entry "route"
        // in the message data.
        QCOMPARE(m_server.runCommand("push", {"--topic", "all", "--title", "Your gallery", "--body", "Look", "--route", "gallery"}, &output), 0);
        QVERIFY(stream.waitFor("Your gallery"));

        const QList<QJsonObject> messages = stream.messages();
        // This is also where the message to the topic "other" is shown to have stayed away. It was
        // sent before "Your gallery", so by now it would have arrived and made the count 3.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].value("title").toString(), QStringLiteral("New: Anime"));
        QCOMPARE(messages[0].value("body").toString(), QStringLiteral("Try it"));
        QCOMPARE(messages[0].value("data").toObject(), QJsonObject({{"template_id", "anime"}}));
        QCOMPARE(messages[1].value("data").toObject(), QJsonObject({{"route", "gallery"}}));
        QVERIFY(stream.data().contains("\nid: ") || stream.data().startsWith("id: ") || stream.data().contains("id: "));

        // A client that reconnects with the last id it saw gets what it missed.
        const QByteArray firstId = QByteArray::number(sent.json().value("id").toInteger());
        EventStream replay(url("/push/v1/stream?token=" + token), firstId);
        // The wait has to come before the negative check. Right after connecting the buffer is
        // empty, and the absence of "New: Anime" would prove nothing.
        QVERIFY(replay.waitFor("Your gallery"));
        QVERIFY(!replay.data().contains("New: Anime"));
    }

    void pushErrors_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("short token") << "/push/v1/subscribe" << QJsonObject{{"token", "x"}, {"topic", "all"}};
        QTest::newRow("bad topic") << "/push/v1/subscribe" << QJsonObject{{"token", "desktop-client-1"}, {"topic", "a b"}};
        QTest::newRow("no title") << "/push/v1/send" << QJsonObject{{"topic", "all"}, {"body", "b"}};
        // The data entry holds the number 1; values in data have to be text.
        QTest::newRow("data not text") << "/push/v1/send" << QJsonObject{{"topic", "all"}, {"title", "t"}, {"data", QJsonObject{{"n", 1}}}};
    }
    void pushErrors()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        // Sent with admin rights so that the send rows get as far as the check of the body.
        // Without them the answer would be 403 instead of 400.
        const HttpReply reply = postJson(url(path), body, admin());
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().value("error").toObject().value("status").toString(), QStringLiteral("INVALID_ARGUMENT"));
        QCOMPARE(get(url("/push/v1/stream?token=bad token")).status, 400);
    }

    // The operator's legal pages: one address each, in the language the request asks for when the
    // server has it, else in English.
    void legalPages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("acceptLanguage");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("heading");
        // An empty value in the header column means that the header is left out, not that it is
        // sent empty.
        QTest::newRow("terms, no language") << "/legal/terms" << QByteArray() << "en" << "Terms of Use";
        QTest::newRow("privacy, German") << "/legal/privacy" << QByteArray("de-DE,de;q=0.9,en;q=0.8") << "de"
                                         << "Datenschutzerklärung";
        // Korean comes first but has no page, so the choice falls between English at 0.9 and
        // German at 0.5.
        QTest::newRow("eula, English preferred over German") << "/legal/eula" << QByteArray("ko, en;q=0.9, de;q=0.5")
                                                             << "en" << "End User Licence Agreement";
        // A language without a q value counts as 1, so de-AT beats English at 0.3 although it is
        // listed second. The region is dropped to find the German page.
        QTest::newRow("German rated higher") << "/legal/terms" << QByteArray("en;q=0.3, de-AT") << "de"
                                             << "Nutzungsbedingungen";
        QTest::newRow("unknown language falls back") << "/legal/terms" << QByteArray("ko-KR") << "en" << "Terms of Use";
        QTest::newRow("query wins over the header") << "/legal/eula?lang=de" << QByteArray("en") << "de"
                                                    << "Endbenutzer-Lizenzvertrag";
        QTest::newRow("French") << "/legal/terms" << QByteArray("fr-CA, en;q=0.5") << "fr" << "Conditions d’utilisation";
        QTest::newRow("Spanish by query") << "/legal/privacy?lang=es" << QByteArray() << "es" << "Política de privacidad";
        QTest::newRow("Brazilian Portuguese") << "/legal/eula" << QByteArray("pt-BR") << "pt"
                                              << "Contrato de Licença de Usuário Final";
        // The query takes the underscore form pt_BR as well as the short codes, and it leads to
        // the same page as pt-BR in the header.
        QTest::newRow("Brazilian Portuguese by query") << "/legal/terms?lang=pt_BR" << QByteArray("en") << "pt"
                                                       << "Termos de Uso";
        QTest::newRow("Japanese") << "/legal/privacy" << QByteArray("ja,en-US;q=0.7") << "ja" << "プライバシーポリシー";
        QTest::newRow("Arabic") << "/legal/terms" << QByteArray("ar-EG") << "ar" << "شروط الاستخدام";
        // A language in the query that has no page does not lead straight to English; the header
        // is still asked, and it names Spanish.
        QTest::newRow("unknown query, header decides") << "/legal/terms?lang=ko" << QByteArray("es") << "es"
                                                       << "Condiciones de uso";
    }

    void legalPages()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, acceptLanguage);
        QFETCH(QString, language);
        QFETCH(QString, heading);
        Headers headers;
        if (!acceptLanguage.isEmpty())
            headers.append({"Accept-Language", acceptLanguage});
        const HttpReply reply = get(url(path), headers);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.header("content-type").startsWith("text/html"));
        QCOMPARE(reply.header("content-language"), language.toLatin1());
        const QString html = QString::fromUtf8(reply.body);
        // On failure the message shows the first 400 characters of the page, enough to tell an
        // error page from one in the wrong language.
        QVERIFY2(html.contains("<h1>" + heading + "</h1>"), qPrintable(html.left(400)));
        QVERIFY(html.contains("lang=\"" + language + "\""));
        // Arabic is the one language in the table that is written from right to left.
        QVERIFY(html.contains(language == "ar" ? "dir=\"rtl\"" : "dir=\"ltr\""));
    }

    void legalPageUnknown()
    {
        QCOMPARE(get(url("/legal/cookies")).status, 404);
        QCOMPARE(get(url("/legal/")).status, 404);
    }

    void mediaCaching()
    {
        // The file is put straight into the data directory of the running server, which has to
        // serve it without a restart.
        QFile file(m_server.dataDir() + "/media/cover-test.jpg");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Four bytes of JPEG header and 2000 of filler give the 2004 that the body size is checked
        // against.
        file.write(QByteArray("\xff\xd8\xff\xe0") + QByteArray(2000, 'j'));
        // QFile buffers its writes, so without closing it the server could read a file that is
        // still short.
        file.close();
        const HttpReply first = get(url("/media/cover-test.jpg"));
        QCOMPARE(first.status, 200);
        QCOMPARE(first.header("content-type"), QByteArray("image/jpeg"));
        QCOMPARE(first.body.size(), 2004);
        const QByteArray etag = first.header("etag");
        const QByteArray modified = first.header("last-modified");
        QVERIFY(etag.startsWith('"'));
        QVERIFY(modified.endsWith("GMT"));
        QVERIFY(first.header("cache-control").contains("max-age"));

        const HttpReply byTag = get(url("/media/cover-test.jpg"), {{"If-None-Match", etag}});
        QCOMPARE(byTag.status, 304);
        QVERIFY(byTag.body.isEmpty());
        // The header may list several tags, and one match is enough for a 304. The W/ prefix marks
        // a weak tag, which If-None-Match compares by the quoted part alone.
        QCOMPARE(get(url("/media/cover-test.jpg"), {{"If-None-Match", "W/" + etag + ", \"other\""}}).status, 304);
        QCOMPARE(get(url("/media/cover-test.jpg"), {{"If-Modified-Since", modified}}).status, 304);
        QCOMPARE(get(url("/media/cover-test.jpg"), {{"If-None-Match", "\"stale\""}}).status, 200);
        // The file was written after this date, so the client's copy counts as old and the body is
        // sent again.
        QCOMPARE(get(url("/media/cover-test.jpg"), {{"If-Modified-Since", "Mon, 01 Jan 2001 00:00:00 GMT"}}).status, 200);
        // HEAD answers with the status of a GET but without the content.
        const HttpReply head = http("HEAD", url("/media/cover-test.jpg"));
        QCOMPARE(head.status, 200);
        QVERIFY(head.body.isEmpty());
        QCOMPARE(get(url("/media/missing.jpg")).status, 404);

        // A changed file gets a new tag.
        QTest::qWait(20);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xff\xd8 changed");
        file.close();
        const HttpReply changed = get(url("/media/cover-test.jpg"), {{"If-None-Match", etag}});
        QCOMPARE(changed.status, 200);
        QVERIFY(changed.header("etag") != etag);
    }

    void quotaAndHistory()
    {
        QTemporaryDir dir;
        // The store is opened in this process, with no server in between. The reference below and
        // the environments built on it are valid as long as opened lives.
        const auto opened = store::Store::open({dir.path()});
        store::Store &store = *opened;
        // The second argument is the number of generations each user may make in a day.
        functions::StoreEnvironment env(store, 2);
        QVERIFY(env.takeQuotaUnit("u1"));
        QVERIFY(env.takeQuotaUnit("u1"));
        QVERIFY(!env.takeQuotaUnit("u1")); // the third of the day is refused
        QVERIFY(env.takeQuotaUnit("u2"));   // per user
        // The use of u1 goes 1, 2, stays at 2 on the refusal, drops to 1 here and returns to 2
        // with the next take. Had the refused attempt been counted, the refund would lead from 3
        // to 2 and the next take would fail.
        env.refundQuotaUnit("u1");          // a failed generation gives its unit back
        QVERIFY(env.takeQuotaUnit("u1"));
        QVERIFY(!env.takeQuotaUnit("u1"));
        // Yesterday's use does not count today.
        QVERIFY(store.takeQuota("u3", "2000-01-01", 1));
        QVERIFY(store.takeQuota("u3", functions::StoreEnvironment::today(), 1));
        // Refunds never go below zero.
        env.refundQuotaUnit("never-used");
        QCOMPARE(store.quotaUsed("never-used", functions::StoreEnvironment::today()), 0);
        // A limit of 0 means no limit, not that nothing is allowed.
        functions::StoreEnvironment unlimited(store, 0);
        for (int i = 0; i < 100; ++i)
            QVERIFY(unlimited.takeQuotaUnit("heavy"));

        // Nothing has been written yet: a missing config document means that maintenance is off,
        // and an unknown template gives an empty result, not an error.
        QVERIFY(!env.maintenance());
        QVERIFY(!env.templateDocument("nope"));
        QVERIFY(!env.templateDocument("../config/app"));
        // Documents are stored as JSON with a type name around each value. An integer is written
        // as text, so "2" has to come back as the number 2 in the check of order.
        store.write([](store::Store::Writer &w) {
            w.put({"config", "app", R"({"maintenance":{"booleanValue":true}})", 1, 1});
            w.put({"templates", "t1", R"({"prompt":{"stringValue":"Paint {text}"},"order":{"integerValue":"2"}})", 1, 2});
        });
        // The same object answered false a moment ago, so it has to read the new document and not
        // hold on to its earlier answer.
        QVERIFY(env.maintenance());
        const auto doc = env.templateDocument("t1");
        QVERIFY(doc);
        QCOMPARE(doc->fields.at("prompt").text, QStringLiteral("Paint {text}"));
        QCOMPARE(doc->fields.at("order").integer, 2);

        // The values are the user, device, mode, template id, status, duration in milliseconds and
        // size of the output in bytes, as the checks on the rows show. The second record is a
        // refusal, with no template and no output.
        env.record({"u1", "DEVICE-1", "template", "t1", "OK", 1234, 56789});
        env.record({"u2", "DEVICE-2", "text", "", "RESOURCE_EXHAUSTED", 3, 0});
        QProcess process;
        // The command reads the same directory while this test still has the store open, so a
        // record has to be visible to other processes as soon as record() returns.
        process.start(testpaths::serverBinary(), {"generations", "--data", dir.path(), "--json"});
        QVERIFY(process.waitForFinished(10000));
        const QJsonArray rows = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].toObject().value("uid").toString(), QStringLiteral("u2")); // newest first
        QCOMPARE(rows[1].toObject().value("templateId").toString(), QStringLiteral("t1"));
        QCOMPARE(rows[1].toObject().value("millis").toInt(), 1234);
        QCOMPARE(rows[1].toObject().value("outputBytes").toInt(), 56789);
        // The process object can be started again because the first run has finished. Its output
        // was read completely above, so the table holds text from this run alone.
        process.start(testpaths::serverBinary(), {"generations", "--data", dir.path(), "--uid", "u1"});
        QVERIFY(process.waitForFinished(10000));
        const QByteArray table = process.readAllStandardOutput();
        QVERIFY(table.contains("DEVICE-1"));
        QVERIFY(!table.contains("DEVICE-2"));
    }

    void generateUsesQuotaAndHistory()
    {
        // The generate function over the server's store: templates, the --daily-quota setting, the history.
        ServerProcess limited({"--daily-quota", "1"}, knownSecrets());
        QVERIFY(limited.start());
        QString output;
        // The watercolor template used below comes from this bundle; a new store has no templates.
        QVERIFY(limited.seed(testpaths::sourceDir() + "/resources/demo-bundle.json", &output));
        QFile picture(testpaths::fixture("coffee.png"));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        const QJsonObject data{{"deviceId", "6F1C1C0E-1D2B-4C3D-9E8F-0123456789AB"},
                               {"mode", "template"},
                               {"templateId", "watercolor"},
                               {"images", QJsonArray{QString::fromLatin1(picture.readAll().toBase64())}}};
        const QString url = limited.baseUrl() + "/lumora-local/europe-west1/generate";
        const HttpReply first = postJson(url, {{"data", data}}, bearer(idToken("quota-user")));
        // Comes before the status check, so that a build without the function skips the test and
        // does not fail it.
        if (first.json().value("error").toObject().value("status").toString() == "UNIMPLEMENTED")
            QSKIP("this build has no generate function");
        QCOMPARE(first.status, 200);
        // The picture is returned as text, and the length rules out an empty or token answer.
        QVERIFY(first.json().value("result").toObject().value("image").toString().size() > 1000);
        const HttpReply second = postJson(url, {{"data", data}}, bearer(idToken("quota-user")));
        QCOMPARE(second.status, 429);
        QCOMPARE(second.json().value("error").toObject().value("status").toString(), QStringLiteral("RESOURCE_EXHAUSTED"));
        // Another user on another device has a quota of their own (the same device's is spent).
        QJsonObject otherDevice = data;
        otherDevice.insert("deviceId", "0E984725-C51C-4BF4-9960-E1C80E27ABA0");
        QCOMPARE(postJson(url, {{"data", otherDevice}}, bearer(idToken("other-user"))).status, 200);

        QCOMPARE(limited.runCommand("generations", {"--json"}, &output), 0);
        const QJsonArray rows = QJsonDocument::fromJson(output.toUtf8()).array();
        // Refused requests are recorded too, so three calls give three rows. The newest is first:
        // row 0 is the other user, row 1 the refusal and row 2 the first success.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].toObject().value("status").toString(), QStringLiteral("RESOURCE_EXHAUSTED"));
        QCOMPARE(rows[2].toObject().value("templateId").toString(), QStringLiteral("watercolor"));
        QCOMPARE(rows[2].toObject().value("status").toString(), QStringLiteral("OK"));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        // The table expects 0 for help, 2 for a command line that is wrong, and 1 for a valid
        // command that fails while running.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("contains");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "generations";
        QTest::newRow("command help") << QStringList{"serve", "--help"} << 0 << "--daily-quota";
        QTest::newRow("help command") << QStringList{"help", "push"} << 0 << "--template-id";
        QTest::newRow("no command") << QStringList{} << 2 << "Usage";
        QTest::newRow("unknown command") << QStringList{"frob"} << 2 << "unknown command";
        QTest::newRow("unknown option") << QStringList{"serve", "--frob", "1"} << 2 << "unknown option";
        // Port numbers end at 65535.
        QTest::newRow("bad port") << QStringList{"serve", "--port", "99999"} << 2 << "--port";
        QTest::newRow("push needs title") << QStringList{"push", "--body", "b"} << 2 << "title";
        QTest::newRow("push both targets") << QStringList{"push", "--title", "t", "--template-id", "a", "--route", "gallery"} << 2 << "not both";
        QTest::newRow("seed missing file") << QStringList{"seed", "/nonexistent/bundle.json"} << 1 << "cannot read";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, contains);
        QTemporaryDir dir;
        QProcess process;
        // Errors and normal output may go to different channels; merging them lets one check find
        // the text in either. It has to be set before the process starts.
        process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList full = args;
        // These two commands work on a store, so they get a throwaway directory and not the
        // default one. The other rows keep their arguments exactly as listed.
        if (!args.isEmpty() && (args.first() == "push" || args.first() == "seed"))
            full << "--data" << dir.path();
        process.start(testpaths::serverBinary(), full);
        // The rows with serve must end by themselves. If one of them began to serve, the wait
        // would run out after ten seconds and fail the row.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY2(QString::fromUtf8(process.readAll()).contains(contains), qPrintable(contains));
    }

    void badBundleLeavesStoreUntouched()
    {
        QTemporaryDir dir;
        QFile bundle(dir.filePath("bad.json"));
        QVERIFY(bundle.open(QIODevice::WriteOnly));
        // One document is fine and the other has a timestamp that is not a date. The command must
        // name the bad one and store neither, which the 404 for templates/ok confirms.
        bundle.write(R"({"lumoraBundle":1,"documents":{"templates/ok":{"title":"fine"},"templates/bad":{"when":{"$timestamp":"someday"}}}})");
        bundle.close();
        QString output;
        QCOMPARE(m_server.runCommand("seed", {bundle.fileName()}, &output), 1);
        QVERIFY2(output.contains("templates/bad"), qPrintable(output));
        QCOMPARE(get(m_server.documentsUrl() + "/templates/ok").status, 404);
    }
};

// The generated moc code is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
LUMORA_TEST_MAIN(ServerServicesTest)
#include "tst_server_services.moc"
