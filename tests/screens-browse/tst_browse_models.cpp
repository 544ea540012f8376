// The rules behind the browsing screens: the gallery's filter, selection and bulk delete; the
// onboarding's pages, button, stored interests and finish; the settings' support identifier and
// legal pages.
#include "AssetPicture.h"
#include "EventLog.h"
#include "Localization.h"
#include "GalleryIndex.h"
#include "GalleryModel.h"
#include "GalleryStore.h"
#include "NotificationAuthorization.h"
#include "OnboardingModel.h"
#include "SettingsModel.h"
#include "TestMain.h"
#include "platform/Preferences.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Encodes a 64 by 64 single-colour picture to PNG bytes in memory, so the gallery tests can add
// real, decodable images without picture files of their own.
QByteArray png(QColor colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Reads the titles through the model's public interface and not from the store, so a comparison
// covers the model's filter and row order as a view would see them.
QStringList visibleTitles(const QAbstractItemModel &model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles << model.index(row, 0).data(Qt::DisplayRole).toString();
    return titles;
}

// Answers the permission request the way a test wants, later, like the system would.
class FakeAuthorization final : public NotificationAuthorization {
public:
    // Read when the timer fires, not when request() is called: the callback captures this, so a
    // change made in between still counts.
    Answer answer = Answer::Granted;
    // Lets a test prove that a second press did not put the question again.
    int requests = 0;
    // Holds the options of the latest request; each call overwrites it.
    Options asked;
    void request(Options options, std::function<void(Answer)> done) override
    {
        ++requests;
        asked = options;
        // The zero timer runs done from the event loop, after request() has returned, so a test
        // can look at the model while the question is still open. Passing this as the context
        // drops the pending answer if the fake is destroyed first.
        QTimer::singleShot(0, this, [this, done] { done(answer); });
    }
};
}

