// The "generate" contract both ends use: the one Base64 form pictures travel in, and the mode names.
#include "TestMain.h"
#include "protocol/GenerateContract.h"

using namespace protocol;
using protocol::generation::Mode;

class GenerateContractTest : public QObject {
    Q_OBJECT
private slots:
    // Both overloads (bytes as the server reads them, text as the app reads them) accept the same.
    void base64_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray() << true << QByteArray();
        QTest::newRow("no padding needed") << QByteArray("TWFu") << true << QByteArray("Man");
        QTest::newRow("one pad") << QByteArray("TWE=") << true << QByteArray("Ma");
        QTest::newRow("two pads") << QByteArray("TQ==") << true << QByteArray("M");
        QTest::newRow("plus and slash") << QByteArray("+/+/") << true << QByteArray::fromHex("fbffbf");
        QTest::newRow("several groups") << QByteArray("TWFuTWE=") << true << QByteArray("ManMa");
        QTest::newRow("missing padding") << QByteArray("TQ") << false << QByteArray();
        QTest::newRow("missing one pad") << QByteArray("TWE") << false << QByteArray();
        QTest::newRow("three pads") << QByteArray("T===") << false << QByteArray();
        QTest::newRow("only pads") << QByteArray("====") << false << QByteArray();
        QTest::newRow("pad then data") << QByteArray("TQ==TWFu") << false << QByteArray();
        QTest::newRow("lone pad in the middle") << QByteArray("TW=u") << false << QByteArray();
        QTest::newRow("pad, data, pad") << QByteArray("TW=u=E==") << false << QByteArray();
        QTest::newRow("line break") << QByteArray("TWFu\nTWFu") << false << QByteArray();
        QTest::newRow("trailing line break") << QByteArray("TWFu\n") << false << QByteArray();
        QTest::newRow("CR LF") << QByteArray("TWFu\r\nTWE=") << false << QByteArray();
        QTest::newRow("space") << QByteArray("TWF u") << false << QByteArray();
        QTest::newRow("tab") << QByteArray("TW\tFu") << false << QByteArray();
        QTest::newRow("url alphabet") << QByteArray("-_-_") << false << QByteArray();
        QTest::newRow("url alphabet mixed in") << QByteArray("TW-u") << false << QByteArray();
        QTest::newRow("high byte") << QByteArray("TWF\xc3") << false << QByteArray();
        QTest::newRow("nul byte") << QByteArray("TW\0u", 4) << false << QByteArray();
        // Bits below the last whole byte must be zero: "TR==" and "TWF=" would otherwise name the same
        // bytes as "TQ==" and "TWE=" (found by fuzzing).
        QTest::newRow("stray bits before two pads") << QByteArray("TR==") << false << QByteArray();
        QTest::newRow("stray bits before one pad") << QByteArray("TWF=") << false << QByteArray();
        QTest::newRow("stray bits, fuzz finding") << QByteArray("//P=") << false << QByteArray();
    }

    void base64()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(QByteArray, bytes);
        const auto fromBytes = decodeBase64(QByteArrayView(text));
        QCOMPARE(fromBytes.has_value(), valid);
        if (valid)
            QCOMPARE(*fromBytes, bytes);
        const auto fromText = decodeBase64(QStringView(QString::fromLatin1(text)));
        QCOMPARE(fromText, fromBytes);
    }

    // Characters beyond Latin-1 must not fold onto the alphabet on their way to bytes.
    void base64TextBeyondLatin1()
    {
        QVERIFY(!decodeBase64(QStringView(u"TWF\u0175")));
        QVERIFY(!decodeBase64(QStringView(u"\uFF34WFu"))); // a full-width "T"
    }

    // What the encoder writes the decoder takes back, for every length of the last group.
    void base64RoundTrip()
    {
        QByteArray all;
        for (int i = 0; i < 1000; ++i)
            all.append(char(i * 37));
        for (int n = 0; n < 7; ++n) {
            const QByteArray bytes = all.left(all.size() - n);
            const QString text = encodeBase64(bytes);
            QCOMPARE(text.toLatin1(), bytes.toBase64());
            QCOMPARE(*decodeBase64(QStringView(text)), bytes);
            QVERIFY(base64DecodedLength(text.size()) >= bytes.size());
        }
    }

    void modeNames()
    {
        for (const Mode mode : generation::modes())
            QCOMPARE(generation::modeFromName(generation::modeName(mode)), std::optional<Mode>(mode));
        QCOMPARE(generation::modeName(Mode::FaceSwap), QLatin1StringView("faceSwap"));
        QVERIFY(!generation::modeFromName(u"Template"));
        QVERIFY(!generation::modeFromName(u"faceswap"));
        QVERIFY(!generation::modeFromName(u""));
    }
};

LUMORA_TEST_MAIN(GenerateContractTest)
#include "tst_generate_contract.moc"
