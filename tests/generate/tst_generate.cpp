// The "generate" function called directly: every mode with the local pipelines, every error answer,
// quota and refund, and hostile payloads.
#include "GenerateFunction.h"
#include "GenerateTestSupport.h"
#include "ImageInput.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <opencv2/imgproc.hpp>
#include <stdexcept>

using namespace gentest;
using protocol::CallableError;
using protocol::StatusCode;

// Lets a QVariant hold the enum, which is how addColumn<StatusCode> and QFETCH carry it from a
// data row to its test. The macro specialises a Qt template, so it has to stand at global scope,
// outside the namespace below and ahead of the first use.
Q_DECLARE_METATYPE(StatusCode)

namespace {

// The caller in nearly all tests. Quota is counted per uid, so assertions read env.used[kUid];
// "user-2" appears once, to show that a second caller's count is separate.
const QString kUid = QStringLiteral("user-1");

// Catches the job the function hands over, answering with a fixed picture or error.
struct RecordingProvider : generate::Provider {
    // Jobs in call order, stored as copies so a test can inspect them after the call has returned.
    std::vector<generate::Job> jobs;
    // When set, run() answers with this instead of the picture; a throwing provider never gets as
    // far as reading it.
    std::optional<generate::ProviderError> error;
    // Makes run() leave by an exception, standing for a fault the pipeline did not turn into a
    // ProviderError.
    bool throwing = false;
    generate::ProviderResult run(const generate::Job &job) override
    {
        // Recorded before any failure is played out, so a call that throws or answers with an
        // error still leaves its job here.
        jobs.push_back(job);
        if (throwing)
            throw std::runtime_error("pipeline exploded");
        // Checked after the throw: with both fields set, the exception wins.
        if (error)
            return *error;
        // Tests using this provider look at the status, the counters and the job, not at the
        // output picture, so a tiny one is enough.
        return generate::ProviderImage{encode(cv::Mat(8, 8, CV_8UC3, cv::Scalar(1, 2, 3)))};
    }
};

// Derives a payload with one key changed. The object is taken by value, so a shared base payload
// such as restyle stays intact for the following rows.
QJsonObject with(QJsonObject o, const QString &key, const QJsonValue &value)
{
    // Undefined means "key absent", while Null is stored as a real JSON null. A row can therefore
    // tell the two apart: with(restyle, "mode", Undefined) has no mode at all, but with(restyle,
    // "prompt", Null) has a prompt that is not a string.
    if (value.isUndefined())
        o.remove(key);
    else
        o.insert(key, value);
    return o;
}

} // namespace

// Qt Test runs initTestCase once, then for each test slot its _data function followed by the slot
// once per row. The members below are filled in that first step and only read afterwards, so rows
// may share them. State that changes (templates, quota, log records) lives in a TestEnvironment
// created inside the test body, so the counters of one row cannot leak into the next. Most tests
// go through handleGenerate; those that care about the provider pass their own to
// handleGenerateWith.
class TestGenerate : public QObject {
    Q_OBJECT

    QString m_coffee, m_cat, m_portrait, m_portraitMirrored, m_bigPhoto, m_coffeeJpeg;
    // The same picture as m_coffee before Base64. Rows that cut or patch the file need the raw
    // bytes, since offsets in the Base64 text do not match offsets in the JPEG.
    QByteArray m_coffeeBytes;

    // Fills one environment with a template for each case the tables refer to by id. The id is
    // both the map key and the document's name, so the two must be kept the same. Changing a
    // prompt, ratio or option here also changes the expectations in modes_data, errors_data and
    // jobHandedToProvider_data.
    void installTemplates(TestEnvironment &env)
    {
        using namespace gentest;
        // The textDefault replaces {text} when the caller's text is empty or blank, so this
        // template works without any text, unlike "needs-text".
        env.templates[QStringLiteral("watercolour")] = templateDoc(QStringLiteral("watercolour"), {
            {QStringLiteral("category"), text(QStringLiteral("Art"))},
            {QStringLiteral("prompt"), text(QStringLiteral("Paint {text} as a delicate watercolor"))},
            {QStringLiteral("textDefault"), text(QStringLiteral("this photo"))},
        });
        // The prompt has no {text} and there are no options, so a text or option sent along is
        // expected to have no effect. It names no inputs either, and the rows using it send one
        // photo.
        env.templates[QStringLiteral("square")] = templateDoc(QStringLiteral("square"), {
            {QStringLiteral("prompt"), text(QStringLiteral("vintage film look"))},
            {QStringLiteral("aspectRatio"), text(QStringLiteral("1:1"))},
        });
        // Two entries in inputs mean the request must bring exactly two images. The options are
        // the full list of accepted values; the chosen one is appended to the prompt after a
        // comma.
        env.templates[QStringLiteral("duo")] = templateDoc(QStringLiteral("duo"), {
            {QStringLiteral("prompt"), text(QStringLiteral("The two of us as an oil painting"))},
            {QStringLiteral("inputs"), textList({QStringLiteral("You"), QStringLiteral("Your friend")})},
            {QStringLiteral("options"), textList({QStringLiteral("Gold frame"), QStringLiteral("No frame")})},
        });
        // The kind field turns the job from a restyle into an upscale, so the output doubles in
        // size as in upscale mode.
        env.templates[QStringLiteral("restore")] = templateDoc(QStringLiteral("restore"), {
            {QStringLiteral("prompt"), text(QStringLiteral("Restore this old photo"))},
            {QStringLiteral("kind"), text(QStringLiteral("upscale"))},
        });
        // The empty inputs list is deliberate and differs from leaving inputs out: it means no
        // photo at all, which makes the job text to image. Templates without the field, such as
        // "square", take one photo.
        env.templates[QStringLiteral("poster")] = templateDoc(QStringLiteral("poster"), {
            {QStringLiteral("prompt"), text(QStringLiteral("A poster of {text}, cyberpunk neon city"))},
            {QStringLiteral("inputs"), textList({})},
            {QStringLiteral("aspectRatio"), text(QStringLiteral("9:16"))},
        });
        // Has {text} but no textDefault, so a request without a text cannot be completed and is
        // refused.
        env.templates[QStringLiteral("needs-text")] = templateDoc(QStringLiteral("needs-text"), {
            {QStringLiteral("prompt"), text(QStringLiteral("A sign that says {text}"))},
        });
        env.templates[QStringLiteral("switched-off")] = templateDoc(QStringLiteral("switched-off"), {
            {QStringLiteral("isActive"), boolean(false)},
        });
        // Timestamps are in microseconds, so 1000000 is one second: this template ended a second
        // before it was installed.
        env.templates[QStringLiteral("ended")] = templateDoc(QStringLiteral("ended"), {
            {QStringLiteral("endsAt"), timestamp(nowMicros() - 1000000)},
        });
        // One hour ahead, far enough that a slow run does not reach it. The LL suffix matters:
        // 3600 * 1000000 is 3,600,000,000, which does not fit a 32-bit int.
        env.templates[QStringLiteral("not-yet")] = templateDoc(QStringLiteral("not-yet"), {
            {QStringLiteral("startsAt"), timestamp(nowMicros() + 3600LL * 1000000)},
        });
        // Sets all three availability fields to values that allow use, so the row shows that a
        // template with a window is served while inside it, not merely when the fields are absent.
        env.templates[QStringLiteral("in-window")] = templateDoc(QStringLiteral("in-window"), {
            {QStringLiteral("isActive"), boolean(true)},
            {QStringLiteral("startsAt"), timestamp(nowMicros() - 1000000)},
            {QStringLiteral("endsAt"), timestamp(nowMicros() + 3600LL * 1000000)},
            {QStringLiteral("prompt"), text(QStringLiteral("pencil sketch"))},
        });
        // An integer where the other templates hold a list. A document that cannot be read is
        // expected to be answered like a missing one.
        env.templates[QStringLiteral("broken")] = templateDoc(QStringLiteral("broken"), {
            {QStringLiteral("inputs"), integer(2)},
        });
    }

