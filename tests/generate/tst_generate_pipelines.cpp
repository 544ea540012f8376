// The pieces under the function: header reading, JPEG completeness, treatment choice,
// and properties of the local pipelines' pictures.
#include "GenerateTestSupport.h"
#include "ImageInput.h"
#include "PictureMemory.h"
#include "Pipelines.h"
#include "SceneComposer.h"
#include "TestMain.h"

#include <opencv2/imgproc.hpp>
#include <set>
#include <thread>
#include <unistd.h>

using namespace gentest;
using namespace generate;
using pipelines::Treatment;

// Data tables carry these types through addColumn and QFETCH, which find them by metatype. The
// declarations sit at global scope, ahead of the first table that uses them.
Q_DECLARE_METATYPE(Treatment)
Q_DECLARE_METATYPE(cv::Mat)
Q_DECLARE_METATYPE(cv::Size)

namespace {

// Separates grey pictures from coloured ones by a plain average. It needs a non-empty 8-bit BGR
// picture: at<cv::Vec3b> reads three bytes per pixel, and the final division is by the pixel
// count.
double meanChannelSpread(const cv::Mat &bgr)
{
    // Mean of max(B,G,R) - min(B,G,R): zero for a grey picture.
    double sum = 0;
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x) {
            const auto p = bgr.at<cv::Vec3b>(y, x);
            // A pixel of (10, 40, 25) adds 40 - 10 = 30. The bytes are promoted to int before the
            // subtraction, so nothing wraps.
            sum += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
        }
    return sum / double(bgr.total());
}

// Measures how flat a picture's colouring is by counting exact BGR values, so two shades one level
// apart count as two.
int distinctColours(const cv::Mat &bgr)
{
    std::set<int> colours;
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x) {
            const auto p = bgr.at<cv::Vec3b>(y, x);
            // The three bytes go into separate bits of one int, so different colours cannot
            // collide: (1, 2, 3) becomes 65536 + 512 + 3 = 66051.
            colours.insert((p[0] << 16) | (p[1] << 8) | p[2]);
        }
    return int(colours.size());
}

// Reads how much of this process is in physical memory right now. Freed buffers that the allocator
// keeps for itself still count, which is what the picture buffer test relies on.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    // With 0 for both readings, the growth check on mapped buffers fails, so an unreadable statm
    // cannot pass for good behaviour.
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages, not bytes. With 4096-byte pages, 25600
    // pages come out as 100 MB.
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

} // namespace

// Qt Test runs the private slots as tests and fills a test's rows from the slot of the same name
// ending in _data. The three fixture pictures are shared by all of them and are only read. A
// cv::Mat copy shares its pixels, so a test that wants to paint on a fixture must work on a new
// picture, as the flips and resizes here do.
class TestGeneratePipelines : public QObject {
    Q_OBJECT

    cv::Mat m_cat, m_coffee, m_portrait;

private slots:
    // Qt Test calls this once before the other slots, including the _data ones, so tables such as
    // headers_data can already encode the fixtures.
    void initTestCase()
    {
        m_cat = fixture("chelsea.png");
        m_coffee = fixture("coffee.png");
        m_portrait = fixture("astronaut.png");
    }

