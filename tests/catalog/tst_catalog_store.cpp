// CatalogStore: the resource catalog, derived lists, section ordering, category titles, the keep-rules
// of a refresh and change notifications.
#include "CatalogScanner.h"
#include "CatalogSource.h"
#include "CatalogStore.h"
#include "Interests.h"
#include "Localization.h"
#include "ResourceCatalog.h"
#include "platform/Preferences.h"

#include "TestMain.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// The title is the id in upper case, so a mix-up of the two shows in a comparison. An empty
// country list means the template is not limited to any region, which is why most tests leave it
// out.
Template tpl(const QString &id, const QString &category = QStringLiteral("Fun"), QStringList countries = {})
{
    Template t;
    t.id = id;
    t.title = id.toUpper();
    t.category = category;
    t.countries = std::move(countries);
    return t;
}

// Without a template id the event stands on its own; with one, it survives a refresh only while
// the store still holds that template, as keepRules checks.
Event makeEvent(const QString &id, std::optional<QString> templateId, QStringList countries = {})
{
    Event e;
    e.id = id;
    e.title = id;
    e.templateId = std::move(templateId);
    e.countries = std::move(countries);
    return e;
}

// The names map a language code to a title. Left empty, the record still gives the category a
// place in the section order, but its title has to come from the string table.
CategoryInfo category(const QString &id, QMap<QString, QString> names = {})
{
    CategoryInfo c;
    c.id = id;
    c.i18n = std::move(names);
    return c;
}

// The values config(false, 0, true) equal the switches of a newly built store, so applying them to
// one counts as no change.
AppConfig config(bool maintenance, qint64 minBuild, bool faceSwap)
{
    AppConfig c;
    c.maintenance = maintenance;
    c.minIosBuild = minBuild;
    c.faceSwapEnabled = faceSwap;
    return c;
}

// Order and duplicates are kept, so comparing the result with a list checks the sequence as well
// as the contents.
QStringList ids(const QList<Template> &templates)
{
    QStringList out;
    for (const Template &t : templates)
        out << t.id;
    return out;
}

QStringList ids(const QList<Event> &events)
{
    QStringList out;
    for (const Event &e : events)
        out << e.id;
    return out;
}

// An absent value removes the key instead of storing an empty text. The preference outlives a
// single store, so init() clears it before the next test or row.
void setInterests(const std::optional<QString> &value)
{
    auto &preferences = platform::Preferences::standard();
    if (value)
        preferences.setValue(catalog::kInterestsKey, *value);
    else
        preferences.remove(catalog::kInterestsKey);
}

// Serves fixed results after per-read delays and notes the order in which reads start.
class FakeSource : public CatalogSource {
public:
    // An empty optional plays a failed read, while an optional holding an empty list is a read
    // that succeeded with nothing in it. The store treats these alike for templates, and keepRules
    // covers both.
    std::optional<AppConfig> config;
    std::optional<QList<CategoryInfo>> categories;
    std::optional<QList<Template>> templates;
    std::optional<QList<Event>> events;
    // Different delays let a test choose the order in which the reads finish, independently of the
    // order in which they are called.
    std::chrono::milliseconds configDelay{0}, categoriesDelay{0}, templatesDelay{0}, eventsDelay{0};
    // A name enters this list before the read first suspends, so the list can be checked right
    // after the calls, without running the event loop.
    QStringList started;
    QStringList finished;

    // QCoro tasks start running when called, not when awaited, so the first line executes inside
    // the caller's call. The other three reads follow the same pattern.
    QCoro::Task<std::optional<AppConfig>> fetchAppConfig() override
    {
        started << "config";
        co_await QCoro::sleepFor(configDelay);
        // This runs after the coroutine resumes and touches members, so the source has to outlive
        // its pending reads even when the store that asked is gone. The result is also taken now,
        // so it is the field's value at the end of the delay.
        finished << "config";
        co_return config;
    }
    QCoro::Task<std::optional<QList<CategoryInfo>>> fetchCategories() override
    {
        started << "categories";
        co_await QCoro::sleepFor(categoriesDelay);
        finished << "categories";
        co_return categories;
    }
    QCoro::Task<std::optional<QList<Template>>> fetchTemplates() override
    {
        started << "templates";
        co_await QCoro::sleepFor(templatesDelay);
        finished << "templates";
        co_return templates;
    }
    QCoro::Task<std::optional<QList<Event>>> fetchEvents() override
    {
        started << "events";
        co_await QCoro::sleepFor(eventsDelay);
        finished << "events";
        co_return events;
    }
};

}