    // Encodes a JPEG whose picture is spread over several scans, the form whose decoding cost
    // grows with the number of scans. The test pictures made by encode() have a baseline frame
    // header instead.
    static QByteArray progressive(const cv::Mat &image)
    {
        std::vector<uchar> buf;
        cv::imencode(".jpg", image, buf, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
        // This constructor copies the bytes, so the result outlives the local vector.
        return QByteArray(reinterpret_cast<const char *>(buf.data()), qsizetype(buf.size()));
    }

    // The last scan (its header and data) again and again before the end marker: each is decoded over
    // the whole picture once more.
    static QByteArray repeatLastScan(const QByteArray &jpeg, int times)
    {
        // FFDA starts a scan. Inside compressed scan data an FF byte is followed by 00 or a
        // restart marker, so the last match is the header of the last scan and not picture data.
        const qsizetype lastScan = jpeg.lastIndexOf(QByteArray::fromHex("FFDA"));
        // Takes everything from that header up to the two-byte end marker, so the input has to end
        // in FFD9 with nothing behind it. With a 1000-byte file and the last scan at 900, the
        // slice is 98 bytes.
        const QByteArray scan = jpeg.mid(lastScan, jpeg.size() - 2 - lastScan);
        // Drops the end marker, adds the copies and closes the file again. In the 1000-byte
        // example, 2000 copies give 998 + 196000 + 2 = 197000 bytes: a small upload that asks for
        // a great deal of decoding.
        return jpeg.left(jpeg.size() - 2) + scan.repeated(times) + QByteArray::fromHex("FFD9");
    }

private slots:
    // Builds the shared pictures once. This must happen here and not in a test body, because the
    // _data functions already put these strings into their rows.
    void initTestCase()
    {
        const cv::Mat coffee = fixture("coffee.png"), cat = fixture("chelsea.png"), portrait = fixture("astronaut.png");
        // Without an extension encode() writes JPEG, which the rows that search for JPEG markers
        // in these bytes rely on.
        m_coffeeBytes = encode(coffee);
        m_coffee = base64(m_coffeeBytes);
        m_coffeeJpeg = m_coffee;
        m_cat = jpegBase64(cat);
        // Kept as PNG so that the accepted requests cover both formats, and so the truncated PNG
        // cases have a source to cut.
        m_portrait = base64(encode(portrait, ".png"));
        cv::Mat mirrored;
        // Flip code 1 mirrors left to right. The result is a second picture that still shows a
        // face but differs from the first, as a face swap needs.
        cv::flip(portrait, mirrored, 1);
        m_portraitMirrored = jpegBase64(mirrored);
        cv::Mat big;
        // Keeps the 3:2 shape of the 600x400 original but exceeds the 1536 limit for restyling,
        // and passes 4096 once doubled, so one picture exercises both caps.
        cv::resize(coffee, big, cv::Size(3000, 2000), 0, 0, cv::INTER_CUBIC);
        m_bigPhoto = jpegBase64(big);
    }

    // Each row pairs a request with the exact picture size expected. The templateId column is what
    // the log record should hold: the template's id, or empty for the other modes.
    void modes_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("templateId");

        // A null ratio leaves the key out altogether, which is a different request from one with
        // an empty string.
        auto textPayload = [](const char *ratio) {
            QJsonObject p = payload(QStringLiteral("text"), {});
            p.insert(QStringLiteral("prompt"), QStringLiteral("a lighthouse by the sea, oil painting"));
            if (ratio)
                p.insert(QStringLiteral("aspectRatio"), QLatin1String(ratio));
            return p;
        };
        // The longer side is always 1536 in these five rows and the shorter follows from the
        // ratio: 3:4 gives 1536 * 3 / 4 = 1152, and 9:16 gives 1536 * 9 / 16 = 864.
        QTest::newRow("text 1:1") << textPayload("1:1") << QSize(1536, 1536) << QString();
        QTest::newRow("text 3:4") << textPayload("3:4") << QSize(1152, 1536) << QString();
        QTest::newRow("text 4:3") << textPayload("4:3") << QSize(1536, 1152) << QString();
        QTest::newRow("text 9:16") << textPayload("9:16") << QSize(864, 1536) << QString();
        QTest::newRow("text 16:9") << textPayload("16:9") << QSize(1536, 864) << QString();
        QTest::newRow("text without a ratio is square") << textPayload(nullptr) << QSize(1536, 1536) << QString();
        // An empty prompt is valid input for text mode: it still yields a picture and is charged
        // like any other.
        QJsonObject emptyPrompt = textPayload("1:1");
        emptyPrompt.insert(QStringLiteral("prompt"), QString());
        QTest::newRow("text with an empty prompt") << emptyPrompt << QSize(1536, 1536) << QString();

        // Both sides are below 1536, so the size is left alone; restyling is not expected to
        // enlarge.
        QTest::newRow("restyle keeps a small photo's size")
            << with(payload(QStringLiteral("restyle"), {m_coffee}), QStringLiteral("prompt"),
                    QStringLiteral("a cup, anime illustration, crisp line art"))
            << QSize(600, 400) << QString();
        // 3000x2000 is scaled by 1536 / 3000, which gives 1536x1024.
        QTest::newRow("restyle brings a large photo to 1536")
            << with(payload(QStringLiteral("restyle"), {m_bigPhoto}), QStringLiteral("prompt"), QStringLiteral("watercolor"))
            << QSize(1536, 1024) << QString();
        QTest::newRow("restyle without a prompt enhances") << payload(QStringLiteral("restyle"), {m_cat}) << QSize(451, 300) << QString();
        QTest::newRow("upscale doubles") << payload(QStringLiteral("upscale"), {m_coffee}) << QSize(1200, 800) << QString();
        // Doubling would give 6000x4000. The longer side is held at 4096 and the shorter follows:
        // 4096 * 2000 / 3000 = 2730.67, rounded to 2731.
        QTest::newRow("upscale stops at 4096") << payload(QStringLiteral("upscale"), {m_bigPhoto}) << QSize(4096, 2731) << QString();
        QTest::newRow("face swap") << payload(QStringLiteral("faceSwap"), {m_portrait, m_portraitMirrored}) << QSize(512, 512) << QString();

        // Passing Undefined for option leaves the key out, while an empty string sends it. Both
        // have to be accepted, so the rows below use both.
        auto tpl = [](const QString &id, const QStringList &images, const QString &text, const QJsonValue &option) {
            QJsonObject p = payload(QStringLiteral("template"), images);
            p.insert(QStringLiteral("templateId"), id);
            p.insert(QStringLiteral("text"), text);
            if (!option.isUndefined())
                p.insert(QStringLiteral("option"), option);
            return p;
        };
        QTest::newRow("template, default text") << tpl(QStringLiteral("watercolour"), {m_coffee}, QString(), QJsonValue(QString()))
                                                << QSize(600, 400) << QStringLiteral("watercolour");
        // The 600x400 photo is cut to the largest 1:1 picture it holds, so 400x400, and is not
        // stretched or enlarged.
        QTest::newRow("template crops to its ratio") << tpl(QStringLiteral("square"), {m_coffee}, QString(), QJsonValue::Undefined)
                                                     << QSize(400, 400) << QStringLiteral("square");
        // One picture comes back for the two photos, wider than either, with its longer side at
        // 1536.
        QTest::newRow("template of two photos") << tpl(QStringLiteral("duo"), {m_cat, m_coffee}, QString(), QStringLiteral("Gold frame"))
                                                << QSize(1536, 527) << QStringLiteral("duo");
        QTest::newRow("template of kind upscale") << tpl(QStringLiteral("restore"), {m_coffee}, QString(), QJsonValue::Undefined)
                                                  << QSize(1200, 800) << QStringLiteral("restore");
        // With no photo to take a size from, the template's 9:16 decides it, giving the same
        // 864x1536 as text mode.
        QTest::newRow("template without photos paints") << tpl(QStringLiteral("poster"), {}, QStringLiteral("a cat"), QJsonValue::Undefined)
                                                        << QSize(864, 1536) << QStringLiteral("poster");
        QTest::newRow("template inside its active window") << tpl(QStringLiteral("in-window"), {m_portrait}, QString(), QJsonValue::Undefined)
                                                           << QSize(512, 512) << QStringLiteral("in-window");
    }

