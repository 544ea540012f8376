// The rules of the creation screens: readiness and button titles of the template detail screen,
// the full prompt and readiness of the create screen, and the request each of them sends.
#include "TestMain.h"

#include "CatalogStore.h"
#include "CreateModel.h"
#include "GenerationRequest.h"
#include "TemplateDetailModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds a template with exactly `inputs` photo labels, "Photo 1" upwards. An unset `textDefault`
// or `options` stays std::nullopt, which the tests below tell apart from an empty string or an
// empty list.
Template makeTemplate(const QString &id, const QString &prompt, int inputs, std::optional<QString> textDefault = {},
                      std::optional<QStringList> options = {})
{
    Template t;
    t.id = id;
    t.title = QStringLiteral("Title of ") + id;
    t.prompt = prompt;
    // A default-constructed Template may already carry labels. Clearing them first makes the label
    // count equal to `inputs`, also for 0.
    t.inputs.clear();
    for (int i = 0; i < inputs; ++i)
        t.inputs.append(QStringLiteral("Photo %1").arg(i + 1));
    t.textDefault = std::move(textDefault);
    t.options = std::move(options);
    return t;
}

// A one-colour picture. The tests recognise a picture by its size, so those that check where a
// photo ended up give each one different dimensions. A default-constructed QImage, which is null,
// means an empty slot.
QImage solid(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The style texts are written out here instead of being read from CreateModel, so a changed
// wording in the app fails the prompt tests until it is changed here as well. The Fantasy text
// appears only inside its row of createRequest_data.
const QString kStyle3D = QStringLiteral("3D animated movie style render, soft global illumination");
const QString kStylePhoto = QStringLiteral("ultra realistic photograph, natural light, 35mm, high detail");
const QString kStyleWatercolor = QStringLiteral("delicate watercolor painting, soft washes, paper texture");
const QString kStyleAnime = QStringLiteral("anime illustration, crisp line art, vibrant cel shading");

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data exists. The rules are checked through the static functions of TemplateDetailModel and
// CreateModel and, where state matters, through a model object. Each test builds its own models
// and catalog, so the order of the tests does not matter.
class CreationRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // --- Template detail ---

    void templateReadinessAndTitle_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("hasDefault");
        QTest::addColumn<int>("inputs");
        // One flag per photo slot, so the list is as long as `inputs`; false stands for a slot
        // without a picture.
        QTest::addColumn<QList<bool>>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("canCreate");
        // The title names the first thing that is still needed: photos before the description, and
        // "Create" once nothing is. It therefore reads "Create" in exactly the rows where
        // canCreate is true.
        QTest::addColumn<QString>("title");

        const QString plain = QStringLiteral("a portrait in neon light");
        const QString marked = QStringLiteral("a card that says {text}");
        // Singular or plural follows the number of slots, not the number still empty: here just
        // one photo is needed, yet with two inputs the title says "photos".
        QTest::newRow("two inputs, one empty") << plain << false << 2 << QList<bool>{true, false} << "" << false << "Add photos";
        QTest::newRow("three inputs, none set") << plain << false << 3 << QList<bool>{false, false, false} << "" << false << "Add photos";
        QTest::newRow("one input, empty") << plain << false << 1 << QList<bool>{false} << "" << false << "Add a photo";
        // Photo and text are both needed here, and the photo is asked for first.
        QTest::newRow("photo missing and text missing") << marked << false << 1 << QList<bool>{false} << "" << false << "Add a photo";
        QTest::newRow("photo set, no marker") << plain << false << 1 << QList<bool>{true} << "" << true << "Create";
        QTest::newRow("marker without default, empty text") << marked << false << 1 << QList<bool>{true} << "" << false << "Add a description";
        // Spaces and tabs do not count as a description, but a line break does: "   " and " \t\t "
        // leave the button blocked, while "\n" enables it. Trimming line breaks as well would
        // break the row for "\n".
        QTest::newRow("spaces only") << marked << false << 1 << QList<bool>{true} << "   " << false << "Add a description";
        QTest::newRow("spaces and tabs") << marked << false << 1 << QList<bool>{true} << " \t\t " << false << "Add a description";
        QTest::newRow("line break only counts as text") << marked << false << 1 << QList<bool>{true} << "\n" << true << "Create";
        QTest::newRow("typed text") << marked << false << 2 << QList<bool>{true, true} << " Happy birthday " << true << "Create";
        // A default makes the text optional, so an empty field no longer blocks the button.
        QTest::newRow("marker with default, empty text") << marked << true << 1 << QList<bool>{true} << "" << true << "Create";
        // The marker is matched with its case: "{TEXT}" is ordinary prompt text, so no description
        // is asked for.
        QTest::newRow("marker in other case is no marker") << QStringLiteral("says {TEXT}") << false << 1 << QList<bool>{true} << "" << true << "Create";
        // With no slots the photo condition is met by an empty list, and the text rule alone
        // decides.
        QTest::newRow("no inputs, text missing") << marked << false << 0 << QList<bool>{} << "" << false << "Add a description";
        QTest::newRow("no inputs, no text needed") << plain << false << 0 << QList<bool>{} << "" << true << "Create";
    }

    void templateReadinessAndTitle()
    {
        QFETCH(QString, prompt);
        QFETCH(bool, hasDefault);
        QFETCH(int, inputs);
        QFETCH(QList<bool>, present);
        QFETCH(QString, text);
        QFETCH(bool, canCreate);
        QFETCH(QString, title);

        // Without a default the template gets std::nullopt, not an empty string, because having a
        // default at all is what makes the text optional.
        const Template t = makeTemplate(QStringLiteral("t"), prompt, inputs,
                                        hasDefault ? std::optional<QString>(QStringLiteral("Merry")) : std::nullopt);
        // The static functions take the template, the slot flags and the text as arguments. The
        // model further down must reach the same answers from its own state, so the screen and the
        // rule cannot drift apart.
        QCOMPARE(TemplateDetailModel::inputsComplete(t, present, text), canCreate);
        QCOMPARE(TemplateDetailModel::buttonTitleFor(t, present, text), title);

        // The same through the screen's state.
        TemplateDetailModel model;
        // The template goes in first because it decides how many slots there are for setPhoto to
        // fill.
        model.setInitial(t);
        for (int i = 0; i < present.size(); ++i)
            model.setPhoto(i, present[i] ? solid(8, 8, Qt::red) : QImage());
        model.setText(text);
        QCOMPARE(model.canCreate(), canCreate);
        QCOMPARE(model.buttonTitle(), title);
    }

    void textField_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("hasDefault");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("header");

        // "Describe it" is the header for a text that must be given, so it needs the marker and no
        // default. The other combinations get the optional wording, even where the field is
        // hidden.
        QTest::newRow("marker, no default") << "say {text}" << false << true << "Describe it";
        QTest::newRow("marker and default") << "say {text}" << true << true << "Customize (optional)";
        QTest::newRow("no marker, even with a placeholder") << "say hello" << false << false << "Customize (optional)";
        // Without its closing brace the marker is not recognised, and the field stays hidden.
        QTest::newRow("broken marker") << "say {text" << false << false << "Customize (optional)";
    }

    void textField()
    {
        QFETCH(QString, prompt);
        QFETCH(bool, hasDefault);
        QFETCH(bool, shown);
        QFETCH(QString, header);
        Template t = makeTemplate(QStringLiteral("t"), prompt, 1, hasDefault ? std::optional<QString>(QStringLiteral("x")) : std::nullopt);
        // The placeholder is set in each row, including those without a marker, to show that it
        // does not make the field appear; only the marker does.
        t.textPlaceholder = QStringLiteral("Write something");
        TemplateDetailModel model;
        model.setInitial(t);
        QCOMPARE(model.showsTextField(), shown);
        QCOMPARE(model.textHeader(), header);
        QCOMPARE(model.textPlaceholder(), QStringLiteral("Write something"));
        // The default never shows in the field.
        QCOMPARE(model.text(), QString());
    }

    void startValues()
    {
        TemplateDetailModel model;
        // The first entry of the option list is selected from the start, so "Retro" is chosen
        // without a tap.
        model.setInitial(makeTemplate(QStringLiteral("a"), QString(), 3, {}, QStringList{"Retro", "Modern"}));
        QCOMPARE(model.slotCount(), 3);
        QCOMPARE(model.option(), QStringLiteral("Retro"));
        // An empty slot may reach QML as a null variant or as one holding nullptr; the test
        // accepts either.
        QVERIFY(model.photosForQml().at(0).isNull() || model.photosForQml().at(0).metaType().id() == QMetaType::Nullptr);

        // The same model is opened again with another template. "Retro" from the first one must
        // not survive, and an empty list leaves the option empty.
        model.setInitial(makeTemplate(QStringLiteral("b"), QString(), 1, {}, QStringList{}));
        QCOMPARE(model.option(), QString());
        // What hasOptions() says for an empty list is left open, as long as there is nothing to
        // choose from. With no list at all, as in the next template, it must be false.
        QVERIFY(!model.hasOptions() || model.options().isEmpty());
        model.setInitial(makeTemplate(QStringLiteral("c"), QString(), 1));
        QCOMPARE(model.option(), QString());
        QVERIFY(!model.hasOptions());
    }

    // A refresh updates texts and options, but never the number of slots under the user's hands.
    void currentTemplateFollowsTheCatalog()
    {
        const Template initial = makeTemplate(QStringLiteral("duo"), QStringLiteral("old prompt"), 2);
        CatalogStore catalog(QList<Template>{initial}, nullptr);
        TemplateDetailModel model;
        model.setCatalog(&catalog);
        model.setInitial(initial);
        // The photo is set before the catalog changes so that the test can see it survive the
        // refreshes.
        model.setPhoto(0, solid(8, 8, Qt::blue));
        // The spy starts after setInitial, so it counts only the signals caused by catalog
        // changes.
        QSignalSpy templateChanged(&model, &TemplateDetailModel::templateChanged);

        // Same id and the same two inputs, so the model takes over the catalog's version. The new
        // prompt brings a marker without a default, which turns needsText() on.
        Template renamed = initial;
        renamed.title = QStringLiteral("New title");
        renamed.prompt = QStringLiteral("new prompt {text}");
        catalog.applyTemplates(QList<Template>{renamed});
        QCOMPARE(model.title(), QStringLiteral("New title"));
        QVERIFY(model.needsText());
        // Title and prompt changed together, yet one refresh gives one signal.
        QCOMPARE(templateChanged.count(), 1);

        // Two slots are on screen and the catalog now lists three inputs. The model then uses the
        // template it was opened with as a whole, so the title goes back too instead of mixing old
        // slots with new texts.
        Template threeInputs = renamed;
        threeInputs.title = QStringLiteral("Three now");
        threeInputs.inputs.append(QStringLiteral("Third"));
        catalog.applyTemplates(QList<Template>{threeInputs});
        QCOMPARE(model.title(), QStringLiteral("Title of duo")); // back to the one it was opened with
        QCOMPARE(model.slotCount(), 2);
        QVERIFY(!model.photos().at(0).isNull()); // the chosen photo stays

        // An empty catalog no longer has the id. The opening template stays in use, with its title
        // and slot labels.
        catalog.applyTemplates(QList<Template>{});
        QCOMPARE(model.title(), QStringLiteral("Title of duo"));
        QCOMPARE(model.slotLabels(), initial.inputs);
    }

    void templateRequest_data()
    {
        QTest::addColumn<std::optional<QStringList>>("options");
        QTest::addColumn<QString>("chosen"); // empty: keep the start option
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hasDefault");
        QTest::addColumn<QString>("sentOption");
        QTest::addColumn<QString>("sentText");

        // The prompt used by this test contains the marker, and here there is neither text nor
        // default. A request is still built: buildRequest does not refuse an empty text, that rule
        // belongs to inputsComplete.
        QTest::newRow("no options: empty option") << std::optional<QStringList>() << "" << "" << false << "" << "";
        // An empty option list is sent just like no list: the option is an empty string.
        QTest::newRow("empty option list") << std::optional<QStringList>(QStringList{}) << "" << "" << false << "" << "";
        QTest::newRow("first option by default") << std::optional<QStringList>(QStringList{"Retro", "Modern"}) << "" << "" << false << "Retro" << "";
        QTest::newRow("chosen option") << std::optional<QStringList>(QStringList{"Retro", "Modern"}) << "Modern" << "" << false << "Modern" << "";
        // The text goes out untrimmed, with its leading spaces and final line break. Ignoring
        // spaces matters only for deciding whether the button is enabled.
        QTest::newRow("text exactly as typed") << std::optional<QStringList>() << "" << "  Happy birthday, Sam!\n" << false << "" << "  Happy birthday, Sam!\n";
        // The template's default is "Cheers", but the empty text is sent as it is.
        QTest::newRow("empty text with a default") << std::optional<QStringList>() << "" << "" << true << "" << "";
    }

    void templateRequest()
    {
        QFETCH(std::optional<QStringList>, options);
        QFETCH(QString, chosen);
        QFETCH(QString, text);
        QFETCH(bool, hasDefault);
        QFETCH(QString, sentOption);
        QFETCH(QString, sentText);

        const Template t = makeTemplate(QStringLiteral("card"), QStringLiteral("a card with {text}"), 2,
                                        hasDefault ? std::optional<QString>(QStringLiteral("Cheers")) : std::nullopt, options);
        TemplateDetailModel model;
        model.setInitial(t);
        // The two photos have swapped dimensions, 30x20 and 20x30, so the size checks below would
        // notice if the slots changed places.
        model.setPhoto(0, solid(30, 20, Qt::red));
        model.setPhoto(1, solid(20, 30, Qt::green));
        // Rows with an empty `chosen` leave the option that setInitial selected, which is how
        // "Retro" gets into the request without setOption.
        if (!chosen.isEmpty())
            model.setOption(chosen);
        model.setText(text);

        const auto request = TemplateDetailModel::buildRequest(model.currentTemplate(), model.photos(), model.option(), model.text());
        QVERIFY(request);
        // as<>() gives a null pointer when the request holds another case, so the pointer is
        // checked before it is read.
        const auto *c = request->as<GenerationRequest::TemplateCase>();
        QVERIFY(c);
        QCOMPARE(c->tmpl.id, QStringLiteral("card"));
        QCOMPARE(c->photos.size(), 2);
        QCOMPARE(c->photos[0].size(), QSize(30, 20)); // slot order
        QCOMPARE(c->photos[1].size(), QSize(20, 30));
        // The option is present even for a template without options; it is then an empty string
        // and not std::nullopt.
        QVERIFY(c->option.has_value());
        QCOMPARE(*c->option, sentOption);
        QCOMPARE(c->text, sentText);

        // On the wire both keys are there even when empty, and the default is never sent.
        const QJsonObject payload = buildGeneratePayload(*request, QStringLiteral("DEVICE"), {"a", "b"});
        // The fallback "missing" tells an absent key from an empty value: without it, both would
        // read as "" and the rows that expect "" would pass even if the key were left out.
        QCOMPARE(payload.value("option").toString("missing"), sentOption);
        QCOMPARE(payload.value("text").toString("missing"), sentText);
        // A template request carries no prompt of its own under this key.
        QVERIFY(!payload.contains("prompt"));
    }

    void templateRequestNeedsEveryPhoto()
    {
        const Template t = makeTemplate(QStringLiteral("duo"), QString(), 2);
        // One null picture among two is enough for buildRequest to return nothing, so a
        // half-filled template cannot be sent.
        QVERIFY(!TemplateDetailModel::buildRequest(t, {solid(4, 4, Qt::red), QImage()}, QString(), QString()));
    }

    // --- Create screen ---

    void fullPrompt_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("expected");

        // The prompt is trimmed and the style text is added after ", ". Here "  a cat on a roof  "
        // becomes "a cat on a roof, delicate watercolor painting, …".
        QTest::newRow("trimmed prompt and style") << "  a cat on a roof  " << "Watercolor" << "a cat on a roof, " + kStyleWatercolor;
        QTest::newRow("style None") << "a cat on a roof" << "None" << "a cat on a roof";
        // With nothing before it, the style text stands alone, without a leading comma.
        QTest::newRow("style alone") << "" << "Anime" << kStyleAnime;
        QTest::newRow("both empty") << "" << "None" << "";
        // Line breaks are trimmed here along with spaces and tabs, unlike in the readiness check
        // for text to image, where a line break counts as content.
        QTest::newRow("line breaks and tabs trimmed") << "\n\t a fox \n" << "3D" << "a fox, " + kStyle3D;
        QTest::newRow("line breaks only, None") << "\n\n" << "None" << "";
        // The prompt is empty after trimming, so the result is the same as for a style alone.
        QTest::newRow("line breaks only, Photo") << "\n" << "Photo" << kStylePhoto;
        QTest::newRow("inner line break kept") << "a\nb" << "None" << "a\nb";
        // A style name that is not in the list is treated like "None"; it is neither an error nor
        // added to the prompt.
        QTest::newRow("unknown style appends nothing") << "a fox" << "Sepia" << "a fox";
    }

    void fullPrompt()
    {
        QFETCH(QString, prompt);
        QFETCH(QString, style);
        QFETCH(QString, expected);
        QCOMPARE(CreateModel::fullPrompt(prompt, style), expected);
    }

    void createReadiness_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("photo");
        QTest::addColumn<bool>("target");
        QTest::addColumn<bool>("face");
        QTest::addColumn<bool>("expected");

        // In text mode the typed prompt alone decides; a style cannot replace it.
        QTest::newRow("text: empty prompt with a style") << int(CreateModel::Text) << "" << "Anime" << false << false << false << false;
        QTest::newRow("text: spaces only") << int(CreateModel::Text) << "   \t" << "None" << false << false << false << false;
        // Spaces and tabs are ignored but line breaks are not, so "\n\n" is ready although its
        // full prompt is empty. createRequest_data has the matching request.
        QTest::newRow("text: line breaks only") << int(CreateModel::Text) << "\n\n" << "None" << false << false << false << true;
        QTest::newRow("text: a fox") << int(CreateModel::Text) << "a fox" << "None" << false << false << false << true;
        // Restyle needs a photo and a full prompt that is not empty. A style alone provides the
        // prompt, so the typed text may be empty.
        QTest::newRow("restyle: photo and style alone") << int(CreateModel::Restyle) << "" << "Photo" << true << false << false << true;
        QTest::newRow("restyle: photo, nothing to say") << int(CreateModel::Restyle) << "" << "None" << true << false << false << false;
        // The same line break that suffices in text mode does not here, because the full prompt
        // for "\n" and "None" is empty.
        QTest::newRow("restyle: photo, line breaks, None") << int(CreateModel::Restyle) << "\n" << "None" << true << false << false << false;
        QTest::newRow("restyle: prompt without photo") << int(CreateModel::Restyle) << "gold" << "Photo" << false << false << false << false;
        // Face swap looks at its own two pictures only. In the last row a prompt and a restyle
        // photo are set as well, and they do not make up for the target.
        QTest::newRow("face swap: both") << int(CreateModel::FaceSwap) << "" << "None" << false << true << true << true;
        QTest::newRow("face swap: target only") << int(CreateModel::FaceSwap) << "" << "None" << false << true << false << false;
        QTest::newRow("face swap: face only") << int(CreateModel::FaceSwap) << "a fox" << "None" << true << false << true << false;
    }

    void createReadiness()
    {
        QFETCH(int, mode);
        QFETCH(QString, prompt);
        QFETCH(QString, style);
        QFETCH(bool, photo);
        QFETCH(bool, target);
        QFETCH(bool, face);
        QFETCH(bool, expected);
        // Pictures that a row does not ask for stay null, which inputsComplete reads as not
        // chosen.
        CreateModel::Inputs in;
        in.mode = CreateModel::Mode(mode);
        in.prompt = prompt;
        in.style = style;
        if (photo)
            in.photo = solid(4, 4, Qt::red);
        if (target)
            in.target = solid(4, 4, Qt::green);
        if (face)
            in.face = solid(4, 4, Qt::blue);
        QCOMPARE(CreateModel::inputsComplete(in), expected);
    }

    void createRequest_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sentPrompt");
        QTest::addColumn<QString>("sentRatio");

        const int textKind = int(GenerationRequest::Kind::TextToImage);
        const int restyleKind = int(GenerationRequest::Kind::Restyle);
        QTest::newRow("text: a fox in 3D") << int(CreateModel::Text) << "a fox" << "3D" << "1:1" << textKind << "a fox, " + kStyle3D << "1:1";
        QTest::newRow("text: another ratio") << int(CreateModel::Text) << " a fox " << "None" << "9:16" << textKind << "a fox" << "9:16";
        // A request is built even though the prompt it sends is empty.
        QTest::newRow("text: line breaks only, None") << int(CreateModel::Text) << "\n" << "None" << "1:1" << textKind << "" << "1:1";
        QTest::newRow("text: line breaks only, Anime") << int(CreateModel::Text) << "\n\n" << "Anime" << "4:3" << textKind << kStyleAnime << "4:3";
        // Restyle sends no aspect ratio, even though one is set in the inputs.
        QTest::newRow("restyle: style alone") << int(CreateModel::Restyle) << "" << "Photo" << "1:1" << restyleKind << kStylePhoto << "";
        QTest::newRow("restyle: prompt and style") << int(CreateModel::Restyle) << "gold armour " << "Fantasy" << "16:9" << restyleKind
                                                  << "gold armour, epic fantasy concept art, dramatic lighting, highly detailed" << "";
    }

    void createRequest()
    {
        QFETCH(int, mode);
        QFETCH(QString, prompt);
        QFETCH(QString, style);
        QFETCH(QString, ratio);
        QFETCH(int, kind);
        QFETCH(QString, sentPrompt);
        QFETCH(QString, sentRatio);
        CreateModel::Inputs in;
        in.mode = CreateModel::Mode(mode);
        in.prompt = prompt;
        in.style = style;
        in.ratio = ratio;
        // Set for the text rows too, where the kind check shows that a photo lying in the inputs
        // does not turn the request into a restyle.
        in.photo = solid(40, 30, Qt::red);
        const auto request = CreateModel::buildRequest(in);
        QVERIFY(request);
        QCOMPARE(int(request->kind()), kind);
        // One byte array for each picture the request reports. Their content does not matter, as
        // only the prompt and the ratio are compared.
        const QJsonObject payload = buildGeneratePayload(*request, QStringLiteral("DEVICE"),
                                                         QList<QByteArray>(request->pictures().size(), "x"));
        QCOMPARE(payload.value("prompt").toString(), sentPrompt);
        // For restyle the expected value is "", which an absent key and an empty one both satisfy.
        QCOMPARE(payload.value("aspectRatio").toString(), sentRatio);
        if (const auto *r = request->as<GenerationRequest::RestyleCase>())
            QCOMPARE(r->photo.size(), QSize(40, 30));
    }

    void faceSwapRequestSendsTargetFirst()
    {
        CreateModel::Inputs in;
        in.mode = CreateModel::FaceSwap;
        // The target is wide and the face is tall, so mixing up the two roles would show in the
        // sizes.
        in.target = solid(30, 10, Qt::red);
        in.face = solid(10, 30, Qt::blue);
        const auto request = CreateModel::buildRequest(in);
        QVERIFY(request);
        const auto *c = request->as<GenerationRequest::FaceSwapCase>();
        QVERIFY(c);
        QCOMPARE(c->target.size(), QSize(30, 10));
        QCOMPARE(c->face.size(), QSize(10, 30));

        // Each mode insists on its own pictures: without a face there is no request, and after the
        // change to restyle the target that is still set does not serve as the photo.
        in.face = QImage();
        QVERIFY(!CreateModel::buildRequest(in));
        in.mode = CreateModel::Restyle;
        QVERIFY(!CreateModel::buildRequest(in)); // no photo for restyle
    }

    // Face swap is offered only while the switch is on; switched off while selected, the screen
    // falls back to text to image and keeps the face swap photos for when it returns.
    void faceSwapSwitch()
    {
        CatalogStore catalog(QList<Template>{}, nullptr);
        CreateModel model;
        model.setCatalog(&catalog);
        // With no config applied yet, face swap is offered. The list also fixes the order of the
        // modes.
        QCOMPARE(model.offeredModesForQml(), (QVariantList{int(CreateModel::Text), int(CreateModel::Restyle), int(CreateModel::FaceSwap)}));

        model.setMode(CreateModel::FaceSwap);
        model.setTargetFromQml(QVariant::fromValue(solid(4, 4, Qt::red)));
        model.setFaceFromQml(QVariant::fromValue(solid(4, 4, Qt::blue)));
        model.setPrompt(QStringLiteral("kept"));
        QVERIFY(model.canCreate());

        AppConfig off;
        off.faceSwapEnabled = false;
        // The model reacts within this call: the checks that follow do not wait for the event
        // loop.
        catalog.applyConfig(off);
        QCOMPARE(model.mode(), CreateModel::Text);
        QCOMPARE(model.offeredModesForQml(), (QVariantList{int(CreateModel::Text), int(CreateModel::Restyle)}));
        QVERIFY(!model.inputs().target.isNull());
        QVERIFY(!model.inputs().face.isNull());

        AppConfig on;
        on.faceSwapEnabled = true;
        catalog.applyConfig(on);
        // Switching the feature on again only offers the mode. The user stays on text to image
        // until face swap is selected again.
        QCOMPARE(model.mode(), CreateModel::Text);
        QCOMPARE(model.offeredModesForQml().size(), 3);
        model.setMode(CreateModel::FaceSwap);
        QVERIFY(model.canCreate()); // the photos came back with the mode
        QCOMPARE(model.prompt(), QStringLiteral("kept"));
    }

    // A screen that first sees the switch off while face swap is selected falls back at once.
    void faceSwapOffAtFirstAppearance()
    {
        CatalogStore catalog(QList<Template>{}, nullptr);
        AppConfig off;
        off.faceSwapEnabled = false;
        catalog.applyConfig(off);
        CreateModel model;
        // The mode is set before the catalog is attached and the config does not change
        // afterwards, so the fallback has to come from setCatalog itself and not from a change
        // signal.
        model.setMode(CreateModel::FaceSwap);
        model.setCatalog(&catalog);
        QCOMPARE(model.mode(), CreateModel::Text);
    }

    void modesShareTheirInputs()
    {
        // Prompt and style belong to the model and not to a mode, so what is entered under restyle
        // is still there in text mode. Only the placeholder changes with the mode.
        CreateModel model;
        model.setMode(CreateModel::Restyle);
        model.setPrompt(QStringLiteral("a fox"));
        model.setStyle(QStringLiteral("Anime"));
        model.setMode(CreateModel::Text);
        QCOMPARE(model.prompt(), QStringLiteral("a fox"));
        QCOMPARE(model.style(), QStringLiteral("Anime"));
        QCOMPARE(model.ratio(), QStringLiteral("1:1"));
        QCOMPARE(model.promptPlaceholder(), QStringLiteral("Describe what you want to see…"));
        model.setMode(CreateModel::Restyle);
        QCOMPARE(model.promptPlaceholder(), QStringLiteral("Describe the new look…"));
    }
};

LUMORA_TEST_MAIN(CreationRulesTest)
#include "tst_creation_rules.moc"
