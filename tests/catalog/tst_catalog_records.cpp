// Decoding rules, tolerances, localisation, region rule, gradients and colours of the catalog records.
#include "CategoryInfo.h"
#include "Color.h"
#include "Event.h"
#include "Localization.h"
#include "Template.h"

#include "TestMain.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Parses a fixture and ends the whole program if it is not a JSON object. Otherwise a typing
// mistake in a row could pass for a template that was rightly refused.
QJsonObject object(const char *json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    // The object test matters too: a list would turn into an empty object and yield a misleading
    // "id: missing".
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qFatal("bad test JSON: %s", json);
    return doc.object();
}

// The fixed "now" in seconds that decode() passes on. The end times in flagWindows_data are chosen
// around this value, so changing it means changing those rows.
constexpr double kNow = 1'700'000'000.0;

// Decodes against kNow, so flags with an end time give the same result on any day. The error
// pointer may be left out when only the value matters.
std::optional<Template> decode(const char *json, QString *error = nullptr)
{
    return Template::fromJsonAt(object(json), kNow, error);
}

}

// Each test builds its records from literal JSON. A _data function fills the rows for the test of
// the same name, and the error texts are compared in full, so rewording a message means changing
// rows here.
class TestCatalogRecords : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row. The overrides outlive a
    // test, and a failed check returns from the test at once, so resetting them at the end of a
    // test would not be enough.
    void cleanup()
    {
        catalog::setLanguageCodeOverride(std::nullopt);
        catalog::setRegionCodeOverride(std::nullopt);
    }

    void templateDefaults()
    {
        // Only id and title are required; the checks below list what each other field holds when
        // its key is absent.
        const auto t = decode("{\"id\":\"a\",\"title\":\"A\"}");
        QVERIFY(t);
        QCOMPARE(t->id, QStringLiteral("a"));
        QCOMPARE(t->title, QStringLiteral("A"));
        QCOMPARE(t->subtitle, QString());
        QCOMPARE(t->category, QStringLiteral("Trending"));
        QCOMPARE(t->prompt, QString());
        QCOMPARE(t->kind, Template::Kind::Gemini);
        // An absent input list becomes one default entry, while a given empty list stays empty,
        // see emptyCountsAsAbsent().
        QCOMPARE(t->inputs, QStringList{QStringLiteral("Your photo")});
        // These are absent, not empty texts or lists, and equality tells the two apart.
        QVERIFY(!t->aspectRatio && !t->options && !t->textPlaceholder && !t->textDefault);
        QVERIFY(!t->coverUrl && !t->icon && !t->colors);
        QVERIFY(!t->isTrending && !t->isNew);
        QVERIFY(t->i18n.isEmpty());
        QVERIFY(t->countries.isEmpty());
    }

    void templateId_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("error");
        // An id may be an integer or text and is stored as text either way, so 42 and "42" give
        // the same id.
        QTest::newRow("integer") << "{\"id\":42,\"title\":\"T\"}" << "42" << "";
        QTest::newRow("negative integer") << "{\"id\":-7,\"title\":\"T\"}" << "-7" << "";
        // 2^53 + 1 is the first integer a double cannot hold. Ending in 2 would show that the id
        // went through floating point.
        QTest::newRow("integer beyond 2^53 kept exactly")
            << "{\"id\":9007199254740993,\"title\":\"T\"}" << "9007199254740993" << "";
        // 2^63 - 1, the upper end of the signed 64-bit range.
        QTest::newRow("largest 64-bit integer")
            << "{\"id\":9223372036854775807,\"title\":\"T\"}" << "9223372036854775807" << "";
        // The value decides, not the spelling: 42.0 has no fractional part, so it is an integer
        // and loses the ".0".
        QTest::newRow("integral number written with a fraction") << "{\"id\":42.0,\"title\":\"T\"}" << "42" << "";
        QTest::newRow("exponent form") << "{\"id\":1e3,\"title\":\"T\"}" << "1000" << "";
        QTest::newRow("text") << "{\"id\":\"abc\",\"title\":\"T\"}" << "abc" << "";
        // Text is not read as a number, which would drop the leading zeros.
        QTest::newRow("number as text stays text") << "{\"id\":\"0042\",\"title\":\"T\"}" << "0042" << "";
        QTest::newRow("fraction") << "{\"id\":1.5,\"title\":\"T\"}" << "" << "id: number is not an integer";
        // This is 2^64. It is a whole number, so the range error has to be reported and not the
        // one for fractions.
        QTest::newRow("integer beyond 64 bits")
            << "{\"id\":18446744073709551616,\"title\":\"T\"}" << "" << "id: integer out of range";
        QTest::newRow("boolean") << "{\"id\":true,\"title\":\"T\"}" << ""
                                 << "id: expected an integer or text, found a boolean";
        // For id a null is an error of its own, different from a missing key. For optional keys
        // null counts as absent, see templateTolerates_data().
        QTest::newRow("null") << "{\"id\":null,\"title\":\"T\"}" << "" << "id: expected an integer or text, found null";
        QTest::newRow("missing") << "{\"title\":\"T\"}" << "" << "id: missing";
    }

    void templateId()
    {
        QFETCH(QString, json);
        QFETCH(QString, id);
        QFETCH(QString, error);
        // Starts empty and must still be empty after a success, which the last comparison checks
        // for the rows without an error.
        QString why;
        const auto t = Template::fromJsonAt(object(json.toUtf8().constData()), kNow, &why);
        QCOMPARE(bool(t), error.isEmpty());
        // Guards the access, because a refused template has no value to read.
        if (t)
            QCOMPARE(t->id, id);
        QCOMPARE(why, error);
    }

    // A present value of the wrong type under these keys drops the template, and the error names the key.
    void templateFails_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");
        // Title is as mandatory as id, and the two kinds of failure have different texts: missing
        // here, wrong type in the next row.
        QTest::newRow("title missing") << "{\"id\":\"a\"}" << "title: missing";
        QTest::newRow("title number") << "{\"id\":\"a\",\"title\":3}" << "title: expected text, found a number";
        QTest::newRow("subtitle") << "{\"id\":\"a\",\"title\":\"T\",\"subtitle\":1}" << "subtitle: expected text, found a number";
        QTest::newRow("category") << "{\"id\":\"a\",\"title\":\"T\",\"category\":[\"Fun\"]}" << "category: expected text, found a list";
        QTest::newRow("prompt") << "{\"id\":\"a\",\"title\":\"T\",\"prompt\":false}" << "prompt: expected text, found a boolean";
        QTest::newRow("inputs text") << "{\"id\":\"a\",\"title\":\"T\",\"inputs\":\"Photo\"}"
                                     << "inputs: expected a list of text, found text";
        // The element number counts from 0, so the 2 after "A" is element 1. A single bad element
        // refuses the list and with it the template.
        QTest::newRow("inputs element") << "{\"id\":\"a\",\"title\":\"T\",\"inputs\":[\"A\",2]}"
                                        << "inputs: expected a list of text, element 1 is a number";
        QTest::newRow("aspectRatio") << "{\"id\":\"a\",\"title\":\"T\",\"aspectRatio\":1.5}"
                                     << "aspectRatio: expected text, found a number";
        // On the template itself options is a list. The object form belongs to a translation,
        // where it maps an option to its label, see localizedTexts().
        QTest::newRow("options") << "{\"id\":\"a\",\"title\":\"T\",\"options\":{\"a\":\"b\"}}"
                                 << "options: expected a list of text, found an object";
        QTest::newRow("textPlaceholder") << "{\"id\":\"a\",\"title\":\"T\",\"textPlaceholder\":[]}"
                                         << "textPlaceholder: expected text, found a list";
        QTest::newRow("textDefault") << "{\"id\":\"a\",\"title\":\"T\",\"textDefault\":true}"
                                     << "textDefault: expected text, found a boolean";
        QTest::newRow("icon") << "{\"id\":\"a\",\"title\":\"T\",\"icon\":7}" << "icon: expected text, found a number";
        QTest::newRow("colors") << "{\"id\":\"a\",\"title\":\"T\",\"colors\":\"#FFFFFF\"}"
                                << "colors: expected a list of text, found text";
        // Flags are not converted: neither the text "true" nor the number 1 in the next row counts
        // as a boolean.
        QTest::newRow("isTrending as text") << "{\"id\":\"a\",\"title\":\"T\",\"isTrending\":\"true\"}"
                                            << "isTrending: expected a boolean, found text";
        QTest::newRow("isNew as number") << "{\"id\":\"a\",\"title\":\"T\",\"isNew\":1}"
                                         << "isNew: expected a boolean, found a number";
    }

    void templateFails()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        QString why;
        // The result must be empty and the reason must match as well; a template refused for
        // another key would otherwise go unnoticed.
        QVERIFY(!Template::fromJsonAt(object(json.toUtf8().constData()), kNow, &why));
        QCOMPARE(why, error);
    }

    // Keys that tolerate a wrong type: the template survives with the default.
    void templateTolerates_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<bool>("hasI18n");
        QTest::addColumn<QStringList>("countries");
        QTest::newRow("upscale") << "{\"id\":\"a\",\"title\":\"T\",\"kind\":\"upscale\"}" << "upscale" << false << false << QStringList();
        // An unknown kind falls back to gemini instead of dropping the template. Matching is
        // exact, so "Upscale" in the next row falls back too.
        QTest::newRow("unknown kind") << "{\"id\":\"a\",\"title\":\"T\",\"kind\":\"video\"}" << "gemini" << false << false << QStringList();
        QTest::newRow("kind of wrong case") << "{\"id\":\"a\",\"title\":\"T\",\"kind\":\"Upscale\"}" << "gemini" << false << false << QStringList();
        QTest::newRow("kind number") << "{\"id\":\"a\",\"title\":\"T\",\"kind\":1}" << "gemini" << false << false << QStringList();
        // The unusable end is ignored and leaves isNew without a limit. The flag itself is strict,
        // so "isNew" given as text would drop the template.
        QTest::newRow("newUntil as text counts as absent")
            << "{\"id\":\"a\",\"title\":\"T\",\"isNew\":true,\"newUntil\":\"1\"}" << "gemini" << true << false << QStringList();
        // Translations are taken as a whole or not at all: the number under "fr" also discards the
        // valid "de" entry.
        QTest::newRow("i18n title number empties i18n")
            << "{\"id\":\"a\",\"title\":\"T\",\"i18n\":{\"de\":{\"title\":\"D\"},\"fr\":{\"title\":5}}}" << "gemini" << false << false << QStringList();
        QTest::newRow("i18n not an object") << "{\"id\":\"a\",\"title\":\"T\",\"i18n\":[1]}" << "gemini" << false << false << QStringList();
        QTest::newRow("i18n entry not an object") << "{\"id\":\"a\",\"title\":\"T\",\"i18n\":{\"de\":\"x\"}}" << "gemini" << false << false << QStringList();
        // A translation's options form an object from option to label, here "x" shown as "y".
        QTest::newRow("i18n valid") << "{\"id\":\"a\",\"title\":\"T\",\"i18n\":{\"de\":{\"title\":\"D\",\"options\":{\"x\":\"y\"}}}}" << "gemini" << false << true << QStringList();
        QTest::newRow("countries") << "{\"id\":\"a\",\"title\":\"T\",\"countries\":[\"DE\",\"AT\"]}" << "gemini" << false << false << QStringList{"DE", "AT"};
        // One wrong element empties the whole list, "DE" included. An empty list sets no limit on
        // regions, see region_data().
        QTest::newRow("countries malformed") << "{\"id\":\"a\",\"title\":\"T\",\"countries\":[\"DE\",1]}" << "gemini" << false << false << QStringList();
        QTest::newRow("countries text") << "{\"id\":\"a\",\"title\":\"T\",\"countries\":\"DE\"}" << "gemini" << false << false << QStringList();
        // Null in an otherwise strict key such as subtitle is no type error, and inputs given as
        // null still gets its default entry.
        QTest::newRow("nulls count as absent")
            << "{\"id\":\"a\",\"title\":\"T\",\"subtitle\":null,\"inputs\":null,\"isNew\":null,\"kind\":null}" << "gemini" << false << false << QStringList();
    }

    void templateTolerates()
    {
        QFETCH(QString, json);
        QFETCH(QString, kind);
        QFETCH(bool, isNew);
        QFETCH(bool, hasI18n);
        QFETCH(QStringList, countries);
        // Decoded without an error text, since each of these rows must succeed.
        const auto t = decode(json.toUtf8().constData());
        QVERIFY(t);
        QCOMPARE(t->kindRawValue(), kind);
        QCOMPARE(t->isNew, isNew);
        QCOMPARE(!t->i18n.isEmpty(), hasI18n);
        QCOMPARE(t->countries, countries);
        // The same for every row, because none of them gives a usable input list.
        QCOMPARE(t->inputs, QStringList{QStringLiteral("Your photo")});
    }

    void emptyCountsAsAbsent()
    {
        // Gives empty values for seven optional keys at once. Some of them turn into absent and
        // others are stored as they are, so the two groups are checked separately.
        const auto t = decode("{\"id\":\"a\",\"title\":\"T\",\"options\":[],\"aspectRatio\":\"\",\"textPlaceholder\":\"\", \"textDefault\":\"\",\"icon\":\"\",\"colors\":[],\"inputs\":[]}");
        QVERIFY(t);
        // An empty option list must not look like a template with options; it reads the same as a
        // missing key.
        QVERIFY(!t->options);
        QVERIFY(!t->aspectRatio);
        QVERIFY(!t->textPlaceholder);
        QVERIFY(!t->textDefault);
        // Stored unchanged: an empty icon, colour list and input list stay as given.
        QCOMPARE(t->icon, std::optional<QString>(QString()));
        // The optional has to be present and hold an empty list. An absent optional would not
        // compare equal.
        QCOMPARE(t->colors, std::optional<QStringList>(QStringList()));
        // The default "Your photo" applies to a missing key or null, not to a list that is given
        // and empty.
        QCOMPARE(t->inputs, QStringList());
    }

    void cover_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("cover");
        QTest::newRow("coverUrl") << "{\"coverUrl\":\"https://c.example/a.jpg\",\"imageUrl\":\"https://c.example/b.jpg\"}"
                                  << "https://c.example/a.jpg";
        // An empty or wrong-typed coverUrl is passed over and imageUrl takes its place.
        QTest::newRow("empty coverUrl uses imageUrl") << "{\"coverUrl\":\"\",\"imageUrl\":\"https://c.example/b.jpg\"}"
                                                      << "https://c.example/b.jpg";
        QTest::newRow("wrong-typed coverUrl uses imageUrl") << "{\"coverUrl\":5,\"imageUrl\":\"https://c.example/b.jpg\"}"
                                                            << "https://c.example/b.jpg";
        QTest::newRow("both empty") << "{\"coverUrl\":\"\",\"imageUrl\":\"\"}" << "";
        // The first non-empty text is chosen before it is parsed. The space makes this one
        // invalid, and by then imageUrl is no longer considered.
        QTest::newRow("unparsable coverUrl gives no cover, imageUrl not consulted")
            << "{\"coverUrl\":\"https://c.example/a b.jpg\",\"imageUrl\":\"https://c.example/b.jpg\"}" << "";
        QTest::newRow("neither") << "{}" << "";
    }

    void cover()
    {
        QFETCH(QString, json);
        QFETCH(QString, cover);
        // The rows hold only the cover keys; id and title are added here, since decoding would
        // fail without them.
        QJsonObject o = object(json.toUtf8().constData());
        o.insert(QStringLiteral("id"), QStringLiteral("a"));
        o.insert(QStringLiteral("title"), QStringLiteral("T"));
        const auto t = Template::fromJsonAt(o, kNow);
        QVERIFY(t);
        // An empty expected text stands for no cover, so coverUrl must be absent and not an empty
        // URL.
        QCOMPARE(t->coverUrl.has_value(), !cover.isEmpty());
        if (t->coverUrl)
            QCOMPARE(t->coverUrl->toString(), cover);
    }

    void flagWindows_data()
    {
        // Each row holds only object members, which the test puts after id and title.
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("isTrending");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("flag without end") << "\"isTrending\":true,\"isNew\":true" << true << true;
        // The second end lies half a second before kNow, so a small margin is enough to switch the
        // flag off.
        QTest::newRow("end in the past") << "\"isTrending\":true,\"trendingUntil\":1600000000,\"isNew\":true,\"newUntil\":1699999999.5"
                                         << false << false;
        // Ends a quarter of a second after kNow. Cutting the fraction off would give exactly kNow,
        // which counts as ended, and the row would fail.
        QTest::newRow("end in the future") << "\"isTrending\":true,\"trendingUntil\":1700000000.25,\"isNew\":true,\"newUntil\":1800000000"
                                           << true << true;
        // The end is exclusive: a flag holds only while now is less than its end time.
        QTest::newRow("end exactly now has ended") << "\"isTrending\":true,\"trendingUntil\":1700000000" << false << false;
        // An end time never turns a flag on. It can only limit one that is true, whether the flag
        // is missing or given as false.
        QTest::newRow("end without flag") << "\"trendingUntil\":1800000000,\"isNew\":false,\"newUntil\":1800000000" << false << false;
        QTest::newRow("wrong-typed end counts as absent") << "\"isTrending\":true,\"trendingUntil\":\"soon\"" << true << false;
    }

    void flagWindows()
    {
        QFETCH(QString, flags);
        QFETCH(bool, isTrending);
        QFETCH(bool, isNew);
        // The fragment follows a comma, so a row must not be empty, or object() would stop the
        // program on bad JSON.
        const QByteArray json = "{\"id\":\"a\",\"title\":\"T\"," + flags.toUtf8() + "}";
        const auto t = decode(json.constData());
        QVERIFY(t);
        QCOMPARE(t->isTrending, isTrending);
        QCOMPARE(t->isNew, isNew);
    }

    void eventDecoding_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("hasTemplate");
        QTest::addColumn<bool>("hasBanner");
        QTest::newRow("full") << "{\"id\":\"e\",\"title\":\"T\",\"subtitle\":\"S\",\"bannerUrl\":\"https://b.example/x.png\",\"templateId\":\"t\",\"ctaTitle\":\"Go\"}"
                              << "" << true << true;
        // An empty templateId counts as absent, so the event links to no template.
        QTest::newRow("empty templateId has no link") << "{\"id\":\"e\",\"title\":\"T\",\"templateId\":\"\"}" << "" << false << false;
        // The banner is tolerant: a wrong type or, in the next row, an invalid URL costs only the
        // picture and not the event.
        QTest::newRow("bannerUrl wrong type") << "{\"id\":\"e\",\"title\":\"T\",\"bannerUrl\":3}" << "" << false << false;
        QTest::newRow("bannerUrl unparsable") << "{\"id\":\"e\",\"title\":\"T\",\"bannerUrl\":\"a b\"}" << "" << false << false;
        // As with templates, malformed countries and translations are dropped without an error.
        QTest::newRow("countries and i18n malformed") << "{\"id\":\"e\",\"title\":\"T\",\"countries\":5,\"i18n\":{\"de\":{\"title\":1}}}"
                                                      << "" << false << false;
        // Stricter than a template, whose id may be an integer: an event's id must be text.
        QTest::newRow("integer id") << "{\"id\":5,\"title\":\"T\"}" << "id: expected text, found a number" << false << false;
        QTest::newRow("title missing") << "{\"id\":\"e\"}" << "title: missing" << false << false;
        QTest::newRow("subtitle wrong type") << "{\"id\":\"e\",\"title\":\"T\",\"subtitle\":1}" << "subtitle: expected text, found a number" << false << false;
        QTest::newRow("templateId wrong type") << "{\"id\":\"e\",\"title\":\"T\",\"templateId\":2}" << "templateId: expected text, found a number" << false << false;
        QTest::newRow("ctaTitle wrong type") << "{\"id\":\"e\",\"title\":\"T\",\"ctaTitle\":[]}" << "ctaTitle: expected text, found a list" << false << false;
    }

    void eventDecoding()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        QFETCH(bool, hasTemplate);
        QFETCH(bool, hasBanner);
        QString why;
        const auto e = Event::fromJson(object(json.toUtf8().constData()), &why);
        // Compared before the result, so a row that fails unexpectedly shows the decoder's own
        // reason.
        QCOMPARE(why, error);
        QCOMPARE(bool(e), error.isEmpty());
        // Rows that expect a failure end here; the checks below need a decoded event.
        if (!e)
            return;
        QCOMPARE(e->templateId.has_value(), hasTemplate);
        QCOMPARE(e->bannerUrl.has_value(), hasBanner);
        QVERIFY(e->i18n.isEmpty() || e->i18n.size() == 0);
    }

    void eventEmptyTextsAreAbsent()
    {
        const auto e = Event::fromJson(object("{\"id\":\"e\",\"title\":\"T\",\"subtitle\":\"\",\"ctaTitle\":\"\"}"));
        QVERIFY(e);
        // Empty subtitle and button texts become absent, so a caller has only one case of "nothing
        // to show" to handle.
        QVERIFY(!e->subtitle && !e->ctaTitle);
    }

    void categoryDecoding_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("error");
        // The number of translated names expected, where 0 also stands for a discarded i18n.
        QTest::addColumn<int>("names");
        // Here i18n maps a language directly to a name, unlike templates and events, where each
        // language holds an object.
        QTest::newRow("full") << "{\"id\":\"Fun\",\"icon\":\"face.smiling\",\"i18n\":{\"en\":\"Fun\",\"de\":\"Spaß\"}}" << "" << 2;
        // One value that is not text discards all names, so the count is 0 and not 1.
        QTest::newRow("i18n with a number") << "{\"id\":\"Fun\",\"i18n\":{\"en\":\"Fun\",\"de\":1}}" << "" << 0;
        QTest::newRow("i18n a list") << "{\"id\":\"Fun\",\"i18n\":[\"Fun\"]}" << "" << 0;
        // The icon is strict, so a wrong type refuses the category, while a bad i18n does not.
        QTest::newRow("icon wrong type") << "{\"id\":\"Fun\",\"icon\":1}" << "icon: expected text, found a number" << 0;
        QTest::newRow("id missing") << "{\"icon\":\"x\"}" << "id: missing" << 0;
    }

    void categoryDecoding()
    {
        QFETCH(QString, json);
        QFETCH(QString, error);
        QFETCH(int, names);
        QString why;
        const auto c = CategoryInfo::fromJson(object(json.toUtf8().constData()), &why);
        QCOMPARE(why, error);
        QCOMPARE(bool(c), error.isEmpty());
        // Only successful rows have a map to count.
        if (c)
            QCOMPARE(c->i18n.size(), names);
    }

    // Equality and hashing cover every stored field: changing any one of them makes a different value.
    void equalityAndHash_data()
    {
        QTest::addColumn<QString>("change");
        // Each name picks one branch in equalityAndHash(). A name without a branch leaves the copy
        // unchanged, and the test fails on its inequality check. A new field of Template needs
        // both a name here and a branch there.
        for (const char *name : {"id", "title", "subtitle", "category", "prompt", "kind", "inputs", "aspectRatio",
                                 "options", "textPlaceholder", "textDefault", "coverUrl", "icon", "icon absent",
                                 "colors", "isTrending", "isNew", "i18n", "i18n options", "countries"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void equalityAndHash()
    {
        QFETCH(QString, change);
        // Nearly every field is filled, so that each change below replaces or removes a real
        // value. Kind is left out and holds its default, Gemini.
        const auto base = decode("{\"id\":\"a\",\"title\":\"T\",\"subtitle\":\"S\",\"category\":\"Fun\",\"prompt\":\"P\",\"inputs\":[\"A\"], \"aspectRatio\":\"1:1\",\"options\":[\"x\"],\"textPlaceholder\":\"ph\",\"textDefault\":\"d\",\"coverUrl\":\"https://c.example/a\", \"icon\":\"star\",\"colors\":[\"#000000\"],\"isTrending\":true,\"isNew\":true, \"i18n\":{\"de\":{\"title\":\"D\",\"options\":{\"x\":\"X\"}}},\"countries\":[\"DE\"]}");
        QVERIFY(base);
        // The same content with its keys in another order, also inside the "de" entry. Neither
        // equality nor the hash may depend on that order.
        const auto again = decode("{\"countries\":[\"DE\"],\"id\":\"a\",\"title\":\"T\",\"subtitle\":\"S\",\"category\":\"Fun\",\"prompt\":\"P\", \"inputs\":[\"A\"],\"aspectRatio\":\"1:1\",\"options\":[\"x\"],\"textPlaceholder\":\"ph\",\"textDefault\":\"d\", \"coverUrl\":\"https://c.example/a\",\"icon\":\"star\",\"colors\":[\"#000000\"],\"isTrending\":true,\"isNew\":true, \"i18n\":{\"de\":{\"options\":{\"x\":\"X\"},\"title\":\"D\"}}}");
        QCOMPARE(*again, *base);
        // Equal values have to give equal hashes, or a QHash or QSet would fail to find an entry
        // it holds.
        QCOMPARE(qHash(*again), qHash(*base));

        // A fresh copy for each row, so exactly one field differs from the base. "icon" makes it
        // present but empty and "icon absent" removes it; both must differ from "star".
        Template t = *base;
        if (change == "id") t.id = "b";
        else if (change == "title") t.title = "U";
        else if (change == "subtitle") t.subtitle = "s";
        else if (change == "category") t.category = "Art";
        else if (change == "prompt") t.prompt = "Q";
        else if (change == "kind") t.kind = Template::Kind::Upscale;
        else if (change == "inputs") t.inputs = {"A", "B"};
        else if (change == "aspectRatio") t.aspectRatio.reset();
        else if (change == "options") t.options = QStringList{"y"};
        else if (change == "textPlaceholder") t.textPlaceholder = "other";
        else if (change == "textDefault") t.textDefault.reset();
        else if (change == "coverUrl") t.coverUrl = QUrl("https://c.example/b");
        else if (change == "icon") t.icon = QString();
        else if (change == "icon absent") t.icon.reset();
        else if (change == "colors") t.colors = QStringList{"#FFFFFF"};
        else if (change == "isTrending") t.isTrending = false;
        else if (change == "isNew") t.isNew = false;
        else if (change == "i18n") t.i18n["de"].title = "E";
        else if (change == "i18n options") (*t.i18n["de"].options)["x"] = "Y";
        else if (change == "countries") t.countries = {"AT"};
        QVERIFY(t != *base);
        // Unequal values may share a hash in general. It is required to differ for these fixed
        // values so that a field left out of the hash is noticed.
        QVERIFY(qHash(t) != qHash(*base));
    }

    void eventAndCategoryEquality()
    {
        const char *json = "{\"id\":\"e\",\"title\":\"T\",\"subtitle\":\"S\",\"templateId\":\"t\",\"countries\":[\"DE\"],\"i18n\":{\"de\":{\"title\":\"D\"}}}";
        const auto a = Event::fromJson(object(json));
        // The copy starts equal, which shows that the later difference comes from the one change
        // alone.
        auto b = *a;
        QCOMPARE(qHash(b), qHash(*a));
        // Sets a text that was absent inside an existing translation, so the comparison has to
        // reach into the map's values.
        b.i18n["de"].ctaTitle = "Los";
        QVERIFY(b != *a);
        QVERIFY(qHash(b) != qHash(*a));

        const auto c = CategoryInfo::fromJson(object("{\"id\":\"Fun\",\"i18n\":{\"de\":\"Spaß\"}}"));
        auto d = *c;
        QCOMPARE(qHash(d), qHash(*c));
        // The icon goes from absent to present but empty, which counts as a change.
        d.icon = QString();
        QVERIFY(d != *c);
        QVERIFY(qHash(d) != qHash(*c));
    }

    void localizedTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<QString>("labelX");
        QTest::addColumn<QString>("labelY");
        // Fallback works field by field. The "de" entry has no subtitle, so the base one shows; it
        // labels only option x, so y is shown as its own value.
        QTest::newRow("override with only some fields") << "de" << "Titel" << "Base subtitle" << "Platzhalter"
                                                        << QStringList{"Erstes", "Zweites"} << "Iks" << "y";
        // Inputs are matched by position, so a translation with one entry for two inputs cannot be
        // used. "Seul" is dropped while the French title still applies.
        QTest::newRow("inputs of another length are ignored") << "fr" << "Titre" << "Sous-titre" << "Base placeholder"
                                                              << QStringList{"First", "Second"} << "x" << "y";
        // There is no "es" entry, so the base texts show. "English" from the "en" entry must not
        // appear.
        QTest::newRow("no fallback to en") << "es" << "Base" << "Base subtitle" << "Base placeholder"
                                           << QStringList{"First", "Second"} << "x" << "y";
    }

    void localizedTexts()
    {
        QFETCH(QString, language);
        // Makes the row's language the current one whatever the desktop uses; cleanup() takes it
        // back after the row.
        catalog::setLanguageCodeOverride(language);
        const auto t = decode("{\"id\":\"a\",\"title\":\"Base\",\"subtitle\":\"Base subtitle\",\"textPlaceholder\":\"Base placeholder\", \"inputs\":[\"First\",\"Second\"],\"options\":[\"x\",\"y\"], \"i18n\":{\"de\":{\"title\":\"Titel\",\"textPlaceholder\":\"Platzhalter\",\"inputs\":[\"Erstes\",\"Zweites\"],\"options\":{\"x\":\"Iks\"}}, \"fr\":{\"title\":\"Titre\",\"subtitle\":\"Sous-titre\",\"inputs\":[\"Seul\"]}, \"en\":{\"title\":\"English\"}}}");
        QVERIFY(t);
        // QTEST compares with the named column of the current row, so these columns need no
        // QFETCH.
        QTEST(t->localizedTitle(), "title");
        QTEST(t->localizedSubtitle(), "subtitle");
        // An absent placeholder would turn into empty text here and so differ from each expected
        // value.
        QTEST(t->localizedTextPlaceholder().value_or(QString()), "placeholder");
        QTEST(t->localizedInputs(), "inputs");
        QTEST(t->optionLabel("x"), "labelX");
        QTEST(t->optionLabel("y"), "labelY");
    }

    void eventLocalizedTexts()
    {
        catalog::setLanguageCodeOverride(QStringLiteral("de"));
        const auto e = Event::fromJson(object("{\"id\":\"e\",\"title\":\"Sale\",\"ctaTitle\":\"Try it\", \"i18n\":{\"de\":{\"title\":\"Aktion\",\"ctaTitle\":\"Ausprobieren\"}}}"));
        QVERIFY(e);
        QCOMPARE(e->localizedTitle(), QStringLiteral("Aktion"));
        // Neither the event nor its translation has a subtitle, so the result is absent and not an
        // empty text.
        QCOMPARE(e->localizedSubtitle(), std::optional<QString>());
        QCOMPARE(e->localizedCtaTitle(), std::optional<QString>(QStringLiteral("Ausprobieren")));
    }

    void region_data()
    {
        QTest::addColumn<QStringList>("countries");
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("available");
        QTest::newRow("everywhere") << QStringList() << "US" << true;
        // An empty region code means unknown. Without a country list that makes no difference, but
        // with one the record is hidden, as the last row shows.
        QTest::newRow("everywhere, region unknown") << QStringList() << "" << true;
        QTest::newRow("listed") << QStringList{"DE", "AT"} << "AT" << true;
        QTest::newRow("not listed") << QStringList{"DE", "AT"} << "US" << false;
        // Codes are compared as they stand, so the list and the region both have to use capitals.
        QTest::newRow("case-sensitive") << QStringList{"DE"} << "de" << false;
        QTest::newRow("region unknown") << QStringList{"DE"} << "" << false;
    }

    void region()
    {
        QFETCH(QStringList, countries);
        QFETCH(QString, region);
        QFETCH(bool, available);
        // An empty text sets the region to unknown, which differs from std::nullopt, used in
        // cleanup() to remove the override.
        catalog::setRegionCodeOverride(region);
        // Default values are enough here, since the rule needs only the country list. Templates
        // and events must give the same answer.
        Template t;
        t.countries = countries;
        Event e;
        e.countries = countries;
        QCOMPARE(t.isAvailableInRegion(), available);
        QCOMPARE(e.isAvailableInRegion(), available);
    }

    void chooseLanguage_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("language");
        QTest::newRow("German first") << QStringList{"de-DE", "en-US"} << "de";
        // The user's order decides, not the shipped order. "fr" is not shipped, "de-AT" is cut to
        // "de" and matches, and "en" is never reached.
        QTest::newRow("first shipped one") << QStringList{"fr-FR", "de-AT", "en"} << "de";
        QTest::newRow("English first") << QStringList{"en-GB", "de-DE"} << "en";
        // Both separators are understood, so "de_CH" gives "de" just as "de-CH" would.
        QTest::newRow("underscore form") << QStringList{"de_CH"} << "de";
        // With no match, or an empty list in the next row, the result is "en".
        QTest::newRow("nothing shipped") << QStringList{"pt-BR", "ja"} << "en";
        QTest::newRow("empty") << QStringList() << "en";
    }

    void chooseLanguage()
    {
        QFETCH(QStringList, uiLanguages);
        // A fixed list of two languages keeps this test independent of the translations that are
        // bundled.
        QTEST(catalog::chooseLanguage(uiLanguages, {"en", "de"}), "language");
    }

    void shippedLanguagesIncludeBundledTranslations()
    {
        const QStringList shipped = catalog::shippedLanguages();
        // Two-letter codes, also for a file that names its variant (Brazilian Portuguese).
        for (const char *code : {"en", "de", "fr", "es", "pt", "ja", "ar"})
            QVERIFY2(shipped.contains(code), code);
        // Together with the seven codes found above, this rules out extra and repeated entries.
        // Adding a translation means changing the list and this number.
        QCOMPARE(shipped.size(), 7);
    }

    // The desktop's preferred languages (LANGUAGE=pt_BR gives "pt-BR") pick a shipped translation.
    void chooseLanguageAmongShipped_data()
    {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("language");
        // The region is dropped for the match, so "pt-BR" finds "pt" before the second choice "en"
        // is tried.
        QTest::newRow("Brazilian Portuguese") << QStringList{"pt-BR", "en"} << "pt";
        // Any Portuguese maps to the one bundled translation, whatever its region.
        QTest::newRow("Portuguese of Portugal") << QStringList{"pt_PT"} << "pt";
        QTest::newRow("Arabic of Egypt") << QStringList{"ar-EG"} << "ar";
        QTest::newRow("Japanese") << QStringList{"ja_JP", "en"} << "ja";
        QTest::newRow("French of Canada") << QStringList{"fr-CA"} << "fr";
        QTest::newRow("Spanish of Mexico") << QStringList{"es-MX"} << "es";
        // Korean is not shipped, so the search moves on to the user's second language instead of
        // falling back to "en".
        QTest::newRow("unshipped first") << QStringList{"ko-KR", "es-ES"} << "es";
    }
    void chooseLanguageAmongShipped()
    {
        QFETCH(QStringList, uiLanguages);
        QTEST(catalog::chooseLanguage(uiLanguages, catalog::shippedLanguages()), "language");
    }

    // Dates and numbers follow the desktop's formats; with none chosen, the app's language.
    void formattingLocale_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        // The system's formats win even if the texts are in another language.
        QTest::newRow("German formats, English texts") << "de_DE" << "en" << "de_DE";
        QTest::newRow("US formats, Japanese texts") << "en_US" << "ja" << "en_US";
        // "C" stands for no chosen formats. The bare language code then gets its usual region from
        // QLocale, so "ja" becomes "ja_JP".
        QTest::newRow("no formats, Japanese texts") << "C" << "ja" << "ja_JP";
        QTest::newRow("no formats, Arabic texts") << "C" << "ar" << "ar_EG";
        QTest::newRow("no formats, Brazilian texts") << "C" << "pt" << "pt_BR";
        // English is the exception: the "C" locale is kept and not replaced by "en_US".
        QTest::newRow("no formats, English texts") << "C" << "en" << "C";
    }
    void formattingLocale()
    {
        QFETCH(QString, system);
        QFETCH(QString, language);
        QTEST(catalog::formattingLocale(QLocale(system), language).name(), "expected");
    }

    // "pt" loads the Brazilian file: the app's texts appear in Portuguese.
    void translatorForLanguageWithVariantFile()
    {
        catalog::setLanguageCodeOverride(QStringLiteral("pt"));
        // The language is read from the override, so it has to be set before this call.
        catalog::installAppTranslator(*QCoreApplication::instance());
        // Removed before the check, so the translated text must come from the translator already
        // installed on the application.
        catalog::setLanguageCodeOverride(std::nullopt);
        QCOMPARE(QCoreApplication::translate("ScreenBar", "Back"), QStringLiteral("Voltar"));
    }

    void regionCodeIsTwoLettersOrEmpty()
    {
        // No override is active, so the value depends on the machine. Only its form can be
        // checked: two characters, or empty when unknown.
        const QString region = catalog::regionCode();
        QVERIFY2(region.isEmpty() || region.size() == 2, qPrintable(region));
    }

    void colorFromHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("rgb");
        // The expected text is in lower case, because QColor::name() writes it that way whatever
        // the input used.
        QTest::newRow("with #") << "#FF8000" << true << "#ff8000";
        QTest::newRow("without #") << "1a2B3c" << true << "#1a2b3c";
        // Spaces and tabs at the ends are removed, but a line break is not, see the row further
        // down. QString::trimmed() would remove that too.
        QTest::newRow("spaces and tabs around") << " \t#abcdef\t " << true << "#abcdef";
        QTest::newRow("black") << "#000000" << true << "#000000";
        QTest::newRow("three digits") << "#abc" << false << "";
        // Only six digits are valid: neither the short form nor one with alpha is accepted.
        QTest::newRow("eight digits") << "#AABBCCDD" << false << "";
        QTest::newRow("not hexadecimal") << "#GGHHII" << false << "";
        QTest::newRow("line break not trimmed") << "#FFFFFF\n" << false << "";
        // At most one # is removed. What remains, "#FFFFF", has six characters but is not
        // hexadecimal.
        QTest::newRow("two #") << "##FFFFF" << false << "";
        // Six characters long, as is the next row. QString's number conversion in base 16 accepts
        // a prefix or sign, so each character has to be checked as a digit.
        QTest::newRow("0x prefix") << "0xFFFF" << false << "";
        QTest::newRow("sign") << "+FFFFF" << false << "";
        QTest::newRow("inner space") << "#FF FFF" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("only #") << "#" << false << "";
    }

    void colorFromHex()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, rgb);
        const auto color = catalog::colorFromHex(text);
        QCOMPARE(color.has_value(), valid);
        // Rows with invalid text end at the check above and have no colour to inspect.
        if (color) {
            QCOMPARE(color->name(), rgb);
            // Six digits carry no alpha, so the colour has to be fully opaque.
            QCOMPARE(color->alphaF(), 1.0);
            QCOMPARE(color->spec(), QColor::Rgb);
        }
    }

    void gradient_data()
    {
        QTest::addColumn<QString>("colors");
        QTest::addColumn<QStringList>("expected");
        // The pair used whenever fewer than two colours are usable.
        const QStringList fallback{"#bf5af2", "#5e5ce6"};
        QTest::newRow("two colours") << "[\"#112233\",\"#445566\"]" << QStringList{"#112233", "#445566"};
        // An invalid entry is left out and the order of the others is kept.
        QTest::newRow("invalid one skipped") << "[\"#112233\",\"nope\",\"#445566\"]" << QStringList{"#112233", "#445566"};
        // "#12" is invalid, which leaves one colour. One is not enough for a gradient, so the
        // fallback replaces it and "#112233" is not used.
        QTest::newRow("one usable colour") << "[\"#112233\",\"#12\"]" << fallback;
        QTest::newRow("none") << "[]" << fallback;
        // Empty text tells the test to leave the colors key out; the row before gives the key with
        // an empty list.
        QTest::newRow("absent") << "" << fallback;
    }

    void gradient()
    {
        QFETCH(QString, colors);
        QFETCH(QStringList, expected);
        const QByteArray json = colors.isEmpty() ? QByteArray("{\"id\":\"a\",\"title\":\"T\"}")
                                                 : "{\"id\":\"a\",\"title\":\"T\",\"colors\":" + colors.toUtf8() + "}";
        const auto t = decode(json.constData());
        QVERIFY(t);
        QStringList names;
        for (const QColor &c : t->gradient())
            names << c.name();
        QCOMPARE(names, expected);
    }

    // What QML reads from the gadget.
    void gadgetProperties()
    {
        catalog::setLanguageCodeOverride(QStringLiteral("de"));
        const auto t = decode("{\"id\":\"a\",\"title\":\"T\",\"options\":[\"x\"],\"i18n\":{\"de\":{\"title\":\"D\"}},\"kind\":\"upscale\"}");
        // Reading a gadget's property needs a pointer to the value, which the variant's copy
        // provides.
        const QVariant v = QVariant::fromValue(*t);
        const QMetaObject &mo = Template::staticMetaObject;
        // Looks a property up by name, as QML does. A name that is not declared gives an invalid
        // variant, so the comparison on it fails.
        auto read = [&](const char *name) {
            return mo.property(mo.indexOfProperty(name)).readOnGadget(v.constData());
        };
        QCOMPARE(read("id").toString(), QStringLiteral("a"));
        QCOMPARE(read("localizedTitle").toString(), QStringLiteral("D"));
        // QML sees the kind as its raw text and not as an enum number.
        QCOMPARE(read("kind").toString(), QStringLiteral("upscale"));
        // The optional list must arrive as a plain list that QML can use.
        QCOMPARE(read("options").toStringList(), QStringList{"x"});
        // The template has no colours, so these two are the fallback pair from gradient_data().
        QCOMPARE(read("gradient").toList().size(), 2);
    }
};

// As the class with Q_OBJECT is declared in this .cpp file, its .moc has to be included after it.
LUMORA_TEST_MAIN(TestCatalogRecords)
#include "tst_catalog_records.moc"