    // Runs a request from start to finish on the local pipelines, then checks the three things a
    // success leaves behind: the reply, one unit of quota taken and one log record.
    void modes()
    {
        QFETCH(QJsonObject, data);
        QFETCH(QSize, size);
        QFETCH(QString, templateId);
        TestEnvironment env;
        installTemplates(env);

        const auto result = generate::handleGenerate(env, kUid, data);
        QByteArray bytes;
        // Also hands back the picture's bytes, which the outputBytes check at the end needs.
        const cv::Mat picture = replyPicture(result, &bytes);
        QVERIFY(!picture.empty());
        QCOMPARE(QSize(picture.cols, picture.rows), size);
        // Compares the full list of keys, so any extra field added to the reply fails here.
        QCOMPARE(std::get<QJsonValue>(result).toObject().keys(), QStringList{QStringLiteral("image")});

        // A success takes exactly one unit and returns none; a second charge or a stray refund
        // would show up in these two counts.
        QCOMPARE(env.taken, 1);
        QCOMPARE(env.refunded, 0);
        QCOMPARE(env.records.size(), size_t(1));
        const auto &record = env.records.front();
        QCOMPARE(record.status, QStringLiteral("OK"));
        QCOMPARE(record.uid, kUid);
        QCOMPARE(record.deviceId, kDevice);
        QCOMPARE(record.mode, data.value(QStringLiteral("mode")).toString());
        QCOMPARE(record.templateId, templateId);
        QCOMPARE(record.outputBytes, qint64(bytes.size()));
    }

