// The full-screen viewer's rules: fitted and largest scales, the decode size, panning bounds,
// double tap, and what a released drag does.
#include "TestMain.h"

#include "ViewerModel.h"

#include <QTest>

namespace {
// A phone-sized view at two device pixels per point, showing a 2048 × 1536 picture.
void phone(ViewerModel &m, QSizeF image = {2048, 1536}, qreal dpr = 2)
{
    m.setViewSize({390, 844});
    m.setDevicePixelRatio(dpr);
    m.setImageSize(image);
}
}

class ViewerModelTest : public QObject
{
    Q_OBJECT

private slots:
    void scales_data()
    {
        QTest::addColumn<QSizeF>("image");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<qreal>("fit");
        QTest::addColumn<qreal>("max");
        QTest::addColumn<QSizeF>("decode");
        // Fitted to the width; 4× the 1:1 pixels at most; decoded at the device pixels shown.
        QTest::newRow("large landscape") << QSizeF(2048, 1536) << 2.0 << 390.0 / 2048 << 2.0 << QSizeF(780, 585);
        QTest::newRow("large portrait, height bound") << QSizeF(1000, 4000) << 1.0 << 844.0 / 4000 << 4.0
                                                      << QSizeF(211, 844);
        // Smaller than the view: fitted scale above 1:1, decoded whole, never enlarged.
        QTest::newRow("small picture") << QSizeF(100, 100) << 1.0 << 3.9 << 4.0 << QSizeF(100, 100);
        QTest::newRow("tiny picture fits beyond the maximum") << QSizeF(20, 20) << 1.0 << 19.5 << 19.5 << QSizeF(20, 20);
    }

    void scales()
    {
        QFETCH(QSizeF, image);
        QFETCH(qreal, dpr);
        QFETCH(qreal, fit);
        QFETCH(qreal, max);
        QFETCH(QSizeF, decode);
        ViewerModel m;
        phone(m, image, dpr);
        QCOMPARE(m.fitScale(), fit);
        QCOMPARE(m.maxScale(), max);
        QCOMPARE(m.shownDecodeSize(), decode);
        QCOMPARE(m.clampScale(0.001), fit);
        QCOMPARE(m.clampScale(1000), max);
        QVERIFY(!m.isZoomed(fit));
        QVERIFY(!m.needsFullResolution(fit));
    }

    // The full picture is decoded only once the screen shows more pixels than the fitted decode.
    void fullResolutionOnlyWhenZoomed()
    {
        ViewerModel m;
        phone(m);
        QVERIFY(!m.needsFullResolution(m.fitScale() * 1.005));
        QVERIFY(m.needsFullResolution(m.fitScale() * 1.5));
        QVERIFY(m.needsFullResolution(m.maxScale()));
        ViewerModel small;
        phone(small, {100, 100}, 1);
        QVERIFY(!small.needsFullResolution(small.maxScale())); // already decoded whole
    }

    void panningStaysOnThePicture()
    {
        ViewerModel m;
        phone(m);
        // Fitted: centred vertically whatever is asked.
        const qreal fit = m.fitScale();
        QCOMPARE(m.clampOffset(fit, {-50, -50}), QPointF(0, (844 - 1536 * fit) / 2));
        // At 1:1 device pixels (0.5 points per pixel): 1024 × 768 points over a 390 × 844 view.
        QCOMPARE(m.clampOffset(0.5, {100, 100}), QPointF(0, 38));
        QCOMPARE(m.clampOffset(0.5, {-5000, 0}), QPointF(390 - 1024, 38));
        QCOMPARE(m.clampOffset(2.0, {-100, -200}), QPointF(-100, -200));
        QCOMPARE(m.clampOffset(2.0, {-1e6, -1e6}), QPointF(390 - 4096, 844 - 3072));
    }

