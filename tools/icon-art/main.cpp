// Renders the app's desktop icon: a rounded square in the app's accent gradient holding a picture
// frame with a hill and a sun, and a sparkle at its corner (a picture made by magic). One drawing,
// written as scalable SVG and as PNGs of the sizes desktops look for, in the hicolor layout:
//   OUTDIR/scalable/apps/APP_ID.svg, OUTDIR/NxN/apps/APP_ID.png
// Deterministic: the same build draws the same files.
//   lumora-icon-art resources/icons/hicolor APP_ID
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <cstdio>

namespace {

// The drawing's own units; every target scales this square.
constexpr qreal kSide = 256;
const int kPngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// A four-pointed star with concave sides, centred on `c`.
QPainterPath sparkle(QPointF c, qreal radius)
{
    const qreal waist = radius * 0.18;
    QPainterPath path;
    path.moveTo(c + QPointF(0, -radius));
    path.quadTo(c + QPointF(waist, -waist), c + QPointF(radius, 0));
    path.quadTo(c + QPointF(waist, waist), c + QPointF(0, radius));
    path.quadTo(c + QPointF(-waist, waist), c + QPointF(-radius, 0));
    path.quadTo(c + QPointF(-waist, -waist), c + QPointF(0, -radius));
    path.closeSubpath();
    return path;
}

void draw(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // Tile: the accent gradient of the app's theme, leading to trailing.
    QLinearGradient tile(0, 0, kSide, kSide);
    tile.setColorAt(0, QColor(0x8B, 0x6B, 0xF9));
    tile.setColorAt(1, QColor(0xE8, 0x5D, 0xC7));
    const QRectF tileRect(8, 8, kSide - 16, kSide - 16);
    p.setBrush(tile);
    p.drawRoundedRect(tileRect, 56, 56);

    // The picture: a dark frame as the app's own background, with a hill and a sun inside.
    const QRectF frame(52, 68, 136, 124);
    p.setBrush(QColor(0x0E, 0x0E, 0x12));
    p.drawRoundedRect(frame, 22, 22);
    const QRectF inside = frame.adjusted(12, 12, -12, -12);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(inside, 12, 12);
    p.setClipPath(clip);
    QLinearGradient sky(inside.topLeft(), inside.bottomLeft());
    sky.setColorAt(0, QColor(0x3A, 0x2E, 0x7A));
    sky.setColorAt(1, QColor(0x8B, 0x6B, 0xF9));
    p.setBrush(sky);
    p.drawRect(inside);
    p.setBrush(QColor(0xFF, 0xC8, 0x57));
    p.drawEllipse(QPointF(inside.left() + 34, inside.top() + 30), 14, 14);
    QPainterPath hill;
    hill.moveTo(inside.left(), inside.bottom());
    hill.lineTo(inside.left(), inside.bottom() - 26);
    hill.cubicTo(inside.left() + 30, inside.bottom() - 58, inside.left() + 62, inside.bottom() - 20,
                 inside.left() + 80, inside.bottom() - 38);
    hill.cubicTo(inside.left() + 92, inside.bottom() - 50, inside.right() - 10, inside.bottom() - 46,
                 inside.right(), inside.bottom() - 30);
    hill.lineTo(inside.right(), inside.bottom());
    hill.closeSubpath();
    p.setBrush(QColor(0xE8, 0x5D, 0xC7));
    p.drawPath(hill);
    p.restore();

    // The sparkles, white, overlapping the frame's corner.
    p.setBrush(Qt::white);
    p.drawPath(sparkle(QPointF(184, 76), 40));
    p.drawPath(sparkle(QPointF(204, 150), 16));
}

bool writeSvg(const QString &path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(int(kSide), int(kSide)));
    svg.setViewBox(QRectF(0, 0, kSide, kSide));
    svg.setTitle(QStringLiteral("Lumora"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    draw(p);
    return p.end();
}

bool writePng(const QString &path, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(size / kSide, size / kSide);
    draw(p);
    p.end();
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumora-icon-art OUTDIR APP_ID\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString id = QString::fromLocal8Bit(argv[2]);
    auto place = [&](const QString &folder) {
        const QString dir = out + QLatin1Char('/') + folder + QStringLiteral("/apps");
        return QDir().mkpath(dir) ? dir + QLatin1Char('/') + id : QString();
    };
    const QString svg = place(QStringLiteral("scalable"));
    if (svg.isEmpty() || !writeSvg(svg + QStringLiteral(".svg"))) {
        std::fprintf(stderr, "lumora-icon-art: cannot write the SVG under %s\n", qPrintable(out));
        return 1;
    }
    for (const int size : kPngSizes) {
        const QString png = place(QStringLiteral("%1x%1").arg(size));
        if (png.isEmpty() || !writePng(png + QStringLiteral(".png"), size)) {
            std::fprintf(stderr, "lumora-icon-art: cannot write the %d px icon under %s\n", size, qPrintable(out));
            return 1;
        }
    }
    return 0;
}