    // Most rows start from a valid request and spoil one thing, so the exact message shows which
    // check refused it. The column is a QJsonValue and not an object because some rows send
    // something that is no object at all.
    void errors_data()
    {
        QTest::addColumn<QJsonValue>("data");
        QTest::addColumn<StatusCode>("code");
        QTest::addColumn<QString>("message");

        const QJsonObject restyle = payload(QStringLiteral("restyle"), {m_coffee});
        auto restyleWith = [&](const QStringList &images) { return payload(QStringLiteral("restyle"), images); };
        const StatusCode bad = StatusCode::InvalidArgument;

        QTest::newRow("not an object") << QJsonValue(QJsonArray{1, 2}) << bad << "The request must be an object.";
        QTest::newRow("null data") << QJsonValue(QJsonValue::Null) << bad << "The request must be an object.";
        // Keys outside the known set are refused rather than ignored, so a misspelt field name is
        // reported to the client.
        QTest::newRow("unknown key") << QJsonValue(with(restyle, QStringLiteral("style"), QStringLiteral("x"))) << bad
                                     << "Unknown key \"style\".";
        QTest::newRow("deviceId missing") << QJsonValue(with(restyle, QStringLiteral("deviceId"), QJsonValue::Undefined)) << bad
                                          << "deviceId must be a UUID string.";
        QTest::newRow("deviceId not a UUID") << QJsonValue(with(restyle, QStringLiteral("deviceId"), QStringLiteral("phone-1")))
                                             << bad << "deviceId must be a UUID string.";
        QTest::newRow("deviceId a number") << QJsonValue(with(restyle, QStringLiteral("deviceId"), 42)) << bad
                                           << "deviceId must be a UUID string.";
        // The message is compared word for word. Adding a mode means changing this string too; the
        // rows below also pin that the match is case-sensitive.
        const QString modes = QStringLiteral("mode must be one of \"template\", \"text\", \"restyle\", \"faceSwap\", \"upscale\".");
        QTest::newRow("mode missing") << QJsonValue(with(restyle, QStringLiteral("mode"), QJsonValue::Undefined)) << bad << modes;
        QTest::newRow("mode unknown") << QJsonValue(with(restyle, QStringLiteral("mode"), QStringLiteral("enhance"))) << bad << modes;
        QTest::newRow("mode in other case") << QJsonValue(with(restyle, QStringLiteral("mode"), QStringLiteral("FaceSwap"))) << bad << modes;
        const QString list = QStringLiteral("images must be a list of Base64 strings.");
        QTest::newRow("images missing") << QJsonValue(with(restyle, QStringLiteral("images"), QJsonValue::Undefined)) << bad << list;
        QTest::newRow("images a string") << QJsonValue(with(restyle, QStringLiteral("images"), m_coffee)) << bad << list;
        QTest::newRow("image a number") << QJsonValue(with(restyle, QStringLiteral("images"), QJsonArray{7})) << bad << list;
        QTest::newRow("image null") << QJsonValue(with(restyle, QStringLiteral("images"), QJsonArray{QJsonValue::Null})) << bad << list;
        // "AAAA" is valid Base64 but not a picture. Being told about the count instead of the
        // content shows that the count is checked before the entries are decoded. The general
        // limit of 8 also comes before restyle's own "needs 1 image".
        QJsonArray many;
        for (int i = 0; i < 10000; ++i)
            many.append(QStringLiteral("AAAA"));
        QTest::newRow("10,000 images") << QJsonValue(with(restyle, QStringLiteral("images"), many)) << bad
                                       << "images holds 10000 pictures; at most 8 are accepted.";
        // This row and the next three pin the count for each mode and the wording with it: "1
        // image", but "0 images" and "2 images".
        QTest::newRow("restyle without a photo") << QJsonValue(restyleWith({})) << bad << "This request needs 1 image; it has 0.";
        QTest::newRow("upscale with two photos") << QJsonValue(payload(QStringLiteral("upscale"), {m_coffee, m_cat})) << bad
                                                 << "This request needs 1 image; it has 2.";
        QTest::newRow("face swap with one photo") << QJsonValue(payload(QStringLiteral("faceSwap"), {m_portrait})) << bad
                                                  << "This request needs 2 images; it has 1.";
        QTest::newRow("text with a photo") << QJsonValue(payload(QStringLiteral("text"), {m_coffee})) << bad
                                           << "This request needs 0 images; it has 1.";
        QTest::newRow("prompt a number") << QJsonValue(with(restyle, QStringLiteral("prompt"), 3)) << bad << "prompt must be a string.";
        // A null prompt is not treated as an absent one: restyle without the key is accepted, with
        // null it is refused.
        QTest::newRow("prompt null") << QJsonValue(with(restyle, QStringLiteral("prompt"), QJsonValue::Null)) << bad
                                     << "prompt must be a string.";
        // 2001 characters is one over the limit, the smallest prompt that must fail.
        QTest::newRow("prompt too long") << QJsonValue(with(restyle, QStringLiteral("prompt"), QString(2001, QLatin1Char('a'))))
                                         << bad << "prompt is too long (at most 2000 characters).";
        QTest::newRow("option a list") << QJsonValue(with(restyle, QStringLiteral("option"), QJsonArray{})) << bad
                                       << "option must be a string.";
        QTest::newRow("text a boolean") << QJsonValue(with(restyle, QStringLiteral("text"), true)) << bad << "text must be a string.";
        const QJsonObject text = with(payload(QStringLiteral("text"), {}), QStringLiteral("prompt"), QStringLiteral("a cat"));
        // Covers strings that are no usable ratio, including well-formed ones with a zero or an
        // extreme value. A JSON number such as 1.5 fails earlier, on its type, and so gets a
        // different message.
        const QString ratio = QStringLiteral("aspectRatio must be a ratio such as \"1:1\" or \"16:9\".");
        QTest::newRow("aspect ratio a word") << QJsonValue(with(text, QStringLiteral("aspectRatio"), QStringLiteral("wide"))) << bad << ratio;
        QTest::newRow("aspect ratio zero") << QJsonValue(with(text, QStringLiteral("aspectRatio"), QStringLiteral("0:1"))) << bad << ratio;
        QTest::newRow("aspect ratio extreme") << QJsonValue(with(text, QStringLiteral("aspectRatio"), QStringLiteral("100:1"))) << bad << ratio;
        QTest::newRow("aspect ratio a number") << QJsonValue(with(text, QStringLiteral("aspectRatio"), 1.5)) << bad
                                               << "aspectRatio must be a string.";

        // Pictures.
        QTest::newRow("empty image") << QJsonValue(restyleWith({QString()})) << bad << "The image is empty.";
        // Four characters long, so the length is right and the star alone makes it invalid.
        QTest::newRow("base64 with a bad character") << QJsonValue(restyleWith({QStringLiteral("AB*D")})) << bad
                                                     << "The image is not valid Base64.";
        // Swaps the last two characters for one, so the length is no longer a multiple of four:
        // 100 characters would become 98 + 1 = 99.
        QTest::newRow("base64 without padding") << QJsonValue(restyleWith({m_coffee.left(m_coffee.size() - 2) + QStringLiteral("A")}))
                                                << bad << "The image is not valid Base64.";
        // Breaks the text after 76 characters, as MIME encoders do. The decoder is expected to be
        // strict, so clients must send the Base64 as one unbroken line.
        QTest::newRow("base64 with line breaks") << QJsonValue(restyleWith({m_coffee.left(76) + QStringLiteral("\n") + m_coffee.mid(76)}))
                                                 << bad << "The image is not valid Base64.";
        QTest::newRow("base64 url alphabet") << QJsonValue(restyleWith({QStringLiteral("ab-_")})) << bad << "The image is not valid Base64.";
        // Each group of four would be valid by itself, but "==" ends the data, so nothing may
        // follow it.
        QTest::newRow("padding in the middle") << QJsonValue(restyleWith({QStringLiteral("AA==AAAA")})) << bad
                                               << "The image is not valid Base64.";
        QTest::newRow("non-image bytes") << QJsonValue(restyleWith({base64("just some text, not a picture")})) << bad
                                         << "The image is not a PNG or JPEG picture.";
        // The length is given explicitly because the data contains zero bytes; without it the
        // QByteArray would stop at the first one.
        QTest::newRow("gif") << QJsonValue(restyleWith({base64(QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14))})) << bad
                             << "The image is not a PNG or JPEG picture.";
        // Only the start of a PNG: the signature, then the length and name of its header chunk.
        // With no pixel data behind it, the refusal must come from the declared size alone.
        QByteArray bomb = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");
        bomb += QByteArray::fromHex("000186A0000186A00802000000"); // 100000 x 100000, 8-bit RGB
        // Fills the place of the chunk's four checksum bytes, so the header chunk has its full
        // length.
        bomb += QByteArray(4, '\0');
        QTest::newRow("PNG declaring 100000x100000") << QJsonValue(restyleWith({base64(bomb)})) << bad
                                                     << "The image is larger than 50 megapixels.";
        QByteArray wideJpeg = m_coffeeBytes;
        // Finds the baseline frame header. After the two marker bytes come two for the length and
        // one for the sample precision, so height sits at offsets 5 and 6 and width at 7 and 8.
        // This depends on encode() writing a baseline JPEG; a progressive one has a different
        // marker.
        const int sof = int(wideJpeg.indexOf(QByteArray::fromHex("FFC0")));
        wideJpeg[sof + 5] = char(0xFF); // height 65535
        wideJpeg[sof + 6] = char(0xFF);
        wideJpeg[sof + 7] = char(0xFF); // width 65535
        wideJpeg[sof + 8] = char(0xFF);
        QTest::newRow("JPEG declaring 65535x65535") << QJsonValue(restyleWith({base64(wideJpeg)})) << bad
                                                    << "The image is larger than 50 megapixels.";
        // Decode bombs: the cost of a progressive decode is read from the marker structure first.
        const QByteArray manyScans = repeatLastScan(progressive(cv::Mat(480, 640, CV_8UC3, cv::Scalar(40, 90, 160))), 2000);
        // The number in the message depends on how many scans the encoder wrote before the 2000
        // copies, so it is counted instead of fixed. If no count can be read, -1 goes into the
        // text and the row fails on the comparison.
        QTest::newRow("JPEG with 2000 scans") << QJsonValue(restyleWith({base64(manyScans)})) << bad
                                              << QStringLiteral("The image has %1 scans; at most 100 are accepted.")
                                                     .arg(generate::jpegScanCount(manyScans).value_or(-1));
        // cv::Mat takes rows first, so this is 6000 wide and 4500 high: 27 million pixels, well
        // under the 50 megapixel limit. What gets it refused is being progressive at that size.
        QTest::newRow("progressive JPEG of 27 megapixels")
            << QJsonValue(restyleWith({base64(progressive(cv::Mat(4500, 6000, CV_8UC3, cv::Scalar(40, 90, 160))))})) << bad
            << "The image is a progressive JPEG too large to decode; save it as a baseline JPEG or smaller.";
        QTest::newRow("truncated JPEG") << QJsonValue(restyleWith({base64(m_coffeeBytes.left(m_coffeeBytes.size() / 2))})) << bad
                                        << "The image is a truncated or damaged JPEG picture.";
        // All picture data is there and only the two closing bytes are gone. This is still
        // refused, so a nearly complete upload is not accepted as a whole one.
        QTest::newRow("JPEG without its end marker") << QJsonValue(restyleWith({base64(m_coffeeBytes.left(m_coffeeBytes.size() - 2))}))
                                                     << bad << "The image is a truncated or damaged JPEG picture.";
        // The cut comes before the size can be read, which has its own message, distinct from the
        // truncated picture above.
        QTest::newRow("JPEG cut before its frame header") << QJsonValue(restyleWith({base64(m_coffeeBytes.left(100))})) << bad
                                          << "The image is a damaged JPEG picture.";
        // Gets the PNG file back from its Base64 form. Half of it keeps the header intact, so it
        // passes the header checks and fails only in the decoder, hence "could not be decoded".
        const QByteArray png = QByteArray::fromBase64(m_portrait.toLatin1());
        QTest::newRow("truncated PNG") << QJsonValue(restyleWith({base64(png.left(png.size() / 2))})) << bad
                                       << "The image could not be decoded.";
        // Appends 16 MiB behind a complete JPEG, so the start of the file is still a proper
        // picture and only the size is wrong.
        QByteArray huge = m_coffeeBytes;
        huge.append(QByteArray(16 * 1024 * 1024, 'x'));
        QTest::newRow("image over 15 MB") << QJsonValue(restyleWith({base64(huge)})) << bad << "The image is larger than 15 MB.";
        // Where a request takes two pictures, the message names the damaged one, counting from 1.
        // "AAAA" decodes to three bytes, too few to be either format.
        QTest::newRow("second image damaged") << QJsonValue(payload(QStringLiteral("faceSwap"), {m_portrait, QStringLiteral("AAAA")}))
                                              << bad << "Image 2 is not a PNG or JPEG picture.";