// Qt Test runs the private slots as tests and feeds a slot from the one with the same name plus
// "_data". A QFETCH or QTEST column name must therefore match the one given to addColumn,
// including its type.
class TestCatalogStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    // Runs once before the tests. Preferences go to a file in a temporary directory, so the tests
    // neither read nor change the settings of the user running them. If a check fails here, Qt
    // Test skips the tests.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        platform::Preferences::setStandardFile(m_home.filePath("preferences.ini"));
    }

    // Runs before each test and each data row, so a language, region or interest list set by one
    // row does not leak into the next. Tests that filter by country rely on the region being US
    // here.
    void init()
    {
        catalog::setLanguageCodeOverride(QStringLiteral("en"));
        catalog::setRegionCodeOverride(QStringLiteral("US"));
        setInterests(std::nullopt);
    }

    // Checks the catalog that ships with the application, so editing that data can fail this test
    // without any code change. The flags gathered in the loop make sure the data keeps at least
    // one example of several kinds of template.
    void shippedCatalogDecodes()
    {
        const QList<Template> &templates = catalog::resourceTemplates();
        QVERIFY(templates.size() >= 12);
        QSet<QString> categories;
        bool multiPhoto = false, withOptions = false, textRequired = false, textOptional = false, limited = false;
        bool german = false;
        for (const Template &t : templates) {
            categories.insert(t.category);
            QVERIFY2(t.icon && !t.icon->isEmpty(), qPrintable(t.id));
            QVERIFY2(t.colors && t.colors->size() >= 2, qPrintable(t.id));
            // The gradient is shorter than the colour list when an entry cannot be converted, so
            // comparing the sizes finds a mistyped colour and the message names its template.
            QVERIFY2(t.gradient().size() == t.colors->size(), qPrintable(t.id + ": a colour does not convert"));
            multiPhoto |= t.inputs.size() > 1;
            withOptions |= t.options.has_value();
            // The marker in the prompt asks for a text from the user. Without a default that text
            // is required; with one it is optional. A default without the marker counts for
            // neither.
            const bool hasMarker = t.prompt.contains(QLatin1String("{text}"));
            textRequired |= hasMarker && !t.textDefault;
            textOptional |= hasMarker && t.textDefault.has_value();
            limited |= !t.countries.isEmpty();
            german |= t.i18n.contains("de");
        }
        const QStringList fixed = CatalogStore::fixedCategoryOrder();
        // Comparing sets works in both directions: a template in a category outside the fixed
        // order fails, and so does a fixed category that no template uses.
        QCOMPARE(categories, QSet<QString>(fixed.begin(), fixed.end()));
        QVERIFY(multiPhoto && withOptions && textRequired && textOptional && limited && german);

        // Written with snake-case keys in the file.
        const auto figure = std::find_if(templates.begin(), templates.end(),
                                         [](const Template &t) { return t.id == QLatin1String("action-figure"); });
        // QVERIFY returns from the test on failure, so the iterator is not dereferenced below when
        // the id is not found.
        QVERIFY(figure != templates.end());
        QVERIFY(figure->textPlaceholder && figure->textDefault && figure->aspectRatio);
        QVERIFY(figure->isTrending);
        QVERIFY(figure->i18n.value("de").textPlaceholder.has_value());
    }

    // The empty region stands for a device whose region is not known. A limited template stays
    // hidden there, just as in a country that is not on its list.
    void storeStartsWithRegionalResourceTemplates_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("hasFestival");
        QTest::newRow("DE") << "DE" << true;
        QTest::newRow("US") << "US" << false;
        QTest::newRow("unknown region") << "" << false;
    }

    // The region is set before the store is built because the starting list is already filtered by
    // it. No refresh takes place, so the switches and empty lists checked here are the store's
    // initial state.
    void storeStartsWithRegionalResourceTemplates()
    {
        QFETCH(QString, region);
        QFETCH(bool, hasFestival);
        catalog::setRegionCodeOverride(region);
        CatalogStore store;
        QCOMPARE(bool(store.templateById("festival-portrait")), hasFestival);
        // Outside DE the store is exactly one template short of the full catalog, so the shipped
        // data may hold just one template that is hidden in US. Adding another limited one means
        // changing this count.
        QCOMPARE(store.templates().size(), catalog::resourceTemplates().size() - (hasFestival ? 0 : 1));
        QVERIFY(store.events().isEmpty());
        QVERIFY(store.categoryInfo().isEmpty());
        QVERIFY(!store.isMaintenance());
        QVERIFY(!store.needsUpdate());
        // Until a configuration arrives the feature is on, with no maintenance and no forced
        // update, so an app that cannot reach its source still starts usable.
        QVERIFY(store.faceSwapEnabled());
    }

    void camelCaseKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("converted");
        QTest::newRow("two words") << "cover_url" << "coverUrl";
        QTest::newRow("three words") << "text_place_holder" << "textPlaceHolder";
        QTest::newRow("camel case unchanged") << "textDefault" << "textDefault";
        QTest::newRow("one word") << "i18n" << "i18n";
        // Underscores at either end are not separators and survive; just those between words are
        // removed. So "_is_new" becomes "_isNew" and "is_new_" becomes "isNew_".
        QTest::newRow("leading underscore kept") << "_is_new" << "_isNew";
        QTest::newRow("trailing underscore kept") << "is_new_" << "isNew_";
        // A run of underscores counts as one separator, which means that "is__new" and "is_new"
        // end up as the same key. The scan has to give up on such spellings, as the rows for
        // "cover__url" and "text__placeholder" below expect.
        QTest::newRow("double underscore") << "is__new" << "isNew";
        // A word after the first keeps a capital first letter and the rest is lowered, so "URL"
        // turns into "Url" and matches the field name coverUrl.
        QTest::newRow("upper-case word") << "cover_URL" << "coverUrl";
        QTest::newRow("only underscores") << "__" << "__";
    }

    void camelCaseKey()
    {
        QFETCH(QString, key);
        QTEST(catalog::camelCaseKey(key), "converted");
    }

    // Decoding is all or nothing: any element that fails empties the result, and so does a file
    // that is not a JSON array.
    void resourceCatalogDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("snake and camel keys")
            << QByteArray("[{\"id\":\"a\",\"title\":\"A\",\"cover_url\":\"https://c.example/a\",\"is_trending\":true}, {\"id\":\"b\",\"title\":\"B\",\"textPlaceholder\":\"p\"}]")
            << QStringList{"a", "b"};
        QTest::newRow("one failing template empties the file")
            << QByteArray("[{\"id\":\"a\",\"title\":\"A\"},{\"id\":\"b\",\"title\":\"B\",\"is_new\":\"yes\"}]") << QStringList();
        QTest::newRow("element not an object") << QByteArray("[{\"id\":\"a\",\"title\":\"A\"},3]") << QStringList();
        QTest::newRow("object instead of array") << QByteArray("{\"id\":\"a\",\"title\":\"A\"}") << QStringList();
        QTest::newRow("malformed") << QByteArray("[{\"id\":\"a\",\"title\":\"A\"}") << QStringList();
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("empty array") << QByteArray("[]") << QStringList();
        // 200,000 nested arrays would exhaust the stack of a decoder that recursed without a
        // limit. The expected outcome is an empty list, not a crash.
        QTest::newRow("deep nesting") << QByteArray(200000, '[') + QByteArray(200000, ']') << QStringList();
        QByteArray huge("[");
        const QByteArray element = "{\"id\":\"x\",\"title\":\"A title long enough to fill fifty megabytes quickly\"},";
        // The element ends in a comma, so copies can be joined directly and the last element
        // appended after the loop. At 73 bytes each, about 718,000 copies are needed to pass 50
        // MB.
        while (huge.size() < 50 * 1024 * 1024)
            huge += element;
        // A number as title fails, but this is found only at the very end, after all the good
        // elements. Those must be dropped too.
        huge += "{\"id\":\"last\",\"title\":7}]";
        QTest::newRow("50 MB with a failing last element") << huge << QStringList();
    }

    void resourceCatalogDecoding()
    {
        QFETCH(QByteArray, json);
        QTEST(ids(catalog::decodeResourceCatalog(json)), "ids");
    }

    // The direct scan of a resource catalog either gives up (the document decoder then decides) or
    // gives exactly what the document decoder gives; "scanned" says which is expected.
    // A row's failing element comes after a good one, so the prefix kept on giving up is checked too.
    void scanAgreesWithDocument_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("scanned");
        // Puts a good element in front of the row's own ones and wraps everything in an array.
        // Rows whose damage lies outside the elements, such as an unclosed array, are added
        // without this helper further down.
        auto row = [](const char *name, const QByteArray &elements, bool scanned) {
            QTest::newRow(name) << "[{\"id\":\"first\",\"title\":\"F\"}," + elements + "]" << scanned;
        };
        // The test decodes with the time fixed at 1000, so trendingUntil 2000 is still ahead while
        // newUntil 500.5 has passed. One row thus covers both a running and an expired mark.
        row("every field, camel case",
            R"({"id":"a","title":"A","subtitle":"S","category":"Fun","prompt":"P {text}","kind":"upscale",)"
                R"("inputs":["One","Two"],"aspectRatio":"3:4","options":["Soft","Bold"],"textPlaceholder":"Say",)"
                R"("textDefault":"Hi","coverUrl":"https://c.example/a.png","icon":"wand","colors":["#FF0000","#00FF00"],)"
                R"("isTrending":true,"trendingUntil":2000,"isNew":true,"newUntil":500.5,"countries":["DE","AT"],)"
                R"("i18n":{"de":{"title":"Ä","subtitle":"s","inputs":["Eins"],"textPlaceholder":"Sag",)"
                               R"("options":{"Soft":"Sanft","Bold":"Kräftig"}},"pt_BR":{}}})",
            true);
        // Here trending_until 999.9 lies just before the fixed time of 1000, and new_until is
        // written with an exponent, which is accepted for a time although not for an id.
        row("every field, snake case",
            R"({"id":"b","title":"B","aspect_ratio":"1:1","text_placeholder":"p","text_default":"d",)"
                R"("image_url":"https://c.example/b","is_trending":true,"trending_until":999.9,"is_new":false,)"
                R"("new_until":1e9,"i18n":{"fr":{"text_placeholder":"t"}}})",
            true);
        row("defaults, empty texts and lists", R"({"id":"c","title":"","aspectRatio":"","options":[],)"
            R"("textPlaceholder":"","textDefault":"","coverUrl":"","imageUrl":"https://c.example/i","inputs":[]})", true);
        // The last id is the largest signed 64-bit value and still has to be scanned. The
        // out-of-range row below uses 2 to the power of 64, which fits no 64-bit integer.
        row("integer ids", R"({"id":42,"title":"A"},{"id":-7,"title":"B"},{"id":9223372036854775807,"title":"C"})", true);
        row("escapes and four-byte text",
            R"({"id":"e","title":"Line\nbreak \"quoted\" \\ \/ \u00e9\u0041","subtitle":"🎨 ✓","i18n":{"d\u0065":{"title":"x"}}})", true);
        // An unknown key is skipped together with its whole nested value. Keys are case-sensitive,
        // so "Title" is unknown and must not replace "title".
        row("unknown keys passed over", R"({"id":"u","title":"U","extra":{"a":[1,-2.5e3,{"b":null}],"c":false},"Title":"no"})", true);
        row("cover url that does not parse", R"({"id":"v","title":"V","coverUrl":"http://[::1","imageUrl":"https://c.example/i"})", true);
        row("kind not known", R"({"id":"k","title":"K","kind":"other"})", true);
        row("whitespace everywhere", " \n\t{ \"id\" : \"w\" ,\r\n \"title\" : \"W\" , \"inputs\" : [ \"a\" , \"b\" ] } \n", true);

        // From here on the scan must give up. That does not make the input invalid: some rows are
        // proper JSON that the scan leaves to the document decoder, others are broken for both.
        row("id out of range", R"({"id":18446744073709551616,"title":"A"})", false);
        row("id with a fraction", R"({"id":1.5,"title":"A"})", false);
        row("id with an exponent", R"({"id":1e3,"title":"A"})", false);
        row("id missing", R"({"title":"A"})", false);
        row("title not text", R"({"id":"a","title":7})", false);
        // The two escapes together form one character beyond the 16-bit range. The scan leaves
        // such pairs to the document decoder, whereas the same kind of character written directly
        // in UTF-8 is scanned, as in the escapes row above.
        row("surrogate pair escape", R"({"id":"s","title":"\ud83c\udfa8"})", false);
        row("lone surrogate escape", R"({"id":"s","title":"\ud83c"})", false);
        // Which of two equal keys wins is for the document decoder to decide, so the scan does not
        // choose. The rows for a repeated language and a repeated option value follow the same
        // rule.
        row("key written twice", R"({"id":"d","title":"A","title":"B"})", false);
        // Both spellings name the same field after conversion, so this is a duplicate as well.
        // snakeCaseConversion shows that the camel-case spelling wins in the document decoder.
        row("camel and snake spelling", R"({"id":"d","title":"A","isNew":true,"is_new":false})", false);
        row("unusual snake spelling", "{\"id\":\"d\",\"title\":\"A\",\"cover__url\":\"https://c.example/x\"}", false);
        row("unusual snake spelling in i18n", R"({"id":"d","title":"A","i18n":{"de":{"text__placeholder":"x"}}})", false);
        row("null for an optional field", R"({"id":"n","title":"A","subtitle":null})", false);
        row("strict field of the wrong type", R"({"id":"n","title":"A","is_new":"yes"})", false);
        row("lenient field of the wrong type", R"({"id":"n","title":"A","kind":5,"new_until":"soon","countries":["DE",1]})", false);
        row("i18n entry not an object", R"({"id":"n","title":"A","i18n":{"de":"Titel"}})", false);
        row("language twice", R"({"id":"n","title":"A","i18n":{"de":{"title":"x"},"de":{"title":"y"}}})", false);
        row("option value twice", R"({"id":"n","title":"A","i18n":{"de":{"options":{"a":"x","a":"y"}}}})", false);
        row("leading zero", R"({"id":"n","title":"A","new_until":012})", false);
        row("control character in text", "{\"id\":\"n\",\"title\":\"a\tb\"}", false);
        // The byte C3 announces a two-byte character, but 28 is no continuation byte. The next row
        // spells a slash in two bytes, a longer form that UTF-8 forbids.
        row("invalid UTF-8", "{\"id\":\"n\",\"title\":\"\xC3\x28\"}", false);
        row("overlong UTF-8", "{\"id\":\"n\",\"title\":\"\xC0\xAF\"}", false);
        row("element not an object", R"({"id":"a","title":"A"},3)", false);
        // These three rows damage the text around the array rather than an element, so they have
        // to spell out the whole file.
        QTest::newRow("garbage after the array") << QByteArray(R"([{"id":"a","title":"A"}] x)") << false;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[{\"id\":\"a\",\"title\":\"A\"}]") << false;
        QTest::newRow("not closed") << QByteArray(R"([{"id":"a","title":"A"})") << false;
    }

    // Builds the expected list through QJsonDocument, then holds both the scan and the public
    // decoder against it. A new field therefore has to be handled in the scan and in the document
    // decoder alike, or the two lists differ.
    void scanAgreesWithDocument()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, scanned);
        // A fixed time makes the until fields give the same result on each run, and both decoders
        // must be given the same one.
        const double now = 1000.0;
        QList<Template> document;
        QJsonParseError error;
        const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
        if (error.error == QJsonParseError::NoError && parsed.isArray()) {
            for (const QJsonValue &element : parsed.array()) {
                const auto t = element.isObject() ? catalog::decodeTemplate(element.toObject(), now, nullptr,
                                                                            catalog::KeyStyle::AlsoSnakeCase)
                                                  : std::nullopt;
                if (!t) {
                    // Repeats the all-or-nothing rule of the resource catalog. The list also stays
                    // empty if the text does not parse or is not an array.
                    document.clear();
                    break;
                }
                document.append(*t);
            }
        }
        const catalog::ScannedCatalog scan = catalog::scanResourceCatalog(json, now);
        // Checking the flag in both directions matters: a scan that gave up too often would still
        // produce right results, just through the slower path, and nothing else here would notice.
        QCOMPARE(scan.complete, scanned);
        // A complete scan must match in full. After giving up, its list must be a prefix of the
        // document's, for example just "first" when the second element stopped it. The prefix is
        // not checked when the document is empty, since a failing element cleared that list.
        if (scan.complete)
            QVERIFY(scan.templates == document);
        else if (!document.isEmpty()) // what it decoded before giving up is the document's too
            QVERIFY(scan.templates == document.first(scan.templates.size()));
        // Whichever path was taken, the public decoder must return the document's result, so the
        // scan may change the speed but not the outcome.
        QVERIFY(catalog::decodeResourceCatalog(json, now) == document);
    }

    // The input has both spellings of the cover address, with the snake-case one first, and the
    // camel-case value must win.
    void snakeCaseConversion()
    {
        const auto templates = catalog::decodeResourceCatalog("[{\"id\":\"a\",\"title\":\"A\", \"cover_url\":\"https://c.example/snake\",\"coverUrl\":\"https://c.example/camel\", \"text_default\":\"d\",\"aspect_ratio\":\"1:1\",\"is_new\":true,\"new_until\":1, \"i18n\":{\"pt_BR\":{\"text_placeholder\":\"Texto\"}}}]", 100.0);
        QCOMPARE(templates.size(), 1);
        const Template &t = templates.first();
        QCOMPARE(t.coverUrl, std::optional<QUrl>(QUrl("https://c.example/camel")));
        QCOMPARE(t.textDefault, std::optional<QString>("d"));
        QCOMPARE(t.aspectRatio, std::optional<QString>("1:1"));
        // The mark was set until 1 and the time passed in is 100, so it has expired and decodes as
        // not new.
        QVERIFY(!t.isNew);
        // Language codes are data and keep their spelling; the field names inside are converted.
        QCOMPARE(t.i18n.keys(), QStringList{"pt_BR"});
        QCOMPARE(t.i18n.value("pt_BR").textPlaceholder, std::optional<QString>("Texto"));
    }

    // The id "a" occurs twice and just the second carries the trending mark, which tells the
    // lookup by id apart from the filtering by flag.
    void derivedLists()
    {
        QList<Template> templates{tpl("a", "Fun"), tpl("b", "Photo Tools"), tpl("c", "Trending"), tpl("a", "Art Styles"),
                                  tpl("d", "Photo tools")};
        templates[1].isNew = true;
        templates[2].isTrending = true;
        templates[3].isTrending = true;
        templates[3].title = "Second A";
        CatalogStore store(templates, nullptr);
        // "b" is listed though it is merely new, so either mark is enough. The templates' order is
        // kept, and the "a" at the end is the second one.
        QCOMPARE(ids(store.trending()), (QStringList{"b", "c", "a"}));
        // The category must match exactly: "Photo tools" with a small t is left out.
        QCOMPARE(ids(store.photoTools()), QStringList{"b"});
        // With a duplicate id the first template wins, hence the category "Fun" and not "Art
        // Styles".
        QCOMPARE(store.templateById("a")->category, QStringLiteral("Fun"));
        QVERIFY(!store.templateById("zzz"));
        QCOMPARE(store.findTemplate("c").value<Template>().id, QStringLiteral("c"));
        // An id that is not found gives an invalid QVariant here, where templateById gives an
        // empty result.
        QVERIFY(!store.findTemplate("zzz").isValid());
        QCOMPARE(store.trendingForQml().size(), 3);
    }

    // Three rules combine: chosen interests come first, then the category records or, without any,
    // the fixed order, and what remains is sorted as text.
    void sections_data()
    {
        QTest::addColumn<std::optional<QString>>("interests");
        QTest::addColumn<QStringList>("categoryRecords");
        QTest::addColumn<QStringList>("order");
        const QStringList all{"Zeta", "Fun", "Couples & Family", "Alpha", "Portraits", "Art Styles", "Toys & Figures"};
        QTest::newRow("no interests, fixed order")
            << std::optional<QString>() << QStringList()
            << QStringList{"Toys & Figures", "Art Styles", "Portraits", "Fun", "Couples & Family", "Alpha", "Zeta"};
        // The interests are written as "Fun|Portraits" but come out as Portraits, Fun: being
        // chosen moves a category to the front, while the order among the chosen ones still
        // follows the fixed order.
        QTest::newRow("interests first, then fixed order, then text order")
            << std::optional<QString>("Fun|Portraits") << QStringList()
            << QStringList{"Portraits", "Fun", "Toys & Figures", "Art Styles", "Couples & Family", "Alpha", "Zeta"};
        // Zeta has no place in the fixed order, so it follows Fun, yet being chosen puts it ahead
        // of Toys & Figures.
        QTest::newRow("empty pieces ignored, unknown interest ranks first")
            << std::optional<QString>("||Zeta||Fun|") << QStringList()
            << QStringList{"Fun", "Zeta", "Toys & Figures", "Art Styles", "Portraits", "Couples & Family", "Alpha"};
        // Once there are records they replace the fixed order entirely. Toys & Figures, first in
        // the fixed order, drops to the end because the categories without a record are sorted as
        // text.
        QTest::newRow("category records give the order")
            << std::optional<QString>() << QStringList{"Fun", "Zeta", "Art Styles"}
            << QStringList{"Fun", "Zeta", "Art Styles", "Alpha", "Couples & Family", "Portraits", "Toys & Figures"};
        QTest::newRow("interests before category records")
            << std::optional<QString>("Portraits") << QStringList{"Fun", "Zeta"}
            << QStringList{"Portraits", "Fun", "Zeta", "Alpha", "Art Styles", "Couples & Family", "Toys & Figures"};
    }

    void sections()
    {
        QFETCH(std::optional<QString>, interests);
        QFETCH(QStringList, categoryRecords);
        QFETCH(QStringList, order);
        setInterests(interests);
        QList<Template> templates;
        int n = 0;
        // The ids count up from t0, so the two Fun templates are t1 and t9. Trending and Photo
        // Tools are included to show that they get no section of their own; none of the expected
        // orders names them.
        for (const QString &c : {"Zeta", "Fun", "Couples & Family", "Trending", "Alpha", "Portraits", "Art Styles",
                                 "Photo Tools", "Toys & Figures", "Fun"})
            templates << tpl(QStringLiteral("t%1").arg(n++), c);
        CatalogStore store(templates, nullptr);
        QList<CategoryInfo> records;
        for (const QString &id : categoryRecords)
            records << category(id);
        // Several rows apply an empty list here, which must act like having no records at all and
        // leave the fixed order in force.
        store.applyCategories(records);

        QStringList got;
        for (const auto &section : store.sections())
            got << section.category;
        QCOMPARE(got, order);
        // A group keeps the templates' order.
        for (const auto &section : store.sections()) {
            // The group has to collect templates that are far apart in the list without reordering
            // them.
            if (section.category == QLatin1String("Fun"))
                QCOMPARE(ids(section.templates), (QStringList{"t1", "t9"}));
        }
        const QVariantList forQml = store.sectionsForQml();
        QCOMPARE(forQml.size(), order.size());
        QCOMPARE(forQml.first().toMap().value("category").toString(), order.first());
    }

    // A title is looked up in the record under the current language, then in the record under
    // "en", then in the string table, and at last the id itself is shown.
    void categoryTitle_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::newRow("record in the language") << "de" << "Fun" << "Riesenspaß";
        QTest::newRow("record falls back to en") << "fr" << "Fun" << "Fun!";
        QTest::newRow("record without names uses the string table") << "de" << "Portraits" << "Porträts";
        QTest::newRow("no record, string table") << "de" << "Toys & Figures" << "Spielzeug & Figuren";
        QTest::newRow("no record, no translation") << "de" << "Pets" << "Pets";
    }

    void categoryTitle()
    {
        QFETCH(QString, language);
        QFETCH(QString, id);
        // The rows that reach the string table expect German text, so the translator is installed
        // while the language is German. The row's own language is set afterwards and decides which
        // name is taken from a record.
        catalog::setLanguageCodeOverride(QStringLiteral("de"));
        catalog::installAppTranslator(*QCoreApplication::instance());
        catalog::setLanguageCodeOverride(language);
        CatalogStore store(QList<Template>{}, nullptr);
        store.applyCategories(QList<CategoryInfo>{category("Fun", {{"de", "Riesenspaß"}, {"en", "Fun!"}}),
                                                  category("Portraits")});
        QTEST(store.categoryTitle(id), "title");
    }

    // Only plain digits count and anything else gives 0. QString's own conversion would accept a
    // sign and surrounding spaces, so the rows "+57" and " 57" guard against relying on it alone.
    void parseBuildNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("number");
        QTest::newRow("plain") << "57" << qint64(57);
        QTest::newRow("leading zeros") << "007" << qint64(7);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("version text") << "1.2.3" << qint64(0);
        QTest::newRow("suffix") << "57a" << qint64(0);
        QTest::newRow("space") << " 57" << qint64(0);
        QTest::newRow("sign") << "+57" << qint64(0);
        QTest::newRow("negative") << "-57" << qint64(0);
        // Twenty nines exceed the largest signed 64-bit value, about 9.2 times 10 to the 18th. The
        // result must be 0, not a wrapped or clamped number.
        QTest::newRow("too large") << "99999999999999999999" << qint64(0);
    }

    void parseBuildNumber()
    {
        QFETCH(QString, text);
        QTEST(CatalogStore::parseBuildNumber(text), "number");
    }

    // An update is due when the build is strictly below the minimum, so 57 against 57 is enough. A
    // minimum of 0 asks nobody to update.
    void needsUpdate_data()
    {
        QTest::addColumn<qint64>("build");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<bool>("needsUpdate");
        QTest::newRow("minimum 0") << qint64(0) << qint64(0) << false;
        QTest::newRow("below") << qint64(57) << qint64(58) << true;
        QTest::newRow("equal") << qint64(57) << qint64(57) << false;
        QTest::newRow("above") << qint64(58) << qint64(57) << false;
        // A build text that does not parse becomes 0 and so falls below any positive minimum, here
        // 0 against 1.
        QTest::newRow("unparsable build counts as 0") << CatalogStore::parseBuildNumber(u"beta") << qint64(1) << true;
    }

    void needsUpdate()
    {
        QFETCH(qint64, build);
        QFETCH(qint64, minimum);
        CatalogStore store(QList<Template>{}, nullptr);
        // Replaces the compiled build number, so the result does not depend on how the test was
        // built.
        store.setBuildNumber(build);
        store.applyConfig(config(false, minimum, true));
        QTEST(store.needsUpdate(), "needsUpdate");
    }

    // The expected value goes through the same parser, so the test holds for any text in the
    // macro, including one that parses to 0. QStringLiteral requires the macro to expand to a
    // string literal.
    void compiledBuildNumberIsUsed()
    {
        CatalogStore store(QList<Template>{}, nullptr);
        QCOMPARE(store.buildNumber(), CatalogStore::parseBuildNumber(QStringLiteral(LUMORA_BUILD_NUMBER)));
    }

    // One store goes through four refreshes in a row, each building on the state left by the one
    // before, so the blocks cannot be reordered.
    void keepRules()
    {
        CatalogStore store(QList<Template>{tpl("resource")}, nullptr);
        // Build 10 against the minimum of 11 below makes an update due.
        store.setBuildNumber(10);

        // A first refresh: everything arrives.
        store.apply(config(true, 11, false), QList<CategoryInfo>{category("Fun")},
                    QList<Template>{tpl("a"), tpl("de-only", "Fun", {"DE"}), tpl("b")},
                    QList<Event>{makeEvent("plain", std::nullopt), makeEvent("to-a", "a"), makeEvent("to-de-only", "de-only"),
                                 makeEvent("to-missing", "zzz"), makeEvent("limited", "a", {"DE"}), makeEvent("here", "b", {"US"})});
        QVERIFY(store.isMaintenance());
        QVERIFY(store.needsUpdate());
        QVERIFY(!store.faceSwapEnabled());
        QCOMPARE(store.categoryInfo().size(), 1);
        QCOMPARE(ids(store.templates()), (QStringList{"a", "b"}));
        // "to-de-only" falls because its template was filtered out for US, and "to-missing"
        // because its template does not exist. "limited" falls through its own country list
        // although template "a" is present.
        QCOMPARE(ids(store.events()), (QStringList{"plain", "to-a", "here"}));

        // Templates limited to other countries only: the previous templates stay.
        store.apply(std::nullopt, QList<CategoryInfo>{category("Fun")}, QList<Template>{tpl("x", "Fun", {"FR"})},
                    QList<Event>{makeEvent("to-b", "b"), makeEvent("to-x", "x")});
        QCOMPARE(ids(store.templates()), (QStringList{"a", "b"}));
        // Events are matched against the templates the store kept, not those that arrived. So
        // "to-b" stays with the old "b", and "to-x" goes because "x" was not accepted.
        QCOMPARE(ids(store.events()), QStringList{"to-b"});

        // Everything fails: switches and templates stay, categories and events empty.
        store.apply(std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        QVERIFY(store.isMaintenance());
        QVERIFY(store.needsUpdate());
        QVERIFY(!store.faceSwapEnabled());
        QCOMPARE(ids(store.templates()), (QStringList{"a", "b"}));
        QVERIFY(store.categoryInfo().isEmpty());
        QVERIFY(store.events().isEmpty());

        // An empty template read also keeps them.
        store.apply(config(false, 0, true), std::nullopt, QList<Template>{}, std::nullopt);
        QCOMPARE(ids(store.templates()), (QStringList{"a", "b"}));
        QVERIFY(!store.isMaintenance() && !store.needsUpdate() && store.faceSwapEnabled());
    }

    void notifiesOnlyOnRealChange()
    {
        CatalogStore store(QList<Template>{tpl("a")}, nullptr);
        // The spies are attached after construction, so loading the starting templates is not
        // counted.
        QSignalSpy templates(&store, &CatalogStore::templatesChanged);
        QSignalSpy events(&store, &CatalogStore::eventsChanged);
        QSignalSpy categories(&store, &CatalogStore::categoryInfoChanged);
        QSignalSpy sections(&store, &CatalogStore::sectionsChanged);
        QSignalSpy maintenance(&store, &CatalogStore::isMaintenanceChanged);
        QSignalSpy update(&store, &CatalogStore::needsUpdateChanged);
        QSignalSpy faceSwap(&store, &CatalogStore::faceSwapEnabledChanged);
        // The expected lists below follow this order: templates, events, categories, sections,
        // maintenance, update, face swap.
        QList<QSignalSpy *> all{&templates, &events, &categories, &sections, &maintenance, &update, &faceSwap};
        auto counts = [&] {
            QList<int> out;
            for (QSignalSpy *spy : all)
                out << spy->count();
            return out;
        };

        // Same values as at the start: nothing changes.
        store.apply(config(false, 0, true), QList<CategoryInfo>{}, QList<Template>{tpl("a")}, QList<Event>{});
        QCOMPARE(counts(), (QList<int>{0, 0, 0, 0, 0, 0, 0}));

        store.apply(config(true, 0, true), QList<CategoryInfo>{category("Fun")}, QList<Template>{tpl("a"), tpl("b")},
                    QList<Event>{makeEvent("e", "b")});
        // Sections are announced twice because they depend on both the categories and the
        // templates, and both changed. The minimum build and the face swap switch kept their
        // values, hence the two zeros.
        QCOMPARE(counts(), (QList<int>{1, 1, 1, 2, 1, 0, 0}));

        // The same result again: no further notifications.
        store.apply(config(true, 0, true), QList<CategoryInfo>{category("Fun")}, QList<Template>{tpl("a"), tpl("b")},
                    QList<Event>{makeEvent("e", "b")});
        // The counts run on from the start of the test, so the same numbers as before mean that
        // nothing new was sent.
        QCOMPARE(counts(), (QList<int>{1, 1, 1, 2, 1, 0, 0}));

        // A template that differs in one field is a change.
        Template changed = tpl("b");
        // The ids stay the same and one flag differs, so the store has to compare whole templates;
        // comparing ids would miss this change.
        changed.isNew = true;
        store.applyTemplates(QList<Template>{tpl("a"), changed});
        QCOMPARE(templates.count(), 2);
    }

    // The four reads run at once; results apply in the fixed order even when they arrive in reverse.
    void refreshAppliesInFixedOrder()
    {
        // The source is declared before the store and is therefore destroyed after it, so the
        // store's pointer stays valid throughout.
        FakeSource source;
        source.config = config(true, 0, false);
        source.categories = QList<CategoryInfo>{category("Fun")};
        source.templates = QList<Template>{tpl("fresh")};
        source.events = QList<Event>{makeEvent("to-fresh", "fresh"), makeEvent("to-resource", "resource")};
        // The delays fall from 120 to 0 milliseconds, so the results arrive in the opposite order
        // to that in which they must be applied.
        source.configDelay = 120ms;
        source.categoriesDelay = 80ms;
        source.templatesDelay = 40ms;
        source.eventsDelay = 0ms;
        CatalogStore store(QList<Template>{tpl("resource")}, &source);

        QStringList changes;
        connect(&store, &CatalogStore::isMaintenanceChanged, this, [&] { changes << "switches"; });
        connect(&store, &CatalogStore::categoryInfoChanged, this, [&] { changes << "categories"; });
        connect(&store, &CatalogStore::templatesChanged, this, [&] {
            changes << "templates";
            // Checked inside the handler because it matters what the store holds at this very
            // moment: switches and categories must already be in place when the template change is
            // announced.
            QVERIFY(store.isMaintenance());
            QCOMPARE(store.categoryInfo().size(), 1);
        });
        connect(&store, &CatalogStore::eventsChanged, this, [&] { changes << "events"; });

        // The spy has to exist before the refresh starts, or it could miss the signal.
        QSignalSpy finished(&store, &CatalogStore::refreshFinished);
        store.startRefresh();
        // No event loop has run since startRefresh, so four names here prove that the reads are
        // started together and not one after another.
        QCOMPARE(source.started, (QStringList{"config", "categories", "templates", "events"}));
        // A delay of 0 leaves open whether the events read finishes at once or on the next pass of
        // the event loop; both are accepted, but no other read may be done yet.
        QVERIFY(source.finished.isEmpty() || source.finished == QStringList{"events"});
        QVERIFY(finished.wait(5000));
        QCOMPARE(source.finished, (QStringList{"events", "templates", "categories", "config"}));
        QCOMPARE(changes, (QStringList{"switches", "categories", "templates", "events"}));
        QCOMPARE(ids(store.templates()), QStringList{"fresh"});
        // This is why templates go before events: matched against the old list, "to-resource"
        // would have been kept and "to-fresh" dropped.
        QCOMPARE(ids(store.events()), QStringList{"to-fresh"});
    }

    void failedRefreshAfterSuccess()
    {
        FakeSource source;
        source.config = config(true, 0, false);
        source.categories = QList<CategoryInfo>{category("Fun")};
        source.templates = QList<Template>{tpl("fresh")};
        source.events = QList<Event>{makeEvent("e", std::nullopt)};
        CatalogStore store(QList<Template>{tpl("resource")}, &source);
        // waitFor runs an event loop until the task is done, so the results are applied when the
        // next line runs.
        QCoro::waitFor(store.refresh());
        QCOMPARE(ids(store.templates()), QStringList{"fresh"});
        QCOMPARE(store.events().size(), 1);

        // Emptying the optionals makes the same source fail all four reads the second time.
        source.config.reset();
        source.categories.reset();
        source.templates.reset();
        source.events.reset();
        QCoro::waitFor(store.refresh());
        QVERIFY(store.isMaintenance());
        QVERIFY(!store.faceSwapEnabled());
        // The fallback is the last list that was accepted, "fresh", and not the "resource"
        // template the store began with.
        QCOMPARE(ids(store.templates()), QStringList{"fresh"});
        QVERIFY(store.categoryInfo().isEmpty());
        QVERIFY(store.events().isEmpty());
    }

    // Deleting the store must neither cancel the reads nor let a late result reach the deleted
    // object.
    void storeDestroyedDuringRefresh()
    {
        FakeSource source;
        source.templates = QList<Template>{tpl("fresh")};
        source.templatesDelay = 50ms;
        // Created on the heap so that it can be deleted in the middle of the refresh, while the
        // templates read still has its 50 milliseconds to go.
        auto *store = new CatalogStore(QList<Template>{}, &source);
        store->startRefresh();
        delete store;
        // Runs the event loop until all four reads have ended, so they resume after the store is
        // gone but while the source on the stack still exists.
        QTRY_COMPARE(source.finished.size(), 4);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated moc code has to be included
// after it, as the next line does.
LUMORA_TEST_MAIN(TestCatalogStore)
#include "tst_catalog_store.moc"
