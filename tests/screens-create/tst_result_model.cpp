// The result screen's rules against a real gallery on disk: the creation as the gallery has it
// now, its picture, the favourite, delete, sharing, and saving with the library's answers.
#include "TestMain.h"

#include "GalleryStore.h"
#include "Recipe.h"
#include "ResultModel.h"
#include "TestPhotoLibrary.h"
#include "platform/Preferences.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// Encodes a one-coloured picture in memory. The tests tell pictures by their size, so the width
// and height matter and the colour does not.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name to take it from.
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

class ResultModelTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<platform::Preferences> m_preferences;
    // Declared after the folder and the preferences it is built from: members are destroyed in
    // reverse order, so the store goes first.
    std::unique_ptr<GalleryStore> m_gallery;

    // Opens a result screen on the test's store. Each call makes a separate model, so two can show
    // the same creation. The model is a local of its test and is gone before cleanup() drops the
    // store it was given.
    std::unique_ptr<ResultModel> open(const Creation &creation)
    {
        auto model = std::make_unique<ResultModel>();
        model->setGallery(m_gallery.get());
        model->setCreation(creation);
        return model;
    }

private slots:
    // Runs before each test and each data row, so every one starts with an empty gallery. The
    // folder comes first, as the other two take their paths from it.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_preferences = std::make_unique<platform::Preferences>(m_dir->filePath(QStringLiteral("prefs.ini")));
        m_gallery = std::make_unique<GalleryStore>(m_dir->filePath(QStringLiteral("gallery")), *m_preferences, QStringList{});
    }
    void cleanup()
    {
        // The tests share a library that lives on their own stack. It is already destroyed here,
        // also after a failed check, so the pointer must be cleared before the next test.
        platform::PhotoLibrary::setShared(nullptr);
        m_gallery.reset();
    }

    void showsThePictureFitToItsShape()
    {
        const Creation c = m_gallery->add(pngBytes(300, 200), QStringLiteral("A fox"));
        auto model = open(c);
        QCOMPARE(model->title(), QStringLiteral("A fox"));
        // The picture is loaded in the background; the wait runs the event loop until the result
        // is in.
        QTRY_VERIFY(!model->pictureLoading());
        QCOMPARE(model->pictureForQml().value<QImage>().size(), QSize(300, 200));
    }

    // The favourite shows at once and the title stays the one the screen was opened with.
    void currentFollowsTheGallery()
    {
        const Creation c = m_gallery->add(pngBytes(20, 20), QStringLiteral("Opened as"));
        auto model = open(c);
        QSignalSpy current(model.get(), &ResultModel::currentChanged);
        model->toggleFavorite();
        QVERIFY(model->isFavorite());
        // One toggle gives one signal, although the model and the store both change.
        QCOMPARE(current.count(), 1);
        QVERIFY(m_gallery->creations().first().isFavorite);
        model->toggleFavorite();
        QVERIFY(!model->isFavorite());
        QCOMPARE(model->title(), QStringLiteral("Opened as"));
    }

    // Deleted elsewhere (another tab's screen, the gallery's bulk delete): the screen closes, once,
    // instead of keeping an empty frame whose actions do nothing. Another creation's deletion
    // leaves it open.
    void deletedElsewhereCloses()
    {
        const Creation other = m_gallery->add(pngBytes(20, 20), QStringLiteral("Other"));
        const Creation c = m_gallery->add(pngBytes(20, 20), QStringLiteral("Gone"));
        auto model = open(c);
        // Two screens on one creation: the deletion through the second must reach the first by way
        // of the store.
        auto again = open(c);
        QSignalSpy dismiss(model.get(), &ResultModel::dismissRequested);
        QSignalSpy dismissAgain(again.get(), &ResultModel::dismissRequested);
        m_gallery->deleteCreation(other);
        QCOMPARE(dismiss.count(), 0);
        again->deleteCurrent();
        QCOMPARE(dismissAgain.count(), 1);
        QCOMPARE(dismiss.count(), 1);
        // The creation is still missing when the store changes again, and that must not ask for a
        // second dismissal.
        m_gallery->add(pngBytes(20, 20), QStringLiteral("Later"));
        QCOMPARE(dismiss.count(), 1);
        QCOMPARE(model->title(), QStringLiteral("Gone"));
    }

    // A creation that was never filed (the store refused it) is not taken for a deleted one.
    void neverFiledStaysOpen()
    {
        Creation loose;
        // A valid id that the store has never held. The add() below makes the store change, and
        // the model must not read the missing id as a deletion.
        loose.id = QUuid::createUuid();
        loose.title = QStringLiteral("Loose");
        auto model = open(loose);
        QSignalSpy dismiss(model.get(), &ResultModel::dismissRequested);
        m_gallery->add(pngBytes(20, 20), QStringLiteral("Other"));
        QCOMPARE(dismiss.count(), 0);
    }

    void deleteRemovesAndCloses()
    {
        const Creation keep = m_gallery->add(pngBytes(20, 20), QStringLiteral("Keep"));
        const Creation c = m_gallery->add(pngBytes(20, 20), QStringLiteral("Delete me"));
        auto model = open(c);
        QSignalSpy dismiss(model.get(), &ResultModel::dismissRequested);
        model->deleteCurrent();
        QCOMPARE(dismiss.count(), 1);
        QCOMPARE(m_gallery->creations().size(), 1);
        QCOMPARE(m_gallery->creations().first().id, keep.id);
        // The test's own copy of the creation still gives the path after the store has dropped the
        // entry.
        QVERIFY(!QFile::exists(m_gallery->filePath(c)));
    }

    void shareItemsAreThePictureFile()
    {
        const Creation c = m_gallery->add(pngBytes(20, 20), QStringLiteral("Share"));
        auto model = open(c);
        QCOMPARE(model->shareItems(), QVariantList{QUrl::fromLocalFile(m_gallery->filePath(c))});
    }

    void save_data()
    {
        using A = platform::PhotoLibrary::Authorization;
        // The enum travels as an int and is cast back in save().
        QTest::addColumn<int>("authorization");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("added");

        QTest::newRow("authorised") << int(A::Authorized) << false << ResultModel::savedText() << true;
        QTest::newRow("limited still saves") << int(A::Limited) << false << ResultModel::savedText() << true;
        QTest::newRow("denied") << int(A::Denied) << false << ResultModel::accessDeniedText() << false;
        QTest::newRow("restricted") << int(A::Restricted) << false << ResultModel::accessDeniedText() << false;
        // No answer counts as a refusal, and save() checks that the user is not asked a second
        // time.
        QTest::newRow("not determined after asking") << int(A::NotDetermined) << false << ResultModel::accessDeniedText() << false;
        QTest::newRow("write failed") << int(A::Authorized) << true << ResultModel::saveFailedText() << false;
    }

    // The library answers on its own threads; the message is set on the main thread.
    void save()
    {
        QFETCH(int, authorization);
        QFETCH(bool, failing);
        QFETCH(QString, message);
        QFETCH(bool, added);
        platform::TestPhotoLibrary library;
        library.setAuthorization(platform::PhotoLibrary::Authorization(authorization));
        library.setFailing(failing);
        // Set up completely before it is shared, so that save() meets the row's answers.
        platform::PhotoLibrary::setShared(&library);

        const QByteArray bytes = pngBytes(30, 30);
        const Creation c = m_gallery->add(bytes, QStringLiteral("Save me"));
        auto model = open(c);
        QSignalSpy finished(model.get(), &ResultModel::saveFinished);
        model->save();
        QVERIFY(!model->saveMessage()); // nothing before the answers are in
        QTRY_COMPARE(finished.count(), 1);
        // With value_or a missing message fails the comparison; reading an empty optional directly
        // would be undefined.
        QCOMPARE(model->saveMessage().value_or(QString()), message);
        QCOMPARE(library.authorizationRequests(), 1);
        QCOMPARE(library.added().size(), added ? 1 : 0);
        if (added) {
            QFile file(m_gallery->filePath(c));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Compared byte for byte with the gallery's file, so the picture must be passed on
            // without being encoded again.
            QCOMPARE(library.added().first(), file.readAll());
        }
        model->clearSaveMessage();
        QVERIFY(!model->saveMessage());
    }

    // "Include the prompt in saved pictures": Save and Share copies keep the recipe only while
    // it is on (the default); the gallery's own file always keeps it.
    void recipeInCopies_data()
    {
        QTest::addColumn<QVariant>("setting"); // invalid: never set
        QTest::addColumn<bool>("kept");
        QTest::newRow("default") << QVariant() << true;
        QTest::newRow("on") << QVariant(true) << true;
        QTest::newRow("off") << QVariant(false) << false;
    }

    void recipeInCopies()
    {
        QFETCH(QVariant, setting);
        QFETCH(bool, kept);
        platform::Preferences::setStandardFile(m_dir->filePath(QStringLiteral("standard.ini")));
        // A failed check returns from the function at once, so the standard file is put back by a
        // guard and not by a last line.
        auto restore = qScopeGuard([] { platform::Preferences::setStandardFile({}); });
        // The default row leaves the key unwritten, which is how it tests the fallback instead of
        // a stored true.
        if (setting.isValid())
            platform::Preferences::standard().setValue(ResultModel::kIncludeRecipeKey, setting);
        platform::TestPhotoLibrary library;
        platform::PhotoLibrary::setShared(&library);

        gallery::Recipe recipe;
        recipe.title = QStringLiteral("Private");
        recipe.mode = QStringLiteral("text");
        recipe.prompt = QStringLiteral("my secret prompt");
        const Creation c = m_gallery->add(pngBytes(24, 16), QStringLiteral("Private"), recipe);
        // Makes sure the gallery's file holds a recipe at all; without it the "off" row would pass
        // with nothing to remove.
        QVERIFY(gallery::readRecipeFile(m_gallery->filePath(c)));
        auto model = open(c);

        QSignalSpy finished(model.get(), &ResultModel::saveFinished);
        model->save();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(library.added().size(), 1);
        QCOMPARE(gallery::readRecipe(library.added().first()).has_value(), kept);
        // Searches the raw bytes too, in case the prompt is left somewhere that readRecipe() does
        // not look.
        QCOMPARE(library.added().first().contains("my secret prompt"), kept);
        // Taking the recipe out must leave a picture that still decodes at its full 24 × 16.
        QCOMPARE(QImage::fromData(library.added().first()).size(), QSize(24, 16));

        const QVariantList items = model->shareItems();
        QCOMPARE(items.size(), 1);
        const QString shared = items.first().toUrl().toLocalFile();
        // With the setting on, the gallery's own file is shared; with it off, the path must be a
        // different one, so the gallery's file is not touched.
        QCOMPARE(shared == m_gallery->filePath(c), kept);
        QFile file(shared);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray sharedBytes = file.readAll();
        QCOMPARE(gallery::readRecipe(sharedBytes).has_value(), kept);
        QCOMPARE(QImage::fromData(sharedBytes).size(), QSize(24, 16));
        // The gallery keeps its recipe either way.
        QCOMPARE(gallery::readRecipeFile(m_gallery->filePath(c))->prompt, recipe.prompt);
    }

    // A picture file that cannot be read: save, share and enhance do nothing visible.
    void unreadablePictureDoesNothing()
    {
        platform::TestPhotoLibrary library;
        platform::PhotoLibrary::setShared(&library);
        // The store files these bytes as they are, so the entry and its file exist and only
        // decoding fails.
        const Creation c = m_gallery->add("these bytes are no picture", QStringLiteral("Broken"));
        auto model = open(c);
        QTRY_VERIFY(!model->pictureLoading());
        // A QVariant holding nullptr reaches QML as null, so QML can test for a missing picture.
        QCOMPARE(model->pictureForQml().metaType().id(), int(QMetaType::Nullptr));
        model->save();
        model->enhance();
        // No signal is expected, so there is nothing to wait for. The 50 ms run the event loop and
        // let a stray answer arrive before the counts are read.
        QTest::qWait(50);
        QCOMPARE(library.authorizationRequests(), 0);
        QVERIFY(!model->saveMessage());
        QVERIFY(model->shareItems().isEmpty());
    }

    // The rule behind the screen's contents: the gallery's entry with the same id wins, and
    // without one the creation it was opened with stays. The match stands second in the list, so
    // taking the first entry would fail.
    void currentRule()
    {
        Creation a;
        a.id = QUuid::createUuid();
        a.title = QStringLiteral("old");
        Creation newer = a;
        newer.isFavorite = true;
        Creation other;
        other.id = QUuid::createUuid();
        QCOMPARE(ResultModel::current(a, {other, newer}), newer);
        QCOMPARE(ResultModel::current(a, {other}), a);
    }
};

LUMORA_TEST_MAIN(ResultModelTest)
#include "tst_result_model.moc"