        // Templates.
        auto tpl = [&](const QJsonValue &id, const QStringList &images) {
            // The id is a QJsonValue so rows can pass a number, or Undefined to leave the key out.
            return QJsonValue(with(payload(QStringLiteral("template"), images), QStringLiteral("templateId"), id));
        };
        QTest::newRow("templateId missing") << tpl(QJsonValue::Undefined, {m_coffee}) << bad << "templateId must name a template.";
        QTest::newRow("templateId empty") << tpl(QString(), {m_coffee}) << bad << "templateId must name a template.";
        QTest::newRow("templateId a number") << tpl(12, {m_coffee}) << bad << "templateId must be a string.";
        // An id of this form is refused as bad input, InvalidArgument, whereas the well-formed but
        // unknown "nope" is looked up and gives NotFound.
        QTest::newRow("templateId a path") << tpl(QStringLiteral("../config/app"), {m_coffee}) << bad << "templateId must name a template.";
        // One answer for five causes: missing, switched off, ended, not started and unreadable.
        // The caller cannot tell from it which one applies.
        const QString gone = QStringLiteral("This template is no longer available.");
        QTest::newRow("template missing") << tpl(QStringLiteral("nope"), {m_coffee}) << StatusCode::NotFound << gone;
        QTest::newRow("template switched off") << tpl(QStringLiteral("switched-off"), {m_coffee}) << StatusCode::NotFound << gone;
        QTest::newRow("template ended") << tpl(QStringLiteral("ended"), {m_coffee}) << StatusCode::NotFound << gone;
        QTest::newRow("template not started") << tpl(QStringLiteral("not-yet"), {m_coffee}) << StatusCode::NotFound << gone;
        QTest::newRow("template with broken fields") << tpl(QStringLiteral("broken"), {m_coffee}) << StatusCode::NotFound << gone;
        QTest::newRow("template photo count") << tpl(QStringLiteral("duo"), {m_coffee}) << bad << "This request needs 2 images; it has 1.";
        QTest::newRow("template needs its text") << tpl(QStringLiteral("needs-text"), {m_coffee}) << bad << "This template needs a text.";
        // Both photos are supplied so that the count check passes and the option is what gets
        // refused.
        QTest::newRow("template option not offered")
            << QJsonValue(with(tpl(QStringLiteral("duo"), {m_cat, m_coffee}).toObject(), QStringLiteral("option"), QStringLiteral("Silver")))
            << bad << "option must be one of the template's options.";