    // Each row pairs encoded bytes with what the header reader must report. The sizes are those of
    // the fixtures, so replacing a fixture means changing them here too.
    void headers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("jpeg");
        QTest::addColumn<QSize>("size");
        QTest::newRow("png") << encode(m_cat, ".png") << false << QSize(451, 300);
        QTest::newRow("baseline jpeg") << encode(m_coffee, ".jpg") << true << QSize(600, 400);
        std::vector<uchar> progressive;
        // Encoded directly because this row needs the progressive flag. Progressive files announce
        // their size under a different frame marker than baseline ones, and the reader has to know
        // both.
        cv::imencode(".jpg", m_portrait, progressive, {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
        QTest::newRow("progressive jpeg") << QByteArray(reinterpret_cast<const char *>(progressive.data()), qsizetype(progressive.size()))
                                          << true << QSize(512, 512);
        // A camera-style file: an EXIF segment before the frame header, fill bytes before a marker.
        QByteArray exif = encode(m_coffee, ".jpg");
        // FFE1 is the segment marker and 0010 its length, 16, which counts the two length bytes
        // themselves: 2 + 6 + 8. The explicit 6 keeps the two zero bytes that a plain C string
        // would lose.
        QByteArray app1 = QByteArray::fromHex("FFE10010") + QByteArray("Exif\0\0", 6) + QByteArray(8, 'e');
        // Offset 2 is just behind the two-byte start marker, where the first segment belongs.
        exif.insert(2, app1);
        // Inserted after the segment but at the same offset, so it ends up in front of it: the
        // file now begins FF D8 FF FF E1. The JPEG standard allows such extra FF bytes before a
        // marker.
        exif.insert(2, QByteArray::fromHex("FF")); // fill byte
        QTest::newRow("jpeg with exif and fill") << exif << true << QSize(600, 400);
    }

    // Runs one file through header reading, the completeness check and decoding, and expects all
    // three to agree with the row.
    void headers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, jpeg);
        QFETCH(QSize, size);
        QString reason;
        const auto header = readImageHeader(bytes, &reason);
        // A failed QVERIFY2 leaves the function, so the header is dereferenced below only when
        // there is one.
        QVERIFY2(header, qPrintable(reason));
        QCOMPARE(header->format == ImageFormat::Jpeg, jpeg);
        QCOMPARE(QSize(header->width, header->height), size);
        if (jpeg) {
            QVERIFY(jpegIsComplete(bytes));
            // One byte less cuts the two-byte end marker in half; the next check cuts far earlier,
            // inside the picture data.
            QVERIFY(!jpegIsComplete(bytes.left(bytes.size() - 1)));
            QVERIFY(!jpegIsComplete(bytes.left(bytes.size() * 2 / 3)));
            // Data after the end marker (some cameras append a preview) is fine.
            QVERIFY(jpegIsComplete(bytes + QByteArray(100, '\x11')));
        }
        // The limit of 4096 is above the sides of all rows, so decoding must not scale and has to
        // give exactly the header's size.
        const cv::Mat decoded = decodeImage(bytes, *header, 4096);
        QCOMPARE(QSize(decoded.cols, decoded.rows), size);
    }

    // Checks the size limit of decodeImage for both formats: the longer side is brought down to
    // the limit and the shape is kept.
    void decodeScalesLargePictures()
    {
        cv::Mat big;
        cv::resize(m_coffee, big, cv::Size(4000, 3000), 0, 0, cv::INTER_LINEAR);
        for (const char *ext : {".jpg", ".png"}) {
            const QByteArray bytes = encode(big, ext);
            QString reason;
            const auto header = readImageHeader(bytes, &reason);
            QVERIFY(header);
            const cv::Mat decoded = decodeImage(bytes, *header, 1536);
            // The 4000 side becomes 1536, and the other follows in proportion: 3000 * 1536 / 4000
            // = 1152.
            QCOMPARE(QSize(decoded.cols, decoded.rows), QSize(1536, 1152));
        }
    }

    // Fixes which treatment a prompt leads to. Several rows hold words that point two ways, so a
    // change to the word matching should be checked against the whole table and not just the row
    // it was made for.
    void treatmentChoice_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<Treatment>("treatment");
        // The Create screen's style texts.
        QTest::newRow("Photo") << "ultra realistic photograph, natural light, 35mm, high detail" << Treatment::Enhance;
        QTest::newRow("Anime") << "anime illustration, crisp line art, vibrant cel shading" << Treatment::Cartoon;
        // "animated" begins like "anime" but must not lead to the cartoon treatment. The last row
        // checks the same without "3D" in the text.
        QTest::newRow("3D") << "3D animated movie style render, soft global illumination" << Treatment::SoftRender;
        QTest::newRow("Watercolor") << "delicate watercolor painting, soft washes, paper texture" << Treatment::Watercolour;
        QTest::newRow("Cyberpunk") << "cyberpunk, neon lights, rainy night city, cinematic" << Treatment::Cyberpunk;
        QTest::newRow("Fantasy") << "epic fantasy concept art, dramatic lighting, highly detailed" << Treatment::OilPainting;
        QTest::newRow("Oil Painting") << "classical oil painting, visible brush strokes" << Treatment::OilPainting;
        // Subjects mixed with styles, other spellings and template wordings.
        QTest::newRow("subject then style") << "a pencil on a desk, anime illustration, crisp line art" << Treatment::Cartoon;
        // The style text above spells it "watercolor"; both spellings have to end at the same
        // treatment.
        QTest::newRow("british spelling") << "my garden in Watercolour" << Treatment::Watercolour;
        QTest::newRow("sketch") << "turn me into a charcoal sketch" << Treatment::PencilSketch;
        QTest::newRow("vintage") << "a polaroid from the 70s" << Treatment::Vintage;
        QTest::newRow("cartoon") << "Make me a cartoon character" << Treatment::Cartoon;
        // Enhance is the fallback: a prompt without style words and an empty one both get it.
        QTest::newRow("no style words") << "my dog on the beach" << Treatment::Enhance;
        QTest::newRow("empty") << "" << Treatment::Enhance;
        QTest::newRow("animated is not anime") << "an animated clay figurine" << Treatment::SoftRender;
    }

    void treatmentChoice()
    {
        QFETCH(QString, prompt);
        QFETCH(Treatment, treatment);
        // Comparing names makes a mismatch print the two treatments in words. It relies on no two
        // treatments sharing a name.
        QCOMPARE(pipelines::treatmentName(pipelines::chooseTreatment(prompt)), pipelines::treatmentName(treatment));
    }

    // The treatments are listed by hand, so a new one is not covered until it is added here.
    void treatmentsKeepSizeAndChangeThePicture_data()
    {
        QTest::addColumn<Treatment>("treatment");
        for (Treatment t : {Treatment::Watercolour, Treatment::Cartoon, Treatment::OilPainting, Treatment::PencilSketch,
                            Treatment::Cyberpunk, Treatment::Vintage, Treatment::SoftRender, Treatment::Enhance})
            QTest::newRow(pipelines::treatmentName(t)) << t;
    }

    // What holds for any listed treatment whatever its style: same size, 8-bit BGR, a visible
    // change and a repeatable result.
    void treatmentsKeepSizeAndChangeThePicture()
    {
        QFETCH(Treatment, treatment);
        const cv::Mat out = pipelines::applyTreatment(m_coffee, treatment);
        QCOMPARE(out.size(), m_coffee.size());
        QCOMPARE(out.type(), CV_8UC3);
        cv::Mat diff;
        cv::absdiff(out, m_coffee, diff);
        // The three channel means are added, so the limit asks for an average change of about one
        // level per channel. A treatment that handed back its input would score 0.
        QVERIFY(cv::mean(diff)[0] + cv::mean(diff)[1] + cv::mean(diff)[2] > 3.0);
        // Same input, same output: nothing random leaks into a treatment.
        const cv::Mat again = pipelines::applyTreatment(m_coffee, treatment);
        // NORM_INF is the largest single difference, so 0 means that the two pictures match in
        // every pixel.
        QCOMPARE(cv::norm(out, again, cv::NORM_INF), 0.0);
    }

    // Checks one measurable trait for four of the styles, with limits loose enough to let the look
    // be tuned.
    void treatmentsLookTheirPart()
    {
        // Pencil is graphite grey; the cartoon has flat colours; vintage prints have a light border;
        // watercolour leaves the paper's edge bare.
        const cv::Mat pencil = pipelines::applyTreatment(m_coffee, Treatment::PencilSketch);
        QVERIFY(meanChannelSpread(pencil) < 8.0);
        // The control for the line above: the source is clearly coloured, so a low spread in the
        // pencil picture comes from the treatment.
        QVERIFY(meanChannelSpread(m_coffee) > 30.0);

        const cv::Mat cartoon = pipelines::applyTreatment(m_coffee, Treatment::Cartoon);
        // The cartoon must have fewer than a third of the photo's colours. The ratio avoids a
        // fixed count that would depend on the fixture.
        QVERIFY(distinctColours(cartoon) * 3 < distinctColours(m_coffee));

        const cv::Mat vintage = pipelines::applyTreatment(m_coffee, Treatment::Vintage);
        // The top four rows over the full width. All three channels must be bright, so a strongly
        // tinted border would fail.
        const cv::Scalar edge = cv::mean(vintage(cv::Rect(0, 0, vintage.cols, 4)));
        QVERIFY(edge[0] > 200 && edge[1] > 200 && edge[2] > 200);

        const cv::Mat watercolour = pipelines::applyTreatment(m_coffee, Treatment::Watercolour);
        // The left three columns over the full height.
        const cv::Scalar paper = cv::mean(watercolour(cv::Rect(0, 0, 3, watercolour.rows)));
        QVERIFY(paper[0] > 215 && paper[1] > 215 && paper[2] > 215);
    }

    // Counts faces exactly, so a false hit on the cat or the coffee cup fails just as a missed
    // face does.
    void faceDetection()
    {
        QCOMPARE(pipelines::detectFaces(m_portrait).size(), size_t(1));
        QCOMPARE(pipelines::detectFaces(m_cat).size(), size_t(0));
        QCOMPARE(pipelines::detectFaces(m_coffee).size(), size_t(0));
        // A face far smaller in a large picture is still found.
        cv::Mat wide(1500, 2000, CV_8UC3, cv::Scalar(120, 130, 140));
        // The region has the portrait's size and type, so copyTo writes through it into the large
        // picture. It fits: 1300 + 512 = 1812 of 2000 columns, 900 + 512 = 1412 of 1500 rows.
        m_portrait.copyTo(wide(cv::Rect(1300, 900, 512, 512)));
        const auto faces = pipelines::detectFaces(wide);
        QCOMPARE(faces.size(), size_t(1));
        // The box must be in the coordinates of the full picture. Coordinates from a reduced copy
        // or from the pasted region would fall short of these corners.
        QVERIFY(faces.front().x > 1300 && faces.front().y > 900);
    }

    void faceBoxSwapCarriesTheFace()
    {
        // Without the landmark model. The donor: the portrait mirrored, smaller, turned, with a painted dark
        // moustache. The result must show the moustache on the target's upright face and leave the rest of
        // the target alone.
        cv::Mat donor;
        cv::flip(m_portrait, donor, 1);
        // Drawn after the flip, so the centre is in mirrored coordinates. The axes are half
        // lengths: the moustache is 52 pixels wide and 14 high.
        cv::ellipse(donor, cv::Point(290, 142), cv::Size(26, 7), 0, 0, 360, cv::Scalar(30, 30, 40), cv::FILLED);
        cv::Mat turned;
        // Turns by 10 degrees and shrinks to 0.8 about the centre. Replicating the border fills
        // the uncovered margin with edge pixels instead of black wedges.
        cv::warpAffine(donor, turned, cv::getRotationMatrix2D(cv::Point2f(256, 256), 10, 0.8), donor.size(),
                       cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        const auto out = pipelines::swapFaceByBox(m_portrait, turned);
        QVERIFY(out);
        QCOMPARE(out->size(), m_portrait.size());
        // front() needs a non-empty list; faceDetection establishes that the portrait yields
        // exactly one face.
        const auto face = pipelines::detectFaces(m_portrait).front();
        // Where the target's mouth is, the result is now dark.
        const cv::Rect mouth(face.x + face.width * 3 / 8, face.y + face.height * 3 / 4 - 4, face.width / 4, 8);
        // Index 2 is red, the channel in which skin is brightest, so dark paint shows there most
        // clearly.
        const double before = cv::mean(m_portrait(mouth))[2], after = cv::mean((*out)(mouth))[2];
        QVERIFY2(after < before - 40, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        // Far from the face nothing changes.
        QCOMPARE(cv::norm(m_portrait(cv::Rect(0, 400, 100, 100)), (*out)(cv::Rect(0, 400, 100, 100)), cv::NORM_INF), 0.0);

        // The first argument is the target and the second the donor. These two lines take the face
        // away from one and then the other, and both must give no result.
        QVERIFY(!pipelines::swapFaceByBox(m_cat, m_portrait));
        QVERIFY(!pipelines::swapFaceByBox(m_portrait, m_coffee));
        // And with it: no face in either picture, no swap.
        QVERIFY(!pipelines::swapFace(m_cat, m_portrait));
        QVERIFY(!pipelines::swapFace(m_portrait, m_coffee));
    }

    // The prompt reader on a table of prompts, read as the generations log keeps it: "motif" for each
    // subject in order, "×N" for several, ":colour" when recoloured; and a part of the backdrop.
    void promptsDepicted_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("subjects");
        QTest::addColumn<QString>("backdrop"); // empty: no check

        // Typed as QStringList to match the column, for rows that expect no subject.
        const QStringList none;
        QTest::newRow("one subject") << "a sailboat on the sea" << QStringList{"sailboat"} << "sea";
        // Subjects are expected under the motif's own name, not the prompt's word: "sofa" comes
        // out as "couch and lamp".
        QTest::newRow("plural with number") << "three cats on a sofa" << QStringList{"cat×3", "couch and lamp"} << "";
        // A plural without a number counts as three.
        QTest::newRow("plural without number") << "teddy bears in the snow" << QStringList{"teddy bear×3"} << "snow";
        QTest::newRow("colour") << "a red bicycle at sunset" << QStringList{"bicycle:red"} << "sunset";
        QTest::newRow("keyword, not a lesser name") << "a blue car" << QStringList{"automobile:blue"} << "";
        QTest::newRow("relation") << "a dog under a tree at night" << QStringList{"dog", "evergreen tree"} << "night";
        // "scarf" contains "car", so matching inside words would add an automobile here.
        QTest::newRow("a word inside another is not a subject") << "a cat wearing a scarf" << QStringList{"cat", "scarf"} << "";
        QTest::newRow("pink") << "a pink cat" << QStringList{"cat:pink"} << "";
        QTest::newRow("rosa") << "eine rosa Katze" << QStringList{"cat:pink"} << "";
        QTest::newRow("golden") << "a golden dog" << QStringList{"dog:gold"} << "";
        QTest::newRow("goldene") << "eine goldene Katze" << QStringList{"cat:gold"} << "";
        QTest::newRow("turquoise") << "a turquoise horse" << QStringList{"horse:turquoise"} << "";
        QTest::newRow("Meer") << "ein Segelboot auf dem Meer" << QStringList{"sailboat"} << "sea";
        QTest::newRow("Sturm") << "ein Haus im Sturm" << QStringList{"house"} << "storm";
        QTest::newRow("Gewitter") << "ein Baum im Gewitter" << QStringList{"evergreen tree"} << "storm";
        QTest::newRow("Meeres") << "ein Segelboot des Meeres" << QStringList{"sailboat"} << "sea";
        // One adjective and one noun each give a part of the backdrop, expected in this order, and
        // neither counts as a subject.
        QTest::newRow("stürmisches") << "ein stürmisches Meer" << none << "storm, sea";
        QTest::newRow("Gewitterwolken") << "ein Haus unter Gewitterwolken" << QStringList{"house"} << "storm";
        QTest::newRow("style sentence is no subject")
            << "a fox in a forest, anime illustration, crisp line art, vibrant cel shading" << QStringList{"fox"} << "forest";
        QTest::newRow("German plural with umlaut") << "zwei Äpfel auf einem Tisch" << QStringList{"red apple×2"} << "";
        QTest::newRow("German colour ending") << "ein blaues Auto in der Stadt" << QStringList{"automobile:blue"} << "city";
        QTest::newRow("German plural") << "Katzen im Schnee" << QStringList{"cat×3"} << "snow";
        QTest::newRow("German compound") << "ein Holzhaus am Strand" << QStringList{"house"} << "beach";
        // The compound is read by its ending: "truck" leads to the delivery truck motif, as "haus"
        // in "Holzhaus" leads to the house.
        QTest::newRow("English compound") << "a big firetruck" << QStringList{"delivery truck"} << "";
        QTest::newRow("unknown word") << "a quxzwv" << none << "";
        QTest::newRow("adjectives are no subjects") << "my private zebra" << QStringList{"zebra"} << "";
        // 499 times four characters make 1996. Repeating a word is not a number: the result is one
        // cat without a count.
        QTest::newRow("very long") << QString(QStringLiteral("cat ")).repeated(499) << QStringList{"cat"} << "";
        // The phrase has 30 characters, so 70 repeats give 2100 and the cut at 1999 falls inside a
        // word, right after the "p" of "pig". Four subjects remain, in order of first mention.
        QTest::newRow("very long, many subjects")
            << QStringLiteral("dog cat horse cow pig owl fox ").repeated(70).left(1999) << QStringList{"dog", "cat", "horse", "cow"} << "";
        // Control characters touch the words directly and must not hide them. The "[31m" left from
        // the escape sequence must not become a subject either.
        QTest::newRow("control characters")
            << QString::fromUtf8("a dog\x01\x07 and a\x1b[31m cat\x7f\r\n") << QStringList{"dog", "cat"} << "";
        // The direction marks are invisible but sit right against the words, so they must not
        // count as letters. The Arabic word adds no subject.
        QTest::newRow("right-to-left marks and script")
            << QString::fromUtf8("\u202Ea horse\u202C next to \u200Fa cow\u200E \u0642\u0637\u0629") << QStringList{"horse", "cow"} << "";
        // Half a surrogate pair is not valid text, so it is put in as a QChar. The reader has to
        // get through it and find nothing.
        QTest::newRow("lone surrogate and nothing known") << (QStringLiteral("a ") + QChar(0xD800) + QStringLiteral("x")) << none << "";
    }

    void promptsDepicted()
    {
        QFETCH(QString, prompt);
        QFETCH(QStringList, subjects);
        QFETCH(QString, backdrop);
        const auto &library = scene::MotifLibrary::instance();
        // Goes through the JSON description instead of the reader's own structures, so reading and
        // describing are tested together.
        const QJsonObject depicted = scene::describe(scene::readPrompt(prompt, library));
        QStringList got;
        for (const QJsonValue &v : depicted.value(QStringLiteral("subjects")).toArray()) {
            const QJsonObject s = v.toObject();
            QString item = s.value(QStringLiteral("motif")).toString();
            // A missing count reads as 0, so single subjects get no suffix whether the count is
            // absent or 1.
            if (const int n = s.value(QStringLiteral("count")).toInt(); n > 1)
                item += QStringLiteral("×%1").arg(n);
            if (const QString c = s.value(QStringLiteral("colour")).toString(); !c.isEmpty())
                item += QLatin1Char(':') + c;
            got << item;
        }
        QCOMPARE(got, subjects);
        // The backdrop is matched as a part of the text, so a row asking for "storm" also accepts
        // "storm, sea".
        if (!backdrop.isEmpty())
            QVERIFY2(depicted.value(QStringLiteral("backdrop")).toString().contains(backdrop),
                     qPrintable(depicted.value(QStringLiteral("backdrop")).toString()));
    }

    void subjectsBeyondTheFourthAreNoted()
    {
        // Only four are drawn; the log says which were left out, so nobody wonders where the owl went.
        const auto &library = scene::MotifLibrary::instance();
        // Seven mentions but six different subjects. The second dog is already among the four
        // drawn, so it must not be reported as dropped.
        const QJsonObject depicted = scene::describe(scene::readPrompt(QStringLiteral("a dog, a cat, a horse, a cow, a pig and an owl, a dog"), library));
        QCOMPARE(depicted.value(QStringLiteral("subjects")).toArray().size(), 4);
        QCOMPARE(depicted.value(QStringLiteral("dropped")).toArray(), (QJsonArray{QStringLiteral("pig"), QStringLiteral("owl")}));
        // With nothing left out the key is absent altogether, not present with an empty list.
        QVERIFY(!scene::describe(scene::readPrompt(QStringLiteral("a dog and a cat"), library)).contains(QStringLiteral("dropped")));
    }

    void motifsAreDrawnFromTheFont()
    {
        // Every subject the prompt reader can name has a colour glyph; a recoloured motif takes the colour.
        const auto &library = scene::MotifLibrary::instance();
        QVERIFY(library.motifCount() > 1000);
        const auto bicycle = library.find(QStringLiteral("bicycles"));
        // The lookup takes the plural word, finds the motif and reports that it was a plural,
        // which a subject count can build on.
        QVERIFY(bicycle && bicycle->plural);
        const cv::Mat glyph = library.glyph(bicycle->motif.codepoint);
        QCOMPARE(glyph.type(), CV_8UC4);
        QVERIFY(glyph.rows > 64 && glyph.cols > 64);
        // A known motif word must not be taken for a colour.
        QVERIFY(!library.colour(QStringLiteral("bicycle")));
        // "rote" is an inflected German form, so colour lookup has to cope with endings as well as
        // with both languages.
        const auto red = library.colour(QStringLiteral("rote")), blue = library.colour(QStringLiteral("blue"));
        QVERIFY(red && blue);
        // Colours are floats from 0 to 1 in blue, green, red order, so red is index 2 and blue
        // index 0.
        QVERIFY(red->bgr[2] > 0.6f && red->bgr[0] < 0.4f);
        QVERIFY(blue->bgr[0] > 0.6f && blue->bgr[2] < 0.4f);
        // Missing data is named, not a crash.
        try {
            // The second path is the real one, so the failure can only come from the missing first
            // path, and the message has to name the package for it.
            scene::MotifLibrary::load(QStringLiteral("/nonexistent"), scene::MotifLibrary::motifSources().second);
            QFAIL("loaded without annotations");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("unicode-cldr-core")), e.what());
        }
    }

    void landmarksFindTheFaceNotTheBadge()
    {
        // Mirrored, turned, smaller and with a painted moustache, the face is a weaker match for the
        // landmark detector than the round mission badge on the suit; the face-box detector settles it.
        cv::Mat donor;
        cv::flip(m_portrait, donor, 1);
        cv::ellipse(donor, cv::Point(290, 142), cv::Size(26, 7), 0, 0, 360, cv::Scalar(30, 30, 40), cv::FILLED, cv::LINE_AA);
        cv::Mat turned;
        cv::warpAffine(donor, turned, cv::getRotationMatrix2D(cv::Point2f(256, 256), 10, 0.8), donor.size(),
                       cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        // An empty list would mean no face; the size check has to come before points[30] is read.
        const auto points = pipelines::faceLandmarks(turned);
        QCOMPARE(points.size(), size_t(68));
        const cv::Point2f nose = points[30];
        // Point 30 is the nose tip in the usual 68-point layout. The moustache centre (290, 142)
        // lands near (267, 161) after the turn and shrink, so a nose just above it lies well
        // inside this window.
        QVERIFY2(nose.y < 220 && nose.x > 200 && nose.x < 330, qPrintable(QStringLiteral("nose at %1,%2").arg(nose.x).arg(nose.y)));
    }

    void faceSwapFollowsLandmarks_data()
    {
        QTest::addColumn<cv::Mat>("face");
        // The face photo: the portrait made into another face, its features wider than the target's
        // (the only real face picture here), upright or mirrored, turned and smaller.
        cv::Mat wide;
        // The empty size makes resize work from the factors: 512 * 1.2 gives a width of 614 at an
        // unchanged height. Stretching one axis changes the proportions of the face, which the
        // later alignment cannot undo.
        cv::resize(m_portrait, wide, cv::Size(), 1.2, 1.0, cv::INTER_CUBIC);
        cv::Mat mirrored, turned;
        cv::flip(wide, mirrored, 1);
        cv::warpAffine(mirrored, turned, cv::getRotationMatrix2D(cv::Point2f(wide.cols / 2.f, wide.rows / 2.f), 10, 0.8),
                       wide.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        // The row keeps a cv::Mat that shares the pixels by reference count, so they outlive this
        // function.
        QTest::newRow("wider face") << wide;
        QTest::newRow("wider face, mirrored, turned, smaller") << turned;
    }

    // Finds the landmarks again in the swapped picture and asks two things of them: the face stays
    // in the target's place, and its features take the source's shape.
    void faceSwapFollowsLandmarks()
    {
        QFETCH(cv::Mat, face);
        QVERIFY2(pipelines::landmarkFaceSwapAvailable(), "the face landmark model is missing");
        const auto target = pipelines::faceLandmarks(m_portrait);
        const auto source = pipelines::faceLandmarks(face);
        QCOMPARE(target.size(), size_t(68));
        QCOMPARE(source.size(), size_t(68));
        const auto out = pipelines::swapFace(m_portrait, face);
        QVERIFY(out);
        QCOMPARE(out->size(), m_portrait.size());
        const auto result = pipelines::faceLandmarks(*out);
        QCOMPARE(result.size(), size_t(68));

        // The face is found where the target's was.
        const double eyes = cv::norm((target[36] + target[39]) * 0.5f - (target[42] + target[45]) * 0.5f);
        double distance = 0;
        for (size_t i = 0; i < 68; ++i)
            distance += cv::norm(result[i] - target[i]);
        // Gives the mean distance as a share of the eye distance. With eyes 60 pixels apart and
        // distances adding up to 204, it is 204 / (68 * 60) = 0.05, just within the limit.
        distance /= 68 * eyes;
        QVERIFY2(distance <= 0.05, qPrintable(QStringLiteral("mean landmark distance %1 of the eye distance").arg(distance)));

        // Its features are the face photo's: brows, eyes, nose and mouth, compared in shape (scale,
        // turn and place taken out), are closer to the source's than to the target's.
        const std::vector<cv::Point2f> innerR(result.begin() + 17, result.end());
        auto shapeDistance = [&](const std::vector<cv::Point2f> &points) {
            // Fits the points onto the result's by scale, turn and shift, so what distance remains
            // is a difference in shape. The jaw is cut here too, so that both lists pair up by
            // index.
            const auto fitted = pipelines::similarityFit(std::vector<cv::Point2f>(points.begin() + 17, points.end()), innerR);
            double d = 0;
            for (size_t i = 0; i < innerR.size(); ++i)
                d += cv::norm(fitted[i] - innerR[i]);
            return d / (innerR.size() * eyes);
        };
        // Both distances are measured against the same result points with the same divisor, so
        // they can be compared directly.
        const double toSource = shapeDistance(source), toTarget = shapeDistance(target);
        QVERIFY2(toSource < toTarget, qPrintable(QStringLiteral("to source %1, to target %2").arg(toSource).arg(toTarget)));

        // Far from the face nothing changes.
        QCOMPARE(cv::norm(m_portrait(cv::Rect(0, 400, 100, 100)), (*out)(cv::Rect(0, 400, 100, 100)), cv::NORM_INF), 0.0);
    }

    // The rule in the table is to double the picture, but to stop when the longer side reaches
    // 4096.
    void upscaleSizes_data()
    {
        QTest::addColumn<QSize>("input");
        QTest::addColumn<QSize>("output");
        QTest::newRow("small doubles") << QSize(451, 300) << QSize(902, 600);
        QTest::newRow("2048 doubles to 4096") << QSize(2048, 1536) << QSize(4096, 3072);
        // Doubling would give 6000, so the long side stops at 4096 and the other follows: 1500 *
        // 4096 / 3000 = 2048.
        QTest::newRow("3000 stops at 4096") << QSize(1500, 3000) << QSize(2048, 4096);
        // Smaller than the neighbourhood many filters look at, so this row checks that the steps
        // inside cope with almost no pixels.
        QTest::newRow("tiny") << QSize(3, 2) << QSize(6, 4);
    }

    void upscaleSizes()
    {
        QFETCH(QSize, input);
        QFETCH(QSize, output);
        cv::Mat in;
        // The cat is forced into the row's size without keeping its shape, since only the output
        // size is checked.
        cv::resize(m_cat, in, cv::Size(input.width(), input.height()), 0, 0, cv::INTER_AREA);
        const cv::Mat out = pipelines::upscale(in);
        QCOMPARE(QSize(out.cols, out.rows), output);
    }

    void upscaleRestoresFadedContrast()
    {
        cv::Mat faded;
        // The factor 0.5 halves the contrast and 70 lifts the blacks; -1 keeps the 8-bit depth.
        m_cat.convertTo(faded, -1, 0.5, 70); // values squeezed into 70..197
        const cv::Mat out = pipelines::upscale(faded);
        cv::Scalar fadedMean, fadedDev, outMean, outDev;
        cv::meanStdDev(faded, fadedMean, fadedDev);
        cv::meanStdDev(out, outMean, outDev);
        // Index 1 is green. Halving the contrast halved the deviation, so 1.5 asks for a good part
        // of it back: an original 40 becomes 20 when faded and must return to above 30.
        QVERIFY(outDev[1] > fadedDev[1] * 1.5);
        // An already good photo keeps its tones.
        cv::Mat goodOut;
        // Brought back to the original size so that the two can be compared pixel by pixel; the
        // limit leaves room for sharpening and mild tone changes.
        cv::resize(pipelines::upscale(m_coffee), goodOut, m_coffee.size(), 0, 0, cv::INTER_AREA);
        cv::Mat diff;
        cv::absdiff(goodOut, m_coffee, diff);
        QVERIFY(cv::mean(diff)[1] < 12.0);
    }

    // The ratio is width over height, and the longer side is 1536 in each row. For 9:16 the width
    // is 1536 * 9 / 16 = 864. The ratios are written with a decimal point to avoid integer
    // division.
    void paintingSizesAndDeterminism_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1:1") << 1.0 << QSize(1536, 1536);
        QTest::newRow("3:4") << 0.75 << QSize(1152, 1536);
        QTest::newRow("4:3") << 4.0 / 3 << QSize(1536, 1152);
        QTest::newRow("9:16") << 9.0 / 16 << QSize(864, 1536);
        QTest::newRow("16:9") << 16.0 / 9 << QSize(1536, 864);
    }

    void paintingSizesAndDeterminism()
    {
        QFETCH(double, ratio);
        QFETCH(QSize, size);
        const QString prompt = QStringLiteral("a city at night, cyberpunk");
        const cv::Mat a = pipelines::paint(prompt, ratio);
        QCOMPARE(QSize(a.cols, a.rows), size);
        // The same prompt and ratio must give the same picture to the last pixel, so any noise in
        // the painting has to be seeded from its inputs.
        QCOMPARE(cv::norm(a, pipelines::paint(prompt, ratio), cv::NORM_INF), 0.0);
    }

    void paintingFollowsTheWords()
    {
        // Night scenes are dark, snow scenes bright, pencil sketches grey.
        const double night = cv::mean(pipelines::paint(QStringLiteral("a lake at night"), 1.0))[1];
        const double snow = cv::mean(pipelines::paint(QStringLiteral("snowy winter hills"), 1.0))[1];
        // The scenes must be 60 levels apart in mean green, which tests their order and distance
        // without fixing the brightness of either.
        QVERIFY2(night + 60 < snow, qPrintable(QStringLiteral("%1 vs %2").arg(night).arg(snow)));
        QVERIFY(meanChannelSpread(pipelines::paint(QStringLiteral("a harbour, pencil sketch"), 1.0)) < 8.0);
        // One full stop must be enough to change the picture, so the exact text has an influence
        // and not just the subjects read from it.
        QVERIFY(cv::norm(pipelines::paint(QStringLiteral("a fox"), 1.0), pipelines::paint(QStringLiteral("a fox."), 1.0),
                         cv::NORM_L1) > 0);
    }

    // One row for each way the field is made; the sampler must agree with both.
    void noiseSamplerReadsTheField_data()
    {
        QTest::addColumn<float>("cell");
        QTest::addColumn<int>("octaves");
        QTest::newRow("fine cells, made at full size") << 12.f << 2;
        QTest::newRow("broad cells, made small and enlarged") << 240.f << 3;
    }

    void noiseSamplerReadsTheField()
    {
        // Not square, so that swapped coordinates show.
        const cv::Size size(900, 500);
        QFETCH(float, cell);
        QFETCH(int, octaves);
        const cv::Mat field = ops::fractalNoise(size, cell, octaves, 77);
        QCOMPARE(field.size(), size);
        double lo, hi;
        cv::minMaxLoc(field, &lo, &hi);
        // Values must stay within 0 to 1 and also cover more than 0.7 of it, so an almost flat
        // field fails.
        QVERIFY2(lo >= 0.0 && hi <= 1.0 && hi - lo > 0.7, qPrintable(QStringLiteral("%1..%2").arg(lo).arg(hi)));
        QCOMPARE(cv::norm(field, ops::fractalNoise(size, cell, octaves, 77), cv::NORM_INF), 0.0);

        const ops::NoiseSampler sampler(size, cell, octaves, 77);
        double worst = 0;
        // The steps 37 and 41 are not multiples of each other or of the cell sizes, so the samples
        // fall at varied places within the cells. They give 14 rows of 22 points.
        for (int y = 0; y < size.height; y += 37)
            for (int x = 0; x < size.width; x += 41)
                worst = std::max(worst, double(std::abs(sampler.at(x, y) - field.at<float>(y, x))));
        QVERIFY2(worst < 0.03, qPrintable(QStringLiteral("differs by %1").arg(worst)));
    }

    // The mapped column says whether the memory checks apply. 2048 * 1024 bytes is exactly 2 MB
    // and expected to be mapped; 300 * 200 * 3 is only 180000 bytes and is not.
    void pictureBuffersComeAndGoWithTheirMatrices_data()
    {
        QTest::addColumn<cv::Size>("size");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("mapped");
        QTest::newRow("small, from the heap") << cv::Size(300, 200) << CV_8UC3 << false;
        QTest::newRow("exactly the mapped size") << cv::Size(2048, 1024) << CV_8UC1 << true;
        QTest::newRow("float canvas, 1536 pixels") << cv::Size(1536, 1536) << CV_32FC3 << true;
        QTest::newRow("12-megapixel photo") << cv::Size(4000, 3000) << CV_8UC3 << true;
    }

    void pictureBuffersComeAndGoWithTheirMatrices()
    {
        QFETCH(cv::Size, size);
        QFETCH(int, type);
        QFETCH(bool, mapped);
        // Called before the first matrix of this test, so the buffers made below come from the
        // picture allocator.
        usePictureMemory();
        const double before = residentMb();
        // Starts at -1, a value no norm can have, so the check for 0 also proves that the work
        // ran.
        double during = 0, copyDiffers = -1;
        cv::Size made;
        auto work = [&] {
            cv::Mat a(size, type);
            // Writing random values touches all pages; memory that is merely reserved would not
            // show as resident.
            cv::randu(a, cv::Scalar::all(0), cv::Scalar::all(255));
            cv::Mat b = a.clone();
            copyDiffers = cv::norm(a, b, cv::NORM_INF);
            // Views and operations that make new matrices of the same size.
            cv::Mat half;
            cv::resize(a(cv::Rect(0, 0, size.width / 2, size.height / 2)), half, size, 0, 0, cv::INTER_LINEAR);
            const cv::Mat sum = half + b;
            made = sum.size();
            // Read while a, b, half and sum are all alive, so four full-size buffers are counted.
            during = residentMb();
        };
        // As in the server: a buffer of the size made and freed first, then the work on a thread of
        // its own (a heap allocator would keep that thread's arena for the next run).
        {
            cv::Mat first(size, type, cv::Scalar::all(1));
        }
        // The lambda writes to locals by reference, so the results may be read only after join.
        std::thread worker(work);
        worker.join();
        QCOMPARE(copyDiffers, 0.0);
        QCOMPARE(made, size);
        if (mapped) {
            const double bytes = double(size.area()) * double(CV_ELEM_SIZE(type)) / (1 << 20);
            // For the float canvas a buffer is 1536 * 1536 * 12 bytes = 27 MB. Four are alive and
            // the check asks for 2.5, or 67.5 MB, which leaves slack for pages that were resident
            // before.
            QVERIFY2(during > before + 2.5 * bytes, qPrintable(QStringLiteral("%1 MB -> %2 MB").arg(before).arg(during)));
            // Every buffer is back with the system.
            QVERIFY2(residentMb() < before + 1.0, qPrintable(QStringLiteral("%1 MB -> %2 MB").arg(before).arg(residentMb())));
        }

        // A matrix over memory of its own leaves that memory alone.
        std::vector<float> own(size_t(size.area()), 0.5f);
        {
            // A matrix made over a given pointer does not own the memory; the vector does and has
            // to outlive it.
            cv::Mat view(size, CV_32F, own.data());
            view += 1.f;
        }
        // 0.5 + 1 = 1.5 shows that the addition worked in place, and reading it after the view is
        // gone shows that the vector's memory was not released with it.
        QCOMPARE(own.back(), 1.5f);
    }

    void compose()
    {
        const cv::Mat two = pipelines::compose({m_cat, m_coffee});
        // Both pictures are about 1.5 times as wide as high, so side by side at equal height they
        // come to about three heights.
        QVERIFY(two.cols > 2 * two.rows);
        const cv::Mat four = pipelines::compose({m_cat, m_coffee, m_portrait, m_cat});
        QVERIFY(std::max(four.cols, four.rows) <= 2048);
        // In a single row the four would be about 5.5 times as wide as high, and the height would
        // stay below a third of the width.
        QVERIFY(four.rows > four.cols / 3); // two rows
        // For a square from 600 by 400, cropping keeps the short side and padding extends to the
        // long one.
        QCOMPARE(pipelines::cropToAspect(m_coffee, 1.0).size(), cv::Size(400, 400));
        QCOMPARE(pipelines::padToAspect(m_coffee, 1.0).size(), cv::Size(600, 600));
    }
};

LUMORA_TEST_MAIN(TestGeneratePipelines)
#include "tst_generate_pipelines.moc"