    void zoomKeepsThePointUnderTheFingers()
    {
        ViewerModel m;
        phone(m);
        const QPointF anchor(200, 400);
        const QPointF start = m.clampOffset(1.0, {-500, -300});
        const QPointF pictureBefore = (anchor - start) / 1.0;
        const QPointF next = m.zoomOffset(1.0, start, 1.5, anchor);
        QCOMPARE((anchor - next) / 1.5, pictureBefore);
        // Zooming out past fit lands on the fitted, centred picture.
        QCOMPARE(m.zoomOffset(1.0, start, 0.01, anchor), m.clampOffset(m.fitScale(), {}));
    }

    void doubleTap()
    {
        ViewerModel m;
        phone(m);
        QCOMPARE(m.doubleTapScale(m.fitScale()), 0.5);   // to 1:1 pixels
        QCOMPARE(m.doubleTapScale(0.5), m.fitScale());  // and back
        ViewerModel small;
        phone(small, {300, 300}, 1);
        QCOMPARE(small.doubleTapScale(small.fitScale()), 2 * small.fitScale()); // at least twice the fitted size
        ViewerModel tiny;
        phone(tiny, {20, 20}, 1);
        QCOMPARE(tiny.doubleTapScale(tiny.fitScale()), tiny.maxScale());
    }

    void swipes_data()
    {
        QTest::addColumn<QPointF>("distance");
        QTest::addColumn<QPointF>("velocity");
        QTest::addColumn<bool>("zoomed");
        QTest::addColumn<bool>("hasPrevious");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<int>("outcome");
        const int none = ViewerModel::None, prev = ViewerModel::Previous, next = ViewerModel::Next,
                  close = ViewerModel::Close;
        QTest::newRow("left past a quarter: next") << QPointF(-120, 10) << QPointF() << false << true << true << next;
        QTest::newRow("right past a quarter: previous") << QPointF(120, -10) << QPointF() << false << true << true << prev;
        QTest::newRow("short and slow: stays") << QPointF(-60, 0) << QPointF(-100, 0) << false << true << true << none;
        QTest::newRow("short but flung: next") << QPointF(-40, 0) << QPointF(-1500, 0) << false << true << true << next;
        QTest::newRow("flung against the drag: stays") << QPointF(-40, 0) << QPointF(1500, 0) << false << true << true << none;
        QTest::newRow("last creation: no next") << QPointF(-300, 0) << QPointF() << false << true << false << none;
        QTest::newRow("first creation: no previous") << QPointF(300, 0) << QPointF() << false << false << true << none;
        QTest::newRow("down past a fifth: close") << QPointF(10, 200) << QPointF() << false << false << false << close;
        QTest::newRow("down flung: close") << QPointF(0, 40) << QPointF(0, 1200) << false << true << true << close;
        QTest::newRow("up: stays") << QPointF(0, -300) << QPointF(0, -1500) << false << true << true << none;
        QTest::newRow("zoomed: drags pan") << QPointF(-300, 0) << QPointF(-2000, 0) << true << true << true << none;
        QTest::newRow("zoomed: no close") << QPointF(0, 400) << QPointF() << true << true << true << none;
    }

    void swipes()
    {
        QFETCH(QPointF, distance);
        QFETCH(QPointF, velocity);
        QFETCH(bool, zoomed);
        QFETCH(bool, hasPrevious);
        QFETCH(bool, hasNext);
        QFETCH(int, outcome);
        ViewerModel m;
        phone(m);
        QCOMPARE(int(m.swipeOutcome(distance, velocity, zoomed, hasPrevious, hasNext)), outcome);
    }

    // Unknown picture size (an unreadable file): nothing to zoom, nothing to decode.
    void unknownPicture()
    {
        ViewerModel m;
        m.setViewSize({390, 844});
        QCOMPARE(m.fitScale(), 1.0);
        QVERIFY(m.shownDecodeSize().isEmpty());
        QVERIFY(!m.needsFullResolution(4));
    }
};

LUMORA_TEST_MAIN(ViewerModelTest)
#include "tst_viewer_model.moc"