        // The provider's answers.
        QTest::newRow("face swap without a face") << QJsonValue(payload(QStringLiteral("faceSwap"), {m_portrait, m_cat}))
                                                  << StatusCode::FailedPrecondition << "SAFETY_BLOCKED";
        // Together with the row above, this shows that a missing face in either position leads to
        // the same answer.
        QTest::newRow("face swap onto a coffee cup") << QJsonValue(payload(QStringLiteral("faceSwap"), {m_coffee, m_portrait}))
                                                     << StatusCode::FailedPrecondition << "SAFETY_BLOCKED";
    }

    // Runs each bad request and checks both the answer and what it leaves behind, since a refused
    // call must not cost quota but must still be logged.
    void errors()
    {
        QFETCH(QJsonValue, data);
        QFETCH(StatusCode, code);
        QFETCH(QString, message);
        TestEnvironment env;
        installTemplates(env);

        const auto result = generate::handleGenerate(env, kUid, data);
        // Gives null when the reply is a picture; the QVERIFY then ends the test before the
        // pointer is used.
        const auto *error = std::get_if<CallableError>(&result);
        QVERIFY(error);
        // Compared by name so that a mismatch prints readable text instead of an opaque enum
        // value.
        QCOMPARE(protocol::statusName(error->code), protocol::statusName(code));
        QCOMPARE(error->message, message);

        // Bad input never costs a creation; a failed generation gives its unit back.
        QCOMPARE(env.used[kUid], 0);
        // Holds for both kinds of failure: 0 and 0 when refused before the quota is touched, 1 and
        // 1 when the picture or the provider fails after a unit was taken.
        QCOMPARE(env.refunded, env.taken);
        // A refused request is logged too, once, with its status name and no output bytes.
        QCOMPARE(env.records.size(), size_t(1));
        QCOMPARE(env.records.front().status, protocol::statusName(code));
        QCOMPARE(env.records.front().outputBytes, qint64(0));
    }

    // A progressive picture within the bounds is decoded as before.
    void progressiveJpegWithinTheBoundsIsDecoded()
    {
        TestEnvironment env;
        const QByteArray photo = progressive(fixture("coffee.png"));
        // Guards the test itself: with a single scan the picture would not exercise the
        // progressive path, and an unreadable count becomes 0 and fails here as well.
        QVERIFY(generate::jpegScanCount(photo).value_or(0) > 1);
        const auto result = generate::handleGenerate(env, kUid, payload(QStringLiteral("restyle"), {base64(photo)}));
        QVERIFY(std::holds_alternative<QJsonValue>(result));
    }

    // The cheap checks come before the quota, the decoding after it: a caller whose quota is spent
    // gets no decoding (this picture passes every header check and fails only when decoded).
    void aSpentQuotaGetsNoDecoding()
    {
        TestEnvironment env;
        // A limit of zero makes the first call count as over quota, with no need to spend
        // creations beforehand.
        env.dailyLimit = 0;
        const QByteArray png = QByteArray::fromBase64(m_portrait.toLatin1());
        const auto result = generate::handleGenerate(env, kUid, payload(QStringLiteral("restyle"), {base64(png.left(png.size() / 2))}));
        const auto *error = std::get_if<CallableError>(&result);
        QVERIFY(error);
        // With quota left, the same half PNG answers InvalidArgument in the errors table, so this
        // code can only come from the quota being asked first.
        QCOMPARE(error->code, StatusCode::ResourceExhausted);
    }

    // Sends one payload that would otherwise be refused and one that would succeed. The same
    // answer for both shows that the maintenance check runs before the input is looked at.
    void maintenanceComesFirst()
    {
        TestEnvironment env;
        installTemplates(env);
        env.inMaintenance = true;
        for (const QJsonValue &data : {QJsonValue(QStringLiteral("garbage")),
                                       QJsonValue(payload(QStringLiteral("restyle"), {m_coffee}))}) {
            const auto result = generate::handleGenerate(env, kUid, data);
            const auto *error = std::get_if<CallableError>(&result);
            QVERIFY(error);
            QCOMPARE(error->code, StatusCode::Unavailable);
            QCOMPARE(error->message, QStringLiteral("MAINTENANCE"));
        }
        // Neither call touched the quota, yet the log still has a record with the status.
        QCOMPARE(env.taken, 0);
        QCOMPARE(env.records.back().status, QStringLiteral("UNAVAILABLE"));
    }

    // The calls share one environment and their order matters. With a limit of 2, used goes to 1,
    // is taken to 2 and handed back to 1 by the blocked swap, then reaches 2, and the fourth call
    // is refused.
    void quotaRunsOutAndFailuresRefund()
    {
        TestEnvironment env;
        env.dailyLimit = 2;
        const QJsonObject restyle = payload(QStringLiteral("restyle"), {m_cat});
        const QJsonObject noFace = payload(QStringLiteral("faceSwap"), {m_portrait, m_coffee});

        QVERIFY(std::holds_alternative<QJsonValue>(generate::handleGenerate(env, kUid, restyle)));
        // A blocked face swap hands its unit back, so it does not count against the day.
        QVERIFY(std::holds_alternative<CallableError>(generate::handleGenerate(env, kUid, noFace)));
        QCOMPARE(env.used[kUid], 1);
        QVERIFY(std::holds_alternative<QJsonValue>(generate::handleGenerate(env, kUid, restyle)));
        QCOMPARE(env.used[kUid], 2);

        // Kept in a named variable because get_if returns a pointer into it; a temporary would be
        // gone before the message is read.
        const auto exhausted = generate::handleGenerate(env, kUid, restyle);
        const auto *error = std::get_if<CallableError>(&exhausted);
        QVERIFY(error);
        QCOMPARE(error->code, StatusCode::ResourceExhausted);
        QCOMPARE(error->message, QStringLiteral("You've used all of today's creations. Please come back tomorrow."));
        QCOMPARE(env.used[kUid], 2);
        // Still 1, from the blocked swap: the refused call took no unit, so it must not return one
        // either.
        QCOMPARE(env.refunded, 1);
        // Another user has a quota of their own.
        QVERIFY(std::holds_alternative<QJsonValue>(generate::handleGenerate(env, QStringLiteral("user-2"), restyle)));
    }

    // The provider columns say what the provider does, and the last two what the caller should
    // see. They are separate because a thrown exception has no code of its own.
    void providerFailuresRefund_data()
    {
        QTest::addColumn<bool>("throwing");
        QTest::addColumn<StatusCode>("providerCode");
        QTest::addColumn<QString>("providerMessage");
        QTest::addColumn<StatusCode>("code");
        QTest::addColumn<QString>("message");
        // The two provider columns are fillers here, as the body ignores them when throwing is
        // set. The caller gets the plain "INTERNAL", not the exception's own text.
        QTest::newRow("unexpected fault") << true << StatusCode::Ok << QString() << StatusCode::Internal << "INTERNAL";
        QTest::newRow("service unavailable") << false << StatusCode::Unavailable << "The image service can't be reached right now."
                                             << StatusCode::Unavailable << "The image service can't be reached right now.";
        QTest::newRow("internal") << false << StatusCode::Internal << "INTERNAL" << StatusCode::Internal << "INTERNAL";
    }

    void providerFailuresRefund()
    {
        QFETCH(bool, throwing);
        QFETCH(StatusCode, providerCode);
        QFETCH(QString, providerMessage);
        QFETCH(StatusCode, code);
        QFETCH(QString, message);
        TestEnvironment env;
        RecordingProvider provider;
        // The error is set only when the provider does not throw, so each row exercises one way of
        // failing.
        provider.throwing = throwing;
        if (!throwing)
            provider.error = generate::ProviderError{providerCode, providerMessage};
        // The request itself is valid, so the call gets past the checks and the failure can only
        // come from the provider.
        const auto result = generate::handleGenerateWith(env, kUid, payload(QStringLiteral("upscale"), {m_cat}), provider);
        const auto *error = std::get_if<CallableError>(&result);
        QVERIFY(error);
        QCOMPARE(error->code, code);
        QCOMPARE(error->message, message);
        // The unit is really taken and then returned, which leaves used at 0. Checking used alone
        // would not tell this apart from never charging.
        QCOMPARE(env.taken, 1);
        QCOMPARE(env.refunded, 1);
        QCOMPARE(env.used[kUid], 0);
        QCOMPARE(env.records.back().status, protocol::statusName(code));
    }

    // Checks how a request is turned into a job: which kind, which final prompt and which ratio.
    // The kind travels as an int, so JobKind needs no meta-type declaration of its own.
    void jobHandedToProvider_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("aspectRatio");

        // Undefined leaves text or option out of the payload, so rows can compare an absent key
        // with an empty string.
        auto tpl = [&](const QString &id, const QJsonValue &text, const QJsonValue &option, const QStringList &images) {
            QJsonObject p = payload(QStringLiteral("template"), images);
            p.insert(QStringLiteral("templateId"), id);
            if (!text.isUndefined())
                p.insert(QStringLiteral("text"), text);
            if (!option.isUndefined())
                p.insert(QStringLiteral("option"), option);
            return p;
        };
        const int restyle = int(generate::JobKind::Restyle);
        // The text is trimmed before it is put in, otherwise the prompt would read "Paint   my dog
        // as".
        QTest::newRow("user text fills {text}") << tpl(QStringLiteral("watercolour"), QStringLiteral("  my dog "), QJsonValue::Undefined, {m_cat})
                                                << restyle << "Paint my dog as a delicate watercolor" << QString();
        QTest::newRow("empty text takes the default") << tpl(QStringLiteral("watercolour"), QString(), QString(), {m_cat})
                                                      << restyle << "Paint this photo as a delicate watercolor" << QString();
        // Trimming comes before the emptiness check, so a text of only whitespace also falls back
        // to "this photo".
        QTest::newRow("blank text takes the default") << tpl(QStringLiteral("watercolour"), QStringLiteral(" \n"), QJsonValue::Undefined, {m_cat})
                                                      << restyle << "Paint this photo as a delicate watercolor" << QString();
        QTest::newRow("chosen option appended") << tpl(QStringLiteral("duo"), QString(), QStringLiteral("No frame"), {m_cat, m_coffee})
                                                << restyle << "The two of us as an oil painting, No frame" << QString();
        QTest::newRow("empty option adds nothing") << tpl(QStringLiteral("duo"), QString(), QString(), {m_cat, m_coffee})
                                                   << restyle << "The two of us as an oil painting" << QString();
        // An option is checked only if the template offers some: "x" is dropped silently here,
        // while "Silver" sent to "duo" is an error.
        QTest::newRow("option ignored without options") << tpl(QStringLiteral("square"), QStringLiteral("ignored"), QStringLiteral("x"), {m_cat})
                                                        << restyle << "vintage film look" << "1:1";
        QTest::newRow("upscale kind") << tpl(QStringLiteral("restore"), QString(), QJsonValue::Undefined, {m_cat})
                                      << int(generate::JobKind::Upscale) << "Restore this old photo" << QString();
        // The kind follows from the empty inputs list: the template names none, and the job
        // becomes Text.
        QTest::newRow("no inputs paints") << tpl(QStringLiteral("poster"), QStringLiteral("a cat"), QJsonValue::Undefined, {})
                                          << int(generate::JobKind::Text) << "A poster of a cat, cyberpunk neon city" << "9:16";
        QTest::newRow("restyle prompt trimmed") << with(payload(QStringLiteral("restyle"), {m_cat}), QStringLiteral("prompt"), QStringLiteral("\n oil painting \t"))
                                                << restyle << "oil painting" << QString();
        QTest::newRow("text keeps its ratio") << with(with(payload(QStringLiteral("text"), {}), QStringLiteral("prompt"), QStringLiteral("a fox")),
                                                      QStringLiteral("aspectRatio"), QStringLiteral("16:9"))
                                              << int(generate::JobKind::Text) << "a fox" << "16:9";
        QTest::newRow("face swap") << payload(QStringLiteral("faceSwap"), {m_portrait, m_cat}) << int(generate::JobKind::FaceSwap)
                                   << QString() << QString();
    }

    // Uses the recording provider, so no pipeline runs and the job can be examined exactly as it
    // was handed over.
    void jobHandedToProvider()
    {
        QFETCH(QJsonObject, data);
        QFETCH(int, kind);
        QFETCH(QString, prompt);
        QFETCH(QString, aspectRatio);
        TestEnvironment env;
        installTemplates(env);
        RecordingProvider provider;
        const auto result = generate::handleGenerateWith(env, kUid, data, provider);
        QVERIFY(std::holds_alternative<QJsonValue>(result));
        // One request must lead to one job; this also makes front() below valid.
        QCOMPARE(provider.jobs.size(), size_t(1));
        const auto &job = provider.jobs.front();
        QCOMPARE(int(job.kind), kind);
        QCOMPARE(job.prompt, prompt);
        QCOMPARE(job.aspectRatio, aspectRatio);
        // Holds for requests without photos too, where both sides are 0.
        QCOMPARE(job.images.size(), size_t(data.value(QStringLiteral("images")).toArray().size()));
        // The provider receives decoded pixels along with the type of the upload, so it does not
        // have to decode anything itself.
        for (const auto &image : job.images) {
            QVERIFY(!image.pixels.empty());
            QVERIFY(image.mimeType == "image/jpeg" || image.mimeType == "image/png");
        }
    }

    // What text to image depicted, as the generations log keeps it: "motif" for each subject in order,
    // with "×N" for several and ":colour" when recoloured. (The full table of prompts is checked on the
    // prompt reader; these go the whole way to the log.)
    static QStringList depictedSubjects(const generate::GenerationRecord &record)
    {
        // If the record's text is empty or no JSON, the parse yields an empty object and so an
        // empty list, with no separate error. An entry with motif "red apple", count 2 and colour
        // "red" becomes "red apple×2:red".
        QStringList out;
        const QJsonObject depicted = QJsonDocument::fromJson(record.depicted.toUtf8()).object();
        for (const QJsonValue &v : depicted.value(QStringLiteral("subjects")).toArray()) {
            const QJsonObject s = v.toObject();
            QString item = s.value(QStringLiteral("motif")).toString();
            // A missing count reads as 0, so both a missing count and a count of 1 add no suffix.
            if (const int n = s.value(QStringLiteral("count")).toInt(); n > 1)
                item += QStringLiteral("×%1").arg(n);
            if (const QString c = s.value(QStringLiteral("colour")).toString(); !c.isEmpty())
                item += QLatin1Char(':') + c;
            out << item;
        }
        return out;
    }

    void textDepictsThePrompt_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("subjects");
        QTest::newRow("German plural and colour") << "zwei rote Äpfel im Schnee" << QStringList{"red apple×2:red"};
        QTest::newRow("unknown word") << "a quxzwv" << QStringList();
        // 4 * 499 = 1996 characters, just inside the limit of 2000. The repeated word counts as
        // one subject and not as 499 cats.
        QTest::newRow("very long") << QString(QStringLiteral("cat ")).repeated(499) << QStringList{"cat"};
        // The marks sit directly against the words, and one is a terminal colour sequence. Both
        // subjects must still be recognised, in order.
        QTest::newRow("control characters and right-to-left marks")
            << QString::fromUtf8("a dog\x01\x07 and \u200Fa\x1b[31m cat\u202C") << QStringList{"dog", "cat"};
    }

    // Sends the prompt through the whole function and reads the subjects back from the log. The
    // ratio is fixed at 4:3, so the size is 1536x1152 whether or not a subject was recognised.
    void textDepictsThePrompt()
    {
        QFETCH(QString, prompt);
        QFETCH(QStringList, subjects);
        TestEnvironment env;
        QJsonObject p = with(payload(QStringLiteral("text"), {}), QStringLiteral("prompt"), prompt);
        p.insert(QStringLiteral("aspectRatio"), QStringLiteral("4:3"));
        const cv::Mat picture = replyPicture(generate::handleGenerate(env, kUid, p));
        QCOMPARE(QSize(picture.cols, picture.rows), QSize(1536, 1152));
        QCOMPARE(env.records.size(), size_t(1));
        QCOMPARE(depictedSubjects(env.records.front()), subjects);
        // Nothing known: the painting of the prompt, and the log says why.
        const QJsonObject depicted = QJsonDocument::fromJson(env.records.front().depicted.toUtf8()).object();
        // The fallback entry has to be present exactly when the list of subjects is empty, so it
        // is checked in both directions.
        QCOMPARE(depicted.contains(QStringLiteral("fallback")), subjects.isEmpty());
    }

    void textVariesPerRequest()
    {
        // Each request gets its own arrangement of the same subjects; a prompt without a known subject
        // keeps its one painting.
        TestEnvironment env;
        // All runs share one environment, so its records pile up in call order and the daily limit
        // must allow four creations.
        auto run = [&](const QString &prompt) {
            QJsonObject p = with(payload(QStringLiteral("text"), {}), QStringLiteral("prompt"), prompt);
            QByteArray bytes;
            replyPicture(generate::handleGenerate(env, kUid, p), &bytes);
            return bytes;
        };
        const QByteArray first = run(QStringLiteral("two dogs in a meadow, watercolor"));
        QVERIFY(!first.isEmpty());
        // The bytes differ although the next check finds the logged subjects equal: what varies is
        // the arrangement, not what is depicted.
        QVERIFY(run(QStringLiteral("two dogs in a meadow, watercolor")) != first);
        QCOMPARE(env.records[0].depicted, env.records[1].depicted);
        const QByteArray painting = run(QStringLiteral("a misty evening, watercolor"));
        // Without a known subject the result must repeat byte for byte, so nothing random may
        // enter that path, the encoding included.
        QCOMPARE(run(QStringLiteral("a misty evening, watercolor")), painting);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class defined in a .cpp file has its
// meta-object code generated into that file; without it the program does not link.
LUMORA_TEST_MAIN(TestGenerate)
#include "tst_generate.moc"