// Each gallery test builds its own store in a temporary directory. What reaches beyond one test
// function is process-wide: the standard preferences, which init() points at another file, the
// language override and the clipboard. A test that changes one of these has to restore it or set
// its own starting value.
class TestBrowseModels : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void init()
    {
        // Runs before every test function and again before every data row. The file is named after
        // the function, so rows of one data-driven test share a file and can see values an earlier
        // row stored, while different functions stay apart.
        platform::Preferences::setStandardFile(m_home.filePath(QTest::currentTestFunction() + QStringLiteral(".ini")));
    }

    // ---- onboarding pictures

    // The pictures with words come in German when the app speaks German; the others are shared.
    void onboardingPicturesFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("worded");
        QTest::newRow("action figure box") << "ob_action_figure" << true;
        QTest::newRow("superhero poster") << "ob_superhero" << true;
        QTest::newRow("doll box") << "ob_doll" << true;
        QTest::newRow("yearbook page") << "ob_yearbook" << true;
        QTest::newRow("a portrait") << "ob_woman" << false;
    }
    void onboardingPicturesFollowTheLanguage()
    {
        QFETCH(QString, name);
        QFETCH(bool, worded);
        // The override applies to the whole process. QVERIFY and QCOMPARE return from the function
        // on failure, so only a scope guard is sure to reset it for the tests that follow.
        const auto restore = qScopeGuard([] { catalog::setLanguageCodeOverride(std::nullopt); });
        catalog::setLanguageCodeOverride(QStringLiteral("en"));
        const QImage english = AssetPicture::asset(name);
        catalog::setLanguageCodeOverride(QStringLiteral("de"));
        const QImage german = AssetPicture::asset(name);
        // Two null images compare equal, so without this check the shared-picture row would pass
        // even if the picture could not be loaded at all.
        QVERIFY(!english.isNull() && !german.isNull());
        QCOMPARE(german.size(), english.size());
        // Works in both directions: a picture with words must differ between the languages, a
        // shared one must have the same pixels in both.
        QCOMPARE(german != english, worded);
    }

    // ---- gallery

    void galleryFilterKeepsOrder()
    {
        QTemporaryDir dir;
        platform::Preferences prefs(dir.filePath("p.ini"));
        GalleryStore store(dir.filePath("gallery"), prefs, {});
        // New creations go to the front of the store, so adding one, two, three, four leaves
        // "four" at index 0 and "one" at index 3. The indices further down count in this order.
        for (const char *title : {"one", "two", "three", "four"})
            store.add(png(Qt::red), QString::fromLatin1(title));
        GalleryModel model;
        // Watches the model's signals for the rest of the test and reports inconsistent row
        // changes as test failures. It is attached before setStore(), so the first filling is
        // watched too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setStore(&store);
        QCOMPARE(visibleTitles(model), (QStringList{"four", "three", "two", "one"}));

        // Marking a favourite does not move a creation: after index 3 is toggled, index 1 is still
        // "three".
        store.toggleFavorite(store.creations().at(3).id); // "one"
        store.toggleFavorite(store.creations().at(1).id); // "three"
        // The spy starts after the toggles, so the single expected signal belongs to the filter
        // change from four rows to two.
        QSignalSpy counted(&model, &GalleryModel::countChanged);
        model.setFavoritesOnly(true);
        QCOMPARE(visibleTitles(model), (QStringList{"three", "one"}));
        QCOMPARE(model.count(), 2);
        QCOMPARE(counted.size(), 1);

        // Un-favouriting elsewhere (the result screen) removes the cell while filtered.
        store.toggleFavorite(store.creations().at(1).id);
        // Index 1 in the line above is a store position and means "three". In the filtered list
        // row 1 is "one", so mixing the two numberings would remove the wrong cell.
        QCOMPARE(visibleTitles(model), QStringList{"one"});
        model.setFavoritesOnly(false);
        QCOMPARE(model.count(), 4);
        // The role number is looked up by its name, the way QML addresses it. Row 3 is "one"
        // again, and its favourite mark has survived switching the filter on and off.
        QCOMPARE(model.index(3, 0).data(model.roleNames().key("isFavorite")).toBool(), true);
    }

    void selectionCountsAndCancel()
    {
        QTemporaryDir dir;
        platform::Preferences prefs(dir.filePath("p.ini"));
        GalleryStore store(dir.filePath("gallery"), prefs, {});
        for (int i = 0; i < 3; ++i)
            store.add(png(Qt::blue), QString::number(i));
        GalleryModel model;
        model.setStore(&store);
        const int selectedRole = model.roleNames().key("isSelected");
        const QString first = store.creations().at(0).idText();
        const QString second = store.creations().at(1).idText();

        model.setSelecting(true);
        // Created after setSelecting(true), so whatever that call emits is not counted among the
        // toggles' signals.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.toggleSelection(first);
        model.toggleSelection(second);
        QCOMPARE(model.selectedCount(), 2);
        QVERIFY(model.index(0, 0).data(selectedRole).toBool());
        QVERIFY(!model.index(2, 0).data(selectedRole).toBool());
        // One dataChanged per toggle, and its third argument, the role list, names only
        // isSelected. A wider role list would make views refresh more of the cell than its
        // selection mark.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(2).value<QList<int>>(), QList<int>{selectedRole});
        model.toggleSelection(second);
        QCOMPARE(model.selectedCount(), 1);

        // Cancel empties the selection; selecting again starts from nothing.
        model.setSelecting(false);
        QCOMPARE(model.selectedCount(), 0);
        // The role must fall back as well as the count, otherwise a cell would still be drawn as
        // selected after Cancel.
        QVERIFY(!model.index(0, 0).data(selectedRole).toBool());
        model.setSelecting(true);
        QCOMPARE(model.selectedCount(), 0);
    }

    // Three of five creations go: files, index and list agree, and the mode ends.
    void bulkDeleteRemovesFilesAndIndexEntries()
    {
        QTemporaryDir dir;
        platform::Preferences prefs(dir.filePath("p.ini"));
        GalleryStore store(dir.filePath("gallery"), prefs, {});
        for (int i = 0; i < 5; ++i)
            store.add(png(QColor(40 * i, 90, 120)), QString::number(i));
        GalleryModel model;
        model.setStore(&store);
        // A copy taken before the deletion. Positions in the store shift with each removal, so the
        // checks below need the old list to tell which creations went (0, 2, 4) and which stayed
        // (1, 3).
        const QList<Creation> before = store.creations();
        model.setSelecting(true);
        for (int i : {0, 2, 4})
            model.toggleSelection(before.at(i).idText());
        QSignalSpy changes(&store, &GalleryStore::creationsChanged);
        model.deleteSelected();

        QCOMPARE(changes.size(), 3); // one delete, one index write, per creation
        QCOMPARE(store.creations(), (QList<Creation>{before.at(1), before.at(3)}));
        QCOMPARE(model.count(), 2);
        QVERIFY(!model.isSelecting());
        QCOMPARE(model.selectedCount(), 0);
        QFile index(dir.filePath("gallery/index.json"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        // Decodes the index from disk and compares it, order included, with the list in memory, so
        // a deletion that never reached the file would fail here.
        QCOMPARE(*gallery::decodeIndex(index.readAll()), store.creations());
        // The path is worked out from the saved record, which still serves after the creation has
        // left the store.
        for (int i : {0, 2, 4})
            QVERIFY(!QFileInfo::exists(store.filePath(before.at(i))));
        for (int i : {1, 3})
            QVERIFY(QFileInfo::exists(store.filePath(before.at(i))));
    }

    // ---- onboarding

    void buttonTitles_data()
    {
        // Steps 0 to 8 are the welcome page, six showcases, the interests and the notifications.
        // The two rows for step 7 differ only in the choice, which turns "Skip" into "Continue".
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("interests");
        QTest::addColumn<QString>("title");
        QTest::newRow("welcome") << 0 << QStringList{} << "Let's go";
        QTest::newRow("first showcase") << 1 << QStringList{} << "Continue";
        QTest::newRow("last showcase") << 6 << QStringList{} << "Continue";
        QTest::newRow("interests, none chosen") << 7 << QStringList{} << "Skip";
        QTest::newRow("interests, one chosen") << 7 << QStringList{"Portraits"} << "Continue";
        QTest::newRow("notifications") << 8 << QStringList{} << "Turn on notifications";
    }
    void buttonTitles()
    {
        QFETCH(int, step);
        QFETCH(QStringList, interests);
        QFETCH(QString, title);
        OnboardingModel model;
        // Pins the page count the step numbers in the rows rely on. Adding or removing a page
        // shifts those numbers, and this line then fails first.
        QCOMPARE(model.pageCount(), 9);
        model.setStep(step);
        for (const QString &i : interests)
            model.toggleInterest(i);
        QCOMPARE(model.buttonTitle(), title);
    }

    // The interests are stored as one text, sorted ascending and joined with "|", so the order of
    // the taps leaves no trace.
    void storedInterests_data()
    {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("count");
        QTest::newRow("nothing chosen") << QStringList{} << "" << 0;
        QTest::newRow("ascending, not tap order") << QStringList{"Trending", "Art Styles"} << "Art Styles|Trending" << 2;
        // Traced: Portraits goes on, Photo Tools goes on, Portraits goes off again, which leaves
        // one interest and a count of 1.
        QTest::newRow("tapped twice is off again")
            << QStringList{"Portraits", "Photo Tools", "Portraits"} << "Photo Tools" << 1;
        QTest::newRow("all six")
            << QStringList{"Trending", "Toys & Figures", "Art Styles", "Portraits", "Couples & Family", "Photo Tools"}
            << "Art Styles|Couples & Family|Photo Tools|Portraits|Toys & Figures|Trending" << 6;
    }
    void storedInterests()
    {
        QFETCH(QStringList, taps);
        QFETCH(QString, stored);
        QFETCH(int, count);
        auto &prefs = platform::Preferences::standard();
        prefs.setValue("interests", "Fun"); // an earlier value is overwritten
        QTemporaryDir queue;
        // Each row gets an event queue in a fresh temporary directory, so the check for exactly
        // one event is not disturbed by events from earlier rows.
        analytics::EventLog log({QUrl("http://127.0.0.1:9"), "app", "secret"}, queue.path());
        OnboardingModel model;
        model.setEvents(&log);
        // Jumps straight to the interests page, so the single advance() below is the button press
        // on that page.
        model.setStep(model.interestsPage());
        for (const QString &t : taps)
            model.toggleInterest(t);
        model.advance();
        QCOMPARE(prefs.value("interests").toString(), stored);
        QCOMPARE(model.step(), model.notificationsPage());
        const QList<analytics::QueuedEvent> events = log.queued();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events.first().name, QStringLiteral("onboarding_complete"));
        // The event carries how many interests were chosen, not which: tapping Trending and Art
        // Styles reports 2.
        QCOMPARE(events.first().params.value("interests").toInt(), count);
    }

    // Swiping past the interests page stores nothing; only the button does.
    void swipingPastInterestsStoresNothing()
    {
        auto &prefs = platform::Preferences::standard();
        // The last check asks whether the key exists at all, so it has to be absent at the start.
        prefs.remove("interests");
        OnboardingModel model;
        model.setStep(model.interestsPage());
        model.toggleInterest("Portraits");
        // setStep() stands for the swipe and advance() for the button. Only advance() may store
        // the choice, although both lead to the same page.
        model.setStep(model.notificationsPage());
        QVERIFY(!prefs.contains("interests"));
    }

    // setStep() clamps at both ends: with nine pages, 99 becomes the last page and -3 becomes 0.
    // On the last page advance() asks for permission instead of moving on.
    void stepNeverPassesTheLastPage()
    {
        OnboardingModel model;
        FakeAuthorization auth;
        model.setAuthorization(&auth);
        model.setStep(99);
        QCOMPARE(model.step(), model.notificationsPage());
        model.setStep(-3);
        QCOMPARE(model.step(), 0);
        // This walk passes the interests page with no event log set, so advance() has to work
        // without one.
        for (int i = 0; i < model.notificationsPage(); ++i)
            model.advance();
        QCOMPARE(model.step(), model.notificationsPage());
        QSignalSpy finished(&model, &OnboardingModel::finished);
        model.advance();
        QCOMPARE(model.step(), model.notificationsPage());
        // The fake answers from the event loop, so the test has to wait for the signal instead of
        // checking it at once.
        QVERIFY(finished.wait(2000));
    }

    void finishesWhateverTheAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("granted") << int(NotificationAuthorization::Answer::Granted);
        QTest::newRow("refused") << int(NotificationAuthorization::Answer::Denied);
        QTest::newRow("request failed") << int(NotificationAuthorization::Answer::Failed);
    }
    void finishesWhateverTheAnswer()
    {
        QFETCH(int, answer);
        OnboardingModel model;
        FakeAuthorization auth;
        auth.answer = NotificationAuthorization::Answer(answer);
        model.setAuthorization(&auth);
        model.setStep(model.notificationsPage());
        // The spy must exist before advance(), or an early signal would be missed and the wait
        // would time out.
        QSignalSpy finished(&model, &OnboardingModel::finished);
        model.advance();
        // Holds only between the request and its answer. The fake cannot answer before the event
        // loop runs, so this check is sure to fall inside that window.
        QVERIFY(model.isFinishing());
        model.advance(); // a second press while asking does not ask again
        QVERIFY(finished.wait(2000));
        // Two presses lead to one finish and, below, to one request: the second press is ignored
        // while the first is pending.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(auth.requests, 1);
        QCOMPARE(auth.asked, NotificationAuthorization::Alert | NotificationAuthorization::Badge
                                 | NotificationAuthorization::Sound);
        // The flag clears after every kind of answer, including a failed request; a flag left set
        // would keep the button blocked.
        QVERIFY(!model.isFinishing());
    }

    void showcasesAndOptionsHaveTheirPictures()
    {
        OnboardingModel model;
        QStringList names;
        // In a showcase "before" is a list of picture names and "after" a single name, while a
        // collage column is a plain list of names.
        for (const QVariant &s : model.showcases())
            names << s.toMap().value("before").toStringList() << s.toMap().value("after").toString();
        for (const QVariant &column : model.collageColumns())
            names << column.toStringList();
        // A picture may be used in several places, so the count of 15 is of distinct names.
        names.removeDuplicates();
        QCOMPARE(names.size(), 15);
        for (const QString &name : names) {
            // Names carry no extension, and either .jpg or .png will do. The check looks in the
            // source tree, not in the resources compiled into the program.
            const QString base = QStringLiteral(LUMORA_SOURCE_DIR "/resources/images/") + name;
            QVERIFY2(QFileInfo::exists(base + ".jpg") || QFileInfo::exists(base + ".png"), qPrintable(name));
        }
        QCOMPARE(model.interestOptions().size(), 6);
    }

    // ---- settings

    void shortenedSupportIdentifier_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("shown");
        // The shown form is the first eight characters followed by the single ellipsis character
        // U+2026, not three dots. The ellipsis is added even when nothing was cut off.
        QTest::newRow("uuid") << "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0" << QString("0F1E2D3C") + QChar(0x2026);
        QTest::newRow("exactly eight") << "ABCDEFGH" << QString("ABCDEFGH") + QChar(0x2026);
        QTest::newRow("shorter still gets the ellipsis") << "ABC" << QString("ABC") + QChar(0x2026);
        QTest::newRow("empty") << "" << QString(QChar(0x2026));
    }
    void shortenedSupportIdentifier()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, shown);
        QCOMPARE(SettingsModel::shortened(identifier), shown);
    }

    // Copying puts the whole identifier on the clipboard, every time.
    void copiesTheWholeIdentifier()
    {
        SettingsModel model;
        // A precondition for the clipboard check: only with more than eight characters do the full
        // identifier and its shortened form really differ in content.
        QVERIFY(model.supportIdentifier().size() > 8);
        QCOMPARE(model.shownSupportIdentifier(), model.supportIdentifier().left(8) + QChar(0x2026));
        // Puts a known different text there first, so an identifier left by an earlier copy cannot
        // make the comparison pass.
        QGuiApplication::clipboard()->setText("something else");
        model.copySupportIdentifier();
        QCOMPARE(QGuiApplication::clipboard()->text(), model.supportIdentifier());
        QCOMPARE(model.version(), QStringLiteral(LUMORA_VERSION));
    }

    void legalPages_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("three secure pages")
            << QByteArray("{\"termsOfUseURL\":\"https://a.example/t\",\"privacyPolicyURL\":\"https://a.example/p\",\"eulaURL\":\"https://a.example/e\"}")
            << QStringList{"https://a.example/t", "https://a.example/p", "https://a.example/e"};
        // A refused address becomes an empty URL for that page alone; each of the three pages is
        // judged separately.
        QTest::newRow("plain http and other schemes are refused")
            << QByteArray("{\"termsOfUseURL\":\"http://a.example/t\",\"privacyPolicyURL\":\"javascript:alert(1)\",\"eulaURL\":\"file:///etc/passwd\"}")
            << QStringList{"", "", ""};
        // {backend} is replaced with the base address the test passes in. Plain http is accepted
        // here because the host is this machine. The third host merely begins like the loopback
        // address, so the whole host name has to match, not its start.
        QTest::newRow("the backend's pages, on this machine")
            << QByteArray("{\"termsOfUseURL\":\"{backend}/legal/terms\",\"privacyPolicyURL\":\"http://localhost:9/p\",\"eulaURL\":\"http://127.0.0.1.example/e\"}")
            << QStringList{"http://127.0.0.1:4711/legal/terms", "http://localhost:9/p", ""};
        // A number where text is expected is treated like a missing key, and the two keys that are
        // absent give empty pages too.
        QTest::newRow("missing keys and junk")
            << QByteArray("{\"termsOfUseURL\":42}") << QStringList{"", "", ""};
        QTest::newRow("not JSON") << QByteArray("<html>") << QStringList{"", "", ""};
    }
    void legalPages()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QFile file(dir.filePath("legal.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        // Writes out what is still buffered; readLegalPages() opens the file by name and would
        // otherwise find it incomplete.
        file.close();
        const SettingsModel::LegalPages pages
            = SettingsModel::readLegalPages(file.fileName(), QStringLiteral("http://127.0.0.1:4711"));
        QCOMPARE((QStringList{pages.termsOfUse.toString(), pages.privacyPolicy.toString(), pages.eula.toString()}), expected);
    }

    // The shipped settings: the pages the configured backend serves.
    void shippedLegalPages()
    {
        // Reads the settings file the app ships instead of a made-up one, so renaming a path or
        // key there has to be matched in the expected list.
        const SettingsModel::LegalPages pages
            = SettingsModel::readLegalPages(SettingsModel::legalPagesFile(), QStringLiteral("https://lumora.example"));
        QCOMPARE((QStringList{pages.termsOfUse.toString(), pages.privacyPolicy.toString(), pages.eula.toString()}),
                 (QStringList{"https://lumora.example/legal/terms", "https://lumora.example/legal/privacy",
                              "https://lumora.example/legal/eula"}));
    }
};

LUMORA_TEST_MAIN(TestBrowseModels)
#include "tst_browse_models.moc"
