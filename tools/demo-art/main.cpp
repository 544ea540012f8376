// Renders the demo catalog's pictures: gradient backgrounds, a procedural motif and emoji art, written as
// small JPEGs. Deterministic: the same art.json gives the same pictures.
//
// art.json: {"pictures": [{"file": "cover-x.jpg", "size": [600, 800], "colors": ["#FF6B6B", "#FFD93D"],
//            "emoji": ["🦸"], "motif": "orbs|rings|waves|confetti|stars|grid|blobs|stripes", "layout": "cover|banner"}]}
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>
#include <cstdio>

namespace {

// Turns each picture record into one JPEG of at most this many bytes (61440). main reads the
// records and passes each through render, which paints it, and encode, which compresses it, then
// writes the result. render paints back to front: gradient, glow, motif, disc, emoji, shade. One
// random generator, seeded from the file name, runs through the whole motif, so adding or removing
// a draw changes the shapes that follow. A picture that fails is reported and counted, and the
// rest still go ahead.
constexpr int kMaxBytes = 60 * 1024;

// Gives each file name its own motif pattern, so renaming a picture also changes its random
// shapes.
quint32 seedFor(const QString &name)
{
    quint32 h = 2166136261u; // FNV-1a: stable across runs and Qt versions
    for (const char c : name.toUtf8()) {
        // The cast keeps bytes above 127 from being sign-extended, and the unsigned product below
        // wraps modulo 2^32, as the hash requires.
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// Colour emoji come as fixed-size bitmaps; render once at the native size, then scale smoothly.
QImage emojiImage(const QString &emoji)
{
    // Larger than the font's pixel size, to leave room around the centred glyph; the spare border
    // is trimmed below.
    QImage img(160, 160, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPixelSize(109);
    p.setFont(font);
    p.drawText(img.rect(), Qt::AlignCenter, emoji);
    p.end();
    // Trim to the drawn pixels so placement is by the glyph, not the font box.
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    // The first drawn pixel sets all four bounds, since left and top start past the far edge and
    // right and bottom at -1. Alpha of 8 or less counts as empty, so a faint fringe does not widen
    // the box.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 8) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // The bounds are inclusive, hence the + 1: columns 20 to 139 are 120 wide. If nothing was
    // drawn, the whole transparent image comes back, so drawEmoji never divides by a zero size.
    return right < 0 ? img : img.copy(left, top, right - left + 1, bottom - top + 1);
}

void drawEmoji(QPainter &p, const QString &emoji, const QPointF &center, double size, double angle = 0)
{
    const QImage img = emojiImage(emoji);
    // Fits the longer side to size: a 120 by 100 image at size 300 is scaled by 2.5 to 300 by 250.
    const double scale = size / std::max(img.width(), img.height());
    const QSizeF drawn(img.width() * scale, img.height() * scale);
    p.save();
    // The origin moves to the centre before the rotation, so the rectangle built around (0, 0)
    // turns about its own middle.
    p.translate(center);
    p.rotate(angle);
    // Soft shadow: the glyph's silhouette, darkened and offset, drawn a few times with falling alpha.
    QImage shadow = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter sp(&shadow);
    // SourceIn keeps the fill only where the glyph has pixels and scales it by their alpha, which
    // turns the colours into a dark silhouette.
    sp.setCompositionMode(QPainter::CompositionMode_SourceIn);
    sp.fillRect(shadow.rect(), QColor(0, 0, 0, 90));
    sp.end();
    const QRectF rect(-drawn.width() / 2, -drawn.height() / 2, drawn.width(), drawn.height());
    // At size 300 the copies sit 7.5, 15 and 22.5 pixels down. All have the same alpha; the shadow
    // fades because fewer of them overlap further out. The offset is in rotated coordinates, so it
    // tilts with the glyph.
    for (int i = 1; i <= 3; ++i)
        p.drawImage(rect.translated(0, size * 0.025 * i), shadow);
    p.drawImage(rect, img);
    p.restore();
}

// An unknown or empty motif draws nothing. Branches that set a pen put it back to none, and those
// that move the painter restore it, so render can go on in plain picture coordinates.
void drawMotif(QPainter &p, const QString &motif, const QSize &size, QRandomGenerator &rng, const QList<QColor> &colors)
{
    const double w = size.width(), h = size.height();
    // generateDouble is below 1, so lo can come up but hi is the open end of the range.
    auto rnd = [&](double lo, double hi) { return lo + (hi - lo) * rng.generateDouble(); };
    p.setPen(Qt::NoPen);
    if (motif == QLatin1String("orbs")) {
        for (int i = 0; i < 14; ++i) {
            const QPointF c(rnd(0, w), rnd(0, h));
            const double r = rnd(w * 0.05, w * 0.22);
            // The gradient reaches zero alpha at the same radius as the ellipse, so an orb has no
            // visible edge.
            QRadialGradient g(c, r);
            g.setColorAt(0, withAlpha(Qt::white, int(rnd(40, 110))));
            g.setColorAt(1, withAlpha(Qt::white, 0));
            p.setBrush(g);
            p.drawEllipse(c, r, r);
        }
    } else if (motif == QLatin1String("rings")) {
        const QPointF c(rnd(w * 0.3, w * 0.7), rnd(h * 0.3, h * 0.6));
        for (int i = 1; i <= 9; ++i) {
            // Alpha falls from 64 on the innermost ring to 16 on the ninth.
            p.setPen(QPen(withAlpha(Qt::white, 70 - i * 6), w * 0.018));
            p.setBrush(Qt::NoBrush);
            const double r = w * 0.09 * i;
            p.drawEllipse(c, r, r);
        }
        p.setPen(Qt::NoPen);
    } else if (motif == QLatin1String("waves")) {
        for (int band = 0; band < 5; ++band) {
            QPainterPath path;
            // Bands start at 45% of the height and end at 93%. Lower ones are painted later and
            // more strongly, with alpha rising from 38 to 70.
            const double base = h * (0.45 + band * 0.12);
            // freq is the number of full waves across the width, because x / w runs from 0 to 1.
            const double amp = h * rnd(0.02, 0.05), phase = rnd(0, 6.28), freq = rnd(1.2, 2.4);
            // Starting and ending at the bottom corners closes the path below the curve, so the
            // fill covers everything under the wave.
            path.moveTo(0, h);
            for (int x = 0; x <= int(w); x += 6)
                path.lineTo(x, base + amp * std::sin(phase + freq * 6.28 * x / w));
            path.lineTo(w, h);
            path.closeSubpath();
            p.setBrush(withAlpha(band % 2 ? colors.value(0) : Qt::white, 38 + band * 8));
            p.drawPath(path);
        }
    } else if (motif == QLatin1String("confetti")) {
        static const QList<QColor> palette{QColor("#FFFFFF"), QColor("#FFE66D"), QColor("#FF6B9D"), QColor("#4ECDC4"),
                                           QColor("#A78BFA")};
        for (int i = 0; i < 70; ++i) {
            p.save();
            p.translate(rnd(0, w), rnd(0, h));
            p.rotate(rnd(0, 360));
            // The draw stays below 4.999 for the five colours, so truncation gives an index from 0
            // to 4 and never 5.
            p.setBrush(withAlpha(palette[int(rnd(0, palette.size() - 0.001))], int(rnd(120, 220))));
            const double s = rnd(w * 0.012, w * 0.03);
            if (i % 3 == 0)
                p.drawEllipse(QPointF(0, 0), s * 0.6, s * 0.6);
            else
                p.drawRoundedRect(QRectF(-s, -s * 0.35, s * 2, s * 0.7), s * 0.2, s * 0.2);
            p.restore();
        }
    } else if (motif == QLatin1String("stars")) {
        for (int i = 0; i < 26; ++i) {
            const QPointF c(rnd(0, w), rnd(0, h));
            const double r = rnd(w * 0.01, w * 0.045);
            QPainterPath star;
            for (int k = 0; k < 8; ++k) {
                // Eight points, 45 degrees apart, alternate between the full radius and 28% of it,
                // which makes a four-pointed star. Angle 0 points up, since y grows downwards.
                const double a = k * M_PI / 4, rr = k % 2 ? r * 0.28 : r;
                const QPointF pt(c.x() + rr * std::sin(a), c.y() - rr * std::cos(a));
                k ? star.lineTo(pt) : star.moveTo(pt);
            }
            star.closeSubpath();
            p.setBrush(withAlpha(Qt::white, int(rnd(110, 230))));
            p.drawPath(star);
        }
    } else if (motif == QLatin1String("grid")) {
        // A horizon sun over a receding grid.
        const double horizon = h * 0.62;
        QLinearGradient sun(0, horizon - w * 0.32, 0, horizon);
        sun.setColorAt(0, withAlpha(QColor("#FFE66D"), 230));
        sun.setColorAt(1, withAlpha(QColor("#FF6B9D"), 230));
        p.setBrush(sun);
        // The whole circle is drawn first; the floor painted next covers its lower half at alpha
        // 200, so a dim reflection shows through.
        p.drawEllipse(QPointF(w / 2, horizon), w * 0.3, w * 0.3);
        p.setBrush(withAlpha(QColor("#14002E"), 200));
        p.drawRect(QRectF(0, horizon, w, h - horizon));
        p.setPen(QPen(withAlpha(QColor("#FF4FD8"), 170), 2));
        // The 25 lines are 0.03 w apart at the horizon and 0.25 w apart at the bottom, which gives
        // the perspective. The outer ones run off the picture and are clipped.
        for (int i = -12; i <= 12; ++i)
            p.drawLine(QPointF(w / 2 + i * w * 0.03, horizon), QPointF(w / 2 + i * w * 0.25, h));
        for (int j = 1; j < 9; ++j) {
            // The power crowds the lines towards the horizon: j = 1 lies about 2% of the way down,
            // j = 4 about 29%, and j = 8 on the bottom edge.
            const double y = horizon + (h - horizon) * std::pow(j / 8.0, 1.8);
            p.drawLine(QPointF(0, y), QPointF(w, y));
        }
        p.setPen(Qt::NoPen);
    } else if (motif == QLatin1String("blobs")) {
        for (int i = 0; i < 5; ++i) {
            QPainterPath blob;
            const QPointF c(rnd(0, w), rnd(0, h));
            const double r = rnd(w * 0.15, w * 0.35);
            const int n = 6;
            QList<QPointF> pts;
            for (int k = 0; k < n; ++k) {
                const double a = k * 2 * M_PI / n, rr = r * rnd(0.7, 1.15);
                pts.append(QPointF(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a)));
            }
            // The points serve as control points and the curves meet at the midpoints between
            // them, which keeps the joins smooth. The last step, k = 6, wraps to pts[0] and ends
            // where the path began.
            blob.moveTo((pts[0] + pts[1]) / 2);
            for (int k = 1; k <= n; ++k)
                blob.quadTo(pts[k % n], (pts[k % n] + pts[(k + 1) % n]) / 2);
            p.setBrush(withAlpha(i % 2 ? Qt::white : colors.value(1, Qt::white).lighter(130), int(rnd(30, 70))));
            p.drawPath(blob);
        }
    } else if (motif == QLatin1String("stripes")) {
        p.save();
        p.translate(w / 2, h / 2);
        p.rotate(-28);
        // Stepping by two makes each gap as wide as a stripe. The stripes reach past the picture's
        // sides and ends so that the rotated set still covers it.
        for (int i = -12; i < 12; i += 2)
            p.fillRect(QRectF(i * w * 0.09, -h, w * 0.09, h * 2), withAlpha(Qt::white, 26));
        p.restore();
    }
}

QImage render(const QJsonObject &spec)
{
    const QJsonArray sizeJson = spec.value(QLatin1String("size")).toArray();
    // A missing or non-numeric entry falls back to 600 or 800 on its own.
    const QSize size(sizeJson.at(0).toInt(600), sizeJson.at(1).toInt(800));
    const bool banner = spec.value(QLatin1String("layout")).toString() == QLatin1String("banner");
    QList<QColor> colors;
    for (const QJsonValue &c : spec.value(QLatin1String("colors")).toArray())
        colors.append(QColor(c.toString()));
    // The gradient below divides by size() - 1, so two colours are the minimum. An empty list gets
    // both defaults; a single colour gets only the second one.
    while (colors.size() < 2)
        colors.append(colors.isEmpty() ? QColor("#7F5AF0") : QColor("#2CB67D"));
    QRandomGenerator rng(seedFor(spec.value(QLatin1String("file")).toString()));

    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const double w = size.width(), h = size.height();

    QLinearGradient bg(0, 0, w, h);
    // Spreads the stops evenly: three colours land at 0, 0.5 and 1.
    for (int i = 0; i < colors.size(); ++i)
        bg.setColorAt(double(i) / (colors.size() - 1), colors[i]);
    // Also gives the new image its first pixel values, since QImage leaves them uninitialised.
    p.fillRect(img.rect(), bg);
    QRadialGradient glow(QPointF(w * 0.25, h * 0.2), std::max(w, h) * 0.7);
    glow.setColorAt(0, withAlpha(Qt::white, 60));
    glow.setColorAt(1, withAlpha(Qt::white, 0));
    p.fillRect(img.rect(), glow);

    drawMotif(p, spec.value(QLatin1String("motif")).toString(), size, rng, colors);

    QStringList emoji;
    for (const QJsonValue &e : spec.value(QLatin1String("emoji")).toArray())
        emoji.append(e.toString());
    const QPointF center = banner ? QPointF(w * 0.74, h * 0.48) : QPointF(w * 0.5, h * 0.44);
    // The art is sized from the height on a banner and from the width on a cover: 600 by 800 gives
    // a unit of 300 around (300, 352).
    const double unit = banner ? h * 0.62 : w * 0.5;
    // A frosted disc behind the art.
    QRadialGradient disc(center, unit * 0.78);
    disc.setColorAt(0, withAlpha(Qt::white, 90));
    disc.setColorAt(0.8, withAlpha(Qt::white, 40));
    disc.setColorAt(1, withAlpha(Qt::white, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(center, unit * 0.78, unit * 0.78);
    if (emoji.size() == 1) {
        drawEmoji(p, emoji[0], center, unit);
    } else if (emoji.size() == 2) {
        drawEmoji(p, emoji[0], center + QPointF(-unit * 0.3, unit * 0.04), unit * 0.72, -8);
        drawEmoji(p, emoji[1], center + QPointF(unit * 0.3, -unit * 0.04), unit * 0.72, 8);
    } else if (emoji.size() >= 3) {
        drawEmoji(p, emoji[0], center + QPointF(-unit * 0.36, unit * 0.1), unit * 0.6, -10);
        drawEmoji(p, emoji[2], center + QPointF(unit * 0.36, unit * 0.1), unit * 0.6, 10);
        // The middle emoji is larger and drawn last, so it overlaps its neighbours. Entries after
        // the third are not drawn.
        drawEmoji(p, emoji[1], center + QPointF(0, -unit * 0.12), unit * 0.66);
    }

    // Darker towards the text: the bottom of a cover, the left of a banner.
    QLinearGradient shade = banner ? QLinearGradient(0, 0, w * 0.7, 0) : QLinearGradient(0, h * 0.55, 0, h);
    // A cover darkens from nothing at 55% of its height to alpha 120 at the bottom; a banner fades
    // from 110 at the left to nothing at 70% of its width. Beyond those ends the gradient repeats
    // its end colour, so the clear part stays untouched.
    shade.setColorAt(0, withAlpha(Qt::black, banner ? 110 : 0));
    shade.setColorAt(1, withAlpha(Qt::black, banner ? 0 : 120));
    p.fillRect(img.rect(), shade);
    p.end();
    return img;
}

QByteArray encode(const QImage &img)
{
    // Tries nine qualities from 88 down to 40 and returns the first result that fits, which is the
    // highest that does. If none fits, the empty array tells main that the picture failed.
    for (int quality = 88; quality >= 40; quality -= 6) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(quality);
        writer.setOptimizedWrite(true);
        writer.setProgressiveScanWrite(true);
        writer.write(img);
        if (out.size() <= kMaxBytes)
            return out;
    }
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    // Must happen before QGuiApplication is constructed, because that is when the platform plugin
    // is chosen. A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumora-demo-art ART.json OUTDIR\n");
        // Exit code 2 is for wrong arguments; 1 means the input could not be opened or at least
        // one picture failed.
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "lumora-demo-art: cannot read %s\n", argv[1]);
        return 1;
    }
    const QJsonArray pictures = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("pictures")).toArray();
    int failures = 0;
    for (const QJsonValue &v : pictures) {
        const QJsonObject spec = v.toObject();
        const QString name = spec.value(QLatin1String("file")).toString();
        const QByteArray jpeg = encode(render(spec));
        QFile out(QString::fromLocal8Bit(argv[2]) + QLatin1Char('/') + name);
        // The empty check comes first, so a failed encode does not open, and thereby truncate, a
        // file already there. Opening does not create directories, so OUTDIR must exist.
        if (jpeg.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(jpeg) != jpeg.size()) {
            std::fprintf(stderr, "lumora-demo-art: could not write %s\n", qPrintable(name));
            ++failures;
            continue;
        }
        std::printf("%-36s %6lld bytes\n", qPrintable(name), static_cast<long long>(jpeg.size()));
    }
    return failures ? 1 : 0;
}
