// Renders the onboarding's pictures (the "ob_" assets): illustrated portraits of a few made-up
// people and a cat, and the same people as the app's styles would turn them out (action figure in
// its box, anime, superhero poster, studio headshot, restored photo, chibi sticker, ...). Drawn
// with QPainter, deterministic, written as JPEGs of 600 × 800. With --language de, only the pictures
// that carry words, in German, as "ob_<name>_de" (the app takes those when it speaks German).
//   lumora-onboarding-art resources/images
//   lumora-onboarding-art --language de resources/images
#include <QDir>
#include <QFont>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtMath>
#include <cstdio>
#include <functional>

namespace {

// Paints fifteen portrait pictures in memory and saves them as JPEG files. Each picture function
// takes a `Look` from one of the people or a fresh one, changes some fields, and hands `render` a
// lambda that paints background, figure and lettering in that order, back to front. `drawPerson`
// turns the `Look` into a `Frame` and passes both to four layer functions, so face, hair and body
// stay in proportion. Random details come from generators with fixed seeds. `g_language` is the
// one mutable global: `main` has to set it before the pictures are built, because `words` reads it
// while they are painted.
constexpr int W = 600;
// Backgrounds and body bottoms are computed from W and H, but head positions such as 330 and the
// caption rectangles are plain pixel values. Changing the canvas size therefore shifts the
// composition instead of scaling it.
constexpr int H = 800;

// `drawHairBack` switches over these without a default, so a new value gets no hair behind the
// head until a case is added, while `drawHairFront` gives it the side parting. `CatEars` is the
// short cut plus two ears.
enum class Hair { Long, Short, Bun, Big, CatEars };
// Chooses how `shaded` fills a part: `Flat` is one plain colour, while `Photo` and `Soft` are
// gradients whose rim is darkened by 0.2 and 0.32. `Flat` also gets a stronger blush, since it has
// no other modelling.
enum class Shading { Photo, Flat, Soft };

// A plain value that describes one figure. The picture functions copy a person's `Look` and change
// fields before painting, so one picture's changes never reach another. Fields left alone keep the
// defaults given here.
struct Look {
    QColor skin{0xE8, 0xB8, 0x96};
    QColor hair{0x4A, 0x2E, 0x1E};
    Hair hairStyle = Hair::Long;
    QColor shirt{0x2A, 0x9D, 0x8F};
    QColor eyes{0x5B, 0x3A, 0x1E};
    QColor lips{0xC8, 0x5A, 0x5A};
    // Stretches the eyes more in height than in width. Above 1.2 it also adds a second highlight
    // to each eye and narrows the mouth, so crossing that value changes more than the size.
    qreal eyeScale = 1.0;
    // Multiplies both face radii. The neck and shoulders hang from the face's lower edge, so a
    // larger head also pushes the body down.
    qreal headScale = 1.0;
    // Scales the neck, torso, cape and emblem about the figure's vertical axis. The torso still
    // runs to the bottom of the canvas, so a small value makes a narrow body, not a short one.
    qreal bodyScale = 1.0;
    bool outline = false;
    bool beard = false;
    // Replaces `shirt` with a fixed dark cloth and adds a tie and lapels, so the shirt colour has
    // no effect while this is set.
    bool suit = false;
    // Adds both the cloth behind the shoulders and the bolt emblem on the chest.
    bool cape = false;
    bool mask = false;
    bool glasses = false;
    // Colours the cape, the bolt and the mask, each in its own shade. Without `cape` or `mask` it
    // is not used.
    QColor accent{0xE6, 0x39, 0x46};
    Shading shading = Shading::Photo;
};

// Interpolates each channel in a straight line, alpha included: t = 0 gives `a`, t = 1 gives `b`.
// Red 232 mixed toward 48 with t = 0.2 becomes 232 − 184 × 0.2, about 195. Nothing is clamped, so
// t has to stay between 0 and 1.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Works on its own copy and replaces the alpha instead of multiplying it, so a colour that was
// already translucent loses its old value. `a` runs from 0 to 1.
QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// Without `outline` this is no pen at all, so shapes end at their fill. The width is in painter
// units and does not follow the figure's scale: a small figure gets relatively thicker lines.
QPen outlinePen(const Look &look, qreal width = 5)
{
    return look.outline ? QPen(QColor(0x2B, 0x1D, 0x2E), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
                        : QPen(Qt::NoPen);
}

// A fill for a rounded body part: lit from the upper left.
QBrush shaded(const Look &look, const QColor &base, const QRectF &r)
{
    if (look.shading == Shading::Flat)
        return base;
    // The bright spot sits up and left of the centre by a share of the size: for a face 224 wide
    // and 276 high, about 40 and 61 units. The gradient uses the painter's coordinates, so `r`
    // must be the area the part really covers. Beyond the radius the last, darkest colour simply
    // continues.
    QRadialGradient g(r.center() + QPointF(-r.width() * 0.18, -r.height() * 0.22), std::max(r.width(), r.height()) * 0.75);
    const qreal depth = look.shading == Shading::Soft ? 0.32 : 0.2;
    g.setColorAt(0, base.lighter(112));
    g.setColorAt(0.65, base);
    g.setColorAt(1, mix(base, QColor(0x30, 0x10, 0x20), depth));
    return g;
}

// ---------- backgrounds

void bokeh(QPainter &p, const QColor &top, const QColor &bottom, const QList<QColor> &lights, quint32 seed)
{
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(0, 0, W, H, g);
    QRandomGenerator rng(seed);
    // The colours are taken in turn from `lights`, so the list must not be empty: the index is a
    // remainder by its size. Centres stay in the upper 80 % of the canvas and radii run from 30 to
    // 99.
    for (int i = 0; i < 26; ++i) {
        const QPointF c(rng.bounded(W), rng.bounded(H * 0.8));
        const qreal r = 30 + rng.bounded(70);
        QRadialGradient light(c, r);
        const QColor col = lights.at(i % lights.size());
        light.setColorAt(0, alpha(col, 0.35));
        light.setColorAt(0.7, alpha(col, 0.22));
        // The gradient ends fully transparent at the same radius as the circle drawn below, so the
        // spots melt into the background instead of showing a rim.
        light.setColorAt(1, alpha(col, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawEllipse(c, r, r);
    }
}

void studio(QPainter &p, const QColor &centre, const QColor &edge)
{
    // The centre lies at 38 % of the height, behind the head, and the radius is 600. The lower
    // corners are about 580 away, so they come close to `edge` without quite reaching it.
    QRadialGradient g(QPointF(W * 0.5, H * 0.38), H * 0.75);
    g.setColorAt(0, centre);
    g.setColorAt(1, edge);
    p.fillRect(0, 0, W, H, g);
}

void sky(QPainter &p)
{
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, QColor(0x5B, 0x9B, 0xF0));
    g.setColorAt(0.6, QColor(0xA8, 0xD4, 0xFF));
    g.setColorAt(1, QColor(0xFF, 0xD9, 0xEC));
    p.fillRect(0, 0, W, H, g);
    p.setPen(Qt::NoPen);
    // A cloud is four overlapping ellipses around (x, y), with both offsets and radii multiplied
    // by `s`, so it keeps its form at each size.
    const auto cloud = [&](qreal x, qreal y, qreal s) {
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawEllipse(QPointF(x, y), 70 * s, 34 * s);
        p.drawEllipse(QPointF(x - 50 * s, y + 10 * s), 45 * s, 26 * s);
        p.drawEllipse(QPointF(x + 55 * s, y + 8 * s), 50 * s, 28 * s);
        p.drawEllipse(QPointF(x + 10 * s, y - 22 * s), 42 * s, 30 * s);
    };
    cloud(110, 150, 1.0);
    cloud(480, 90, 0.8);
    cloud(520, 420, 0.9);
    cloud(60, 470, 0.7);
    // Petals drifting by.
    QRandomGenerator rng(7);
    for (int i = 0; i < 30; ++i) {
        // Saving and restoring for each petal keeps its move and turn from adding to those of the
        // next one.
        p.save();
        p.translate(rng.bounded(W), rng.bounded(H));
        p.rotate(rng.bounded(180));
        p.setBrush(QColor(0xFF, 0xB7, 0xD5, 200));
        p.drawEllipse(QPointF(0, 0), 7, 4);
        p.restore();
    }
}

void heroRays(QPainter &p)
{
    QRadialGradient g(QPointF(W / 2, H * 0.4), H * 0.8);
    g.setColorAt(0, QColor(0xFF, 0xC9, 0x4D));
    g.setColorAt(0.45, QColor(0xF2, 0x6B, 0x1D));
    g.setColorAt(1, QColor(0x5A, 0x0F, 0x2E));
    p.fillRect(0, 0, W, H, g);
    // The rays are drawn around a shifted, turning origin. The matching restore brings back canvas
    // coordinates, which the buildings further down rely on.
    p.save();
    p.translate(W / 2, H * 0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 34));
    // The rotation is meant to add up: 18 steps of 20 degrees make the full circle. A ray is 80
    // wide at a distance of 900, roughly 5 degrees, which leaves gaps of about 15. The farthest
    // corner is about 566 away, so the outer ends stay out of sight.
    for (int i = 0; i < 18; ++i) {
        p.rotate(20);
        QPainterPath ray;
        ray.moveTo(0, 0);
        ray.lineTo(-40, -900);
        ray.lineTo(40, -900);
        ray.closeSubpath();
        p.drawPath(ray);
    }
    p.restore();
    // The city below.
    QRandomGenerator rng(11);
    p.setBrush(QColor(0x2A, 0x0A, 0x1E));
    qreal x = 0;
    // Buildings are 40 to 89 wide and 120 to 319 high, with 4 pixels of sky between them. Each
    // step moves at least 44 to the right, so the loop ends, and the last building may run off the
    // canvas.
    while (x < W) {
        const qreal w = 40 + rng.bounded(50);
        const qreal h = 120 + rng.bounded(200);
        p.drawRect(QRectF(x, H - h, w, h));
        x += w + 4;
    }
}

void lasers(QPainter &p)
{
    QLinearGradient g(0, 0, W, H);
    g.setColorAt(0, QColor(0x1B, 0x1F, 0x6B));
    g.setColorAt(1, QColor(0x4B, 0x12, 0x7A));
    p.fillRect(0, 0, W, H, g);
    QRandomGenerator rng(98);
    const QList<QColor> beams{QColor(0x00, 0xF5, 0xFF), QColor(0xFF, 0x3C, 0xC7), QColor(0xB2, 0xFF, 0x59)};
    for (int i = 0; i < 22; ++i) {
        const QColor c = beams.at(i % beams.size());
        const QPointF from(rng.bounded(W), rng.bounded(H));
        const QPointF to(rng.bounded(W), rng.bounded(H));
        // Each beam is painted twice along the same line: a wide, faint stroke as the glow, then a
        // thin, nearly opaque one as the core. The core has to come second to stay bright.
        p.setPen(QPen(alpha(c, 0.25), 9, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        p.setPen(QPen(alpha(c, 0.9), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
    }
}

// ---------- the person

struct Frame {
    // The origin for almost everything on the figure: hair and face parts are placed as multiples
    // of the radii from this point, and the body takes its horizontal axis from it.
    QPointF head; // centre of the face
    qreal rx;     // face radii
    qreal ry;
};

// Combines the figure's scale with the head's own. With scale 0.9 and `headScale` 1.35 the radii
// are 112 × 1.215 = 136 and 138 × 1.215 = 168. `bodyScale` is left out on purpose: `drawBody`
// applies it.
Frame frameFor(const Look &look, QPointF centre, qreal scale)
{
    return {centre, 112 * scale * look.headScale, 138 * scale * look.headScale};
}

// Must run before the body and face, which cover most of what it paints. The colour is a little
// darker than the front hair, so the two layers read as depth.
void drawHairBack(QPainter &p, const Look &look, const Frame &f)
{
    p.setPen(outlinePen(look));
    // Only positions the shading; it does not limit the hair. All pieces share this one brush, so
    // the light runs across them as over a single mass.
    const QRectF box(f.head.x() - f.rx * 1.3, f.head.y() - f.ry * 1.22, f.rx * 2.6, f.ry * 2.6);
    p.setBrush(shaded(look, look.hair.darker(115), box));
    switch (look.hairStyle) {
    case Hair::Long: {
        QPainterPath path;
        // Goes down the left side, across a straight lower end and up the right side. The arc then
        // starts at its right end and sweeps 180 degrees counter-clockwise over the crown, back to
        // the left.
        path.moveTo(f.head.x() - f.rx * 1.18, f.head.y());
        path.cubicTo(f.head.x() - f.rx * 1.35, f.head.y() + f.ry * 1.2, f.head.x() - f.rx * 1.1, f.head.y() + f.ry * 1.75,
                     f.head.x() - f.rx * 0.7, f.head.y() + f.ry * 1.85);
        path.lineTo(f.head.x() + f.rx * 0.7, f.head.y() + f.ry * 1.85);
        path.cubicTo(f.head.x() + f.rx * 1.1, f.head.y() + f.ry * 1.75, f.head.x() + f.rx * 1.35, f.head.y() + f.ry * 1.2,
                     f.head.x() + f.rx * 1.18, f.head.y());
        path.arcTo(QRectF(f.head.x() - f.rx * 1.18, f.head.y() - f.ry * 1.15, f.rx * 2.36, f.ry * 2.2), 0, 180);
        p.drawPath(path);
        break;
    }
    case Hair::Bun:
        // The knot comes first, so the cap of hair drawn next hides its lower part and it seems to
        // sit behind the crown.
        p.drawEllipse(QPointF(f.head.x(), f.head.y() - f.ry * 1.12), f.rx * 0.5, f.rx * 0.45);
        p.drawEllipse(QRectF(f.head.x() - f.rx * 1.1, f.head.y() - f.ry * 1.1, f.rx * 2.2, f.ry * 1.9));
        break;
    case Hair::Big:
        // Fourteen circles follow an arc from 0.95π to 2.05π. With y pointing down, those angles
        // run from the left side over the top to the right. The large ellipse after the loop fills
        // the middle and leaves the circles as a curly edge.
        for (int i = 0; i < 14; ++i) {
            const qreal a = M_PI * (0.95 + i * 1.1 / 13);
            p.drawEllipse(QPointF(f.head.x() + std::cos(a) * f.rx * 1.05, f.head.y() - f.ry * 0.1 + std::sin(a) * f.ry * 1.0),
                          f.rx * 0.42, f.rx * 0.42);
        }
        p.drawEllipse(QRectF(f.head.x() - f.rx * 1.25, f.head.y() - f.ry * 1.15, f.rx * 2.5, f.ry * 2.0));
        break;
    case Hair::CatEars:
    case Hair::Short:
        p.drawEllipse(QRectF(f.head.x() - f.rx * 1.08, f.head.y() - f.ry * 1.12, f.rx * 2.16, f.ry * 1.7));
        break;
    }
    if (look.hairStyle == Hair::CatEars) {
        // `side` mirrors one set of coordinates to both halves of the head, a pattern used for
        // paired parts throughout. The ears follow the cap so they lie over it, in the unshaded
        // front colour.
        for (int side : {-1, 1}) {
            QPainterPath ear;
            ear.moveTo(f.head.x() + side * f.rx * 0.35, f.head.y() - f.ry * 0.95);
            ear.lineTo(f.head.x() + side * f.rx * 0.95, f.head.y() - f.ry * 1.5);
            ear.lineTo(f.head.x() + side * f.rx * 1.0, f.head.y() - f.ry * 0.55);
            ear.closeSubpath();
            p.setBrush(look.hair);
            p.drawPath(ear);
        }
    }
}

void drawBody(QPainter &p, const Look &look, const Frame &f, qreal scale)
{
    const qreal s = scale * look.bodyScale;
    // Starts a little above the chin, so the face drawn later hides the joint. For a face centred
    // at y 330 with all scales 1, this is 330 + 117 = 447, and the shoulders lie at 552.
    const qreal top = f.head.y() + f.ry * 0.85;
    const qreal shoulderY = top + 105 * s;
    // The cape comes first so that the torso covers its middle. Like the torso it ends 10 pixels
    // below the canvas, which keeps its lower edge and any outline out of the picture.
    if (look.cape) {
        QPainterPath cape;
        cape.moveTo(f.head.x() - 150 * s, shoulderY);
        cape.lineTo(f.head.x() - 330 * s, H + 10);
        cape.lineTo(f.head.x() + 330 * s, H + 10);
        cape.lineTo(f.head.x() + 150 * s, shoulderY);
        cape.closeSubpath();
        p.setPen(outlinePen(look));
        p.setBrush(look.accent.darker(130));
        p.drawPath(cape);
    }
    // Neck.
    const QRectF neck(f.head.x() - 42 * s, top - 20 * s, 84 * s, 140 * s);
    p.setPen(outlinePen(look));
    // Skin in the shadow of the chin. The open collar below uses the same mixture, so neck and
    // chest join without a visible step; change both together.
    p.setBrush(mix(look.skin, QColor(0x40, 0x20, 0x20), 0.18));
    p.drawRect(neck);
    // Torso.
    QPainterPath torso;
    torso.moveTo(f.head.x() - 230 * s, H + 10);
    torso.cubicTo(f.head.x() - 225 * s, shoulderY + 40 * s, f.head.x() - 200 * s, shoulderY, f.head.x() - 60 * s, shoulderY - 14 * s);
    torso.lineTo(f.head.x() + 60 * s, shoulderY - 14 * s);
    torso.cubicTo(f.head.x() + 200 * s, shoulderY, f.head.x() + 225 * s, shoulderY + 40 * s, f.head.x() + 230 * s, H + 10);
    torso.closeSubpath();
    const QColor cloth = look.suit ? QColor(0x23, 0x2B, 0x3A) : look.shirt;
    // The bounding box reaches below the canvas, so the light falls on the shoulders and the
    // darkest part of the gradient lies towards the bottom.
    p.setBrush(shaded(look, cloth, torso.boundingRect()));
    p.drawPath(torso);
    // Collar opening.
    QPainterPath collar;
    collar.moveTo(f.head.x() - 60 * s, shoulderY - 14 * s);
    // The control point lies 70 below the shoulder line, but a quadratic curve only goes halfway
    // towards it: the lowest point is 28 units down, scaled by `s`. With a suit the same opening
    // becomes the white shirt.
    collar.quadTo(f.head.x(), shoulderY + 70 * s, f.head.x() + 60 * s, shoulderY - 14 * s);
    collar.closeSubpath();
    p.setBrush(look.suit ? QColor(0xF4, 0xF4, 0xF6) : mix(look.skin, QColor(0x40, 0x20, 0x20), 0.18));
    p.drawPath(collar);
    // These parts go on top of the collar: the tie begins 10 units below the shoulder line, inside
    // the white area, and the lapels frame it from both sides.
    if (look.suit) {
        p.setBrush(QColor(0x8E, 0x1F, 0x2F)); // tie
        QPainterPath tie;
        tie.moveTo(f.head.x() - 14 * s, shoulderY + 10 * s);
        tie.lineTo(f.head.x() + 14 * s, shoulderY + 10 * s);
        tie.lineTo(f.head.x() + 22 * s, shoulderY + 150 * s);
        tie.lineTo(f.head.x(), shoulderY + 175 * s);
        tie.lineTo(f.head.x() - 22 * s, shoulderY + 150 * s);
        tie.closeSubpath();
        p.drawPath(tie);
        p.setBrush(QColor(0x1A, 0x20, 0x2C)); // lapels
        for (int side : {-1, 1}) {
            QPainterPath lapel;
            lapel.moveTo(f.head.x() + side * 62 * s, shoulderY - 12 * s);
            lapel.lineTo(f.head.x() + side * 20 * s, shoulderY + 180 * s);
            lapel.lineTo(f.head.x() + side * 95 * s, shoulderY + 60 * s);
            lapel.closeSubpath();
            p.drawPath(lapel);
        }
    }
    // The cape is tested a second time because the emblem belongs on the chest. Painted together
    // with the cloth, it would be covered by the torso.
    if (look.cape) {
        // The emblem: a bolt in a circle.
        const QPointF c(f.head.x(), shoulderY + 120 * s);
        p.setBrush(QColor(0xFF, 0xD1, 0x3B));
        p.drawEllipse(c, 48 * s, 48 * s);
        QPainterPath bolt;
        // The offsets are design units around the circle's centre, multiplied by `s` before they
        // are added, so the bolt shrinks with the circle. With a radius of 48 its tips at ±38 stay
        // inside.
        bolt.moveTo(c + QPointF(8, -38) * s);
        bolt.lineTo(c + QPointF(-20, 6) * s);
        bolt.lineTo(c + QPointF(0, 6) * s);
        bolt.lineTo(c + QPointF(-8, 38) * s);
        bolt.lineTo(c + QPointF(22, -8) * s);
        bolt.lineTo(c + QPointF(2, -8) * s);
        bolt.closeSubpath();
        p.setBrush(look.accent);
        p.drawPath(bolt);
    }
}

// Layers run from back to front: ears, face, beard, cheeks, eyes, mask, glasses, nose and mouth.
// Each covers what came before, so moving a block changes what stays visible.
void drawFace(QPainter &p, const Look &look, const Frame &f)
{
    const QPointF c = f.head;
    p.setPen(outlinePen(look));
    // Ears.
    p.setBrush(look.skin.darker(105));
    // Ears are centred almost on the edge of the face, which is painted next and hides their inner
    // halves.
    p.drawEllipse(QPointF(c.x() - f.rx * 0.98, c.y() + f.ry * 0.05), f.rx * 0.16, f.ry * 0.17);
    p.drawEllipse(QPointF(c.x() + f.rx * 0.98, c.y() + f.ry * 0.05), f.rx * 0.16, f.ry * 0.17);
    // Face.
    const QRectF face(c.x() - f.rx, c.y() - f.ry, f.rx * 2, f.ry * 2);
    QPainterPath facePath;
    facePath.moveTo(c.x() - f.rx, c.y() - f.ry * 0.1);
    // The control points lie 1.3 radii up so that the curve itself peaks at one: 0.25 × 0.1 + 0.75
    // × 1.3 = 1.0. The forehead thus touches the top of the `face` rectangle used for shading.
    facePath.cubicTo(c.x() - f.rx, c.y() - f.ry * 1.3, c.x() + f.rx, c.y() - f.ry * 1.3, c.x() + f.rx, c.y() - f.ry * 0.1);
    facePath.cubicTo(c.x() + f.rx, c.y() + f.ry * 0.6, c.x() + f.rx * 0.45, c.y() + f.ry, c.x(), c.y() + f.ry);
    facePath.cubicTo(c.x() - f.rx * 0.45, c.y() + f.ry, c.x() - f.rx, c.y() + f.ry * 0.6, c.x() - f.rx, c.y() - f.ry * 0.1);
    p.setBrush(shaded(look, look.skin, face));
    p.drawPath(facePath);
    if (look.beard) {
        // Along the jaw, below the cheeks; the mouth is drawn over it.
        QPainterPath beard;
        // The outer curve hangs 0.1 radius below the chin, so no bare skin shows beneath it. The
        // inner edge comes back at 0.42, above the mouth at 0.52. The slight transparency lets the
        // face's shading through.
        beard.moveTo(c.x() - f.rx * 0.97, c.y() + f.ry * 0.22);
        beard.cubicTo(c.x() - f.rx * 0.92, c.y() + f.ry * 0.8, c.x() - f.rx * 0.42, c.y() + f.ry * 1.1, c.x(), c.y() + f.ry * 1.1);
        beard.cubicTo(c.x() + f.rx * 0.42, c.y() + f.ry * 1.1, c.x() + f.rx * 0.92, c.y() + f.ry * 0.8, c.x() + f.rx * 0.97, c.y() + f.ry * 0.22);
        beard.cubicTo(c.x() + f.rx * 0.75, c.y() + f.ry * 0.62, c.x() + f.rx * 0.4, c.y() + f.ry * 0.42, c.x(), c.y() + f.ry * 0.42);
        beard.cubicTo(c.x() - f.rx * 0.4, c.y() + f.ry * 0.42, c.x() - f.rx * 0.75, c.y() + f.ry * 0.62, c.x() - f.rx * 0.97, c.y() + f.ry * 0.22);
        p.setBrush(alpha(look.hair.lighter(115), 0.9));
        p.drawPath(beard);
    }
    // Cheeks.
    p.setPen(Qt::NoPen);
    for (int side : {-1, 1}) {
        QRadialGradient blush(QPointF(c.x() + side * f.rx * 0.55, c.y() + f.ry * 0.32), f.rx * 0.3);
        // Gradient and circle have the same radius and the outer colour is transparent, so the
        // blush has no border.
        blush.setColorAt(0, QColor(0xFF, 0x6F, 0x7D, look.shading == Shading::Flat ? 120 : 70));
        blush.setColorAt(1, QColor(0xFF, 0x6F, 0x7D, 0));
        p.setBrush(blush);
        p.drawEllipse(QPointF(c.x() + side * f.rx * 0.55, c.y() + f.ry * 0.32), f.rx * 0.3, f.rx * 0.3);
    }
    // Eyes.
    const qreal eyeY = c.y() + f.ry * 0.02;
    // Heights grow with `es`, widths with its square root: at 1.8 an eye is 1.8 times as tall but
    // only 1.34 times as wide. Its half-width is then 0.27 of the face radius, less than its
    // distance of 0.4 from the middle, so the eyes cannot meet.
    const qreal es = look.eyeScale;
    for (int side : {-1, 1}) {
        const QPointF e(c.x() + side * f.rx * 0.4, eyeY);
        p.setPen(outlinePen(look, 3));
        p.setBrush(QColor(0xFB, 0xFB, 0xFB));
        p.drawEllipse(e, f.rx * 0.2 * std::sqrt(es), f.ry * 0.1 * es);
        p.setPen(Qt::NoPen);
        QRadialGradient iris(e, f.rx * 0.12 * es);
        iris.setColorAt(0, look.eyes.lighter(140));
        iris.setColorAt(1, look.eyes);
        p.setBrush(iris);
        p.drawEllipse(e, f.rx * 0.105 * std::sqrt(es), f.ry * 0.092 * es);
        p.setBrush(QColor(0x15, 0x10, 0x14));
        p.drawEllipse(e, f.rx * 0.055 * std::sqrt(es), f.ry * 0.05 * es);
        p.setBrush(Qt::white);
        p.drawEllipse(e + QPointF(-f.rx * 0.04, -f.ry * 0.04 * es), f.rx * 0.03 * es, f.rx * 0.03 * es);
        // The second, smaller highlight for enlarged eyes. The figures in this program that set
        // `eyeScale` all use 1.3 or more and get it; eyes of normal size keep one.
        if (es > 1.2)
            p.drawEllipse(e + QPointF(f.rx * 0.04, f.ry * 0.035 * es), f.rx * 0.018 * es, f.rx * 0.018 * es);
        // Upper lid and brow.
        p.setPen(QPen(QColor(0x2B, 0x1D, 0x22), f.rx * 0.035, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(e.x() - f.rx * 0.21 * std::sqrt(es), e.y() - f.ry * 0.11 * es, f.rx * 0.42 * std::sqrt(es), f.ry * 0.2 * es),
                  20 * 16, 140 * 16);
        // The brow moves up slightly as `es` grows, so that tall eyes do not run into it. Arc
        // angles count in sixteenths of a degree, from the right and counter-clockwise: 30 × 16
        // with a span of 120 × 16 covers 30 to 150 degrees, over the top.
        p.setPen(QPen(look.hair.darker(120), f.rx * 0.07, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(e.x() - f.rx * 0.24, e.y() - f.ry * 0.3 - f.ry * 0.05 * es, f.rx * 0.48, f.ry * 0.22), 30 * 16, 120 * 16);
    }
    if (look.mask) {
        QPainterPath mask;
        // The mask lies over finished eyes and shows them through holes cut from the band. The
        // holes have the size of the eye whites at `eyeScale` 1 and do not grow with it, so larger
        // eyes would be partly covered.
        mask.addRoundedRect(QRectF(c.x() - f.rx * 0.78, eyeY - f.ry * 0.17, f.rx * 1.56, f.ry * 0.34), f.ry * 0.16, f.ry * 0.16);
        QPainterPath holes;
        for (int side : {-1, 1})
            holes.addEllipse(QPointF(c.x() + side * f.rx * 0.4, eyeY), f.rx * 0.2, f.ry * 0.1);
        p.setPen(outlinePen(look, 3));
        p.setBrush(look.accent.darker(150));
        p.drawPath(mask.subtracted(holes));
    }
    if (look.glasses) {
        p.setPen(QPen(QColor(0x22, 0x22, 0x28), f.rx * 0.045));
        // A nearly clear white, so the eyes stay visible behind the lenses. The bridge runs
        // between −0.13 and 0.13 of the face radius, exactly the inner edges of the lenses: 0.4 −
        // 0.27 = 0.13.
        p.setBrush(QColor(255, 255, 255, 30));
        for (int side : {-1, 1})
            p.drawRoundedRect(QRectF(c.x() + side * f.rx * 0.4 - f.rx * 0.27, eyeY - f.ry * 0.16, f.rx * 0.54, f.ry * 0.3), 10, 10);
        p.drawLine(QPointF(c.x() - f.rx * 0.13, eyeY - f.ry * 0.04), QPointF(c.x() + f.rx * 0.13, eyeY - f.ry * 0.04));
    }
    // Nose.
    p.setPen(QPen(mix(look.skin, QColor(0x60, 0x30, 0x28), 0.45), f.rx * 0.035, Qt::SolidLine, Qt::RoundCap));
    // Without this, `drawPath` would fill the open curve with the brush left from the eyes or
    // glasses, and the nose would become a patch.
    p.setBrush(Qt::NoBrush);
    QPainterPath nose;
    nose.moveTo(c.x() + f.rx * 0.02, c.y() + f.ry * 0.12);
    nose.quadTo(c.x() + f.rx * 0.1, c.y() + f.ry * 0.3, c.x() - f.rx * 0.05, c.y() + f.ry * 0.33);
    p.drawPath(nose);
    // Smile.
    QPainterPath mouth;
    const qreal my = c.y() + f.ry * 0.52;
    const qreal mw = f.rx * (es > 1.2 ? 0.22 : 0.32);
    mouth.moveTo(c.x() - mw, my);
    // Both curves share their ends at the corners of the mouth and dip halfway to their control
    // points, by 0.11 and 0.035 of the face height radius. The area between them is the smile.
    mouth.quadTo(c.x(), my + f.ry * 0.22, c.x() + mw, my);
    mouth.quadTo(c.x(), my + f.ry * 0.07, c.x() - mw, my);
    p.setPen(outlinePen(look, 3));
    p.setBrush(look.lips);
    p.drawPath(mouth);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 220));
    QPainterPath teeth;
    // The teeth use the same construction but narrower. In the middle they lie between 0.05 and
    // 0.0675, inside the lips' 0.035 to 0.11, so a rim of lip colour remains all round.
    teeth.moveTo(c.x() - mw * 0.75, my + f.ry * 0.035);
    teeth.quadTo(c.x(), my + f.ry * 0.1, c.x() + mw * 0.75, my + f.ry * 0.035);
    teeth.quadTo(c.x(), my + f.ry * 0.065, c.x() - mw * 0.75, my + f.ry * 0.035);
    p.drawPath(teeth);
}

void drawHairFront(QPainter &p, const Look &look, const Frame &f)
{
    const QPointF c = f.head;
    QPainterPath fringe;
    // The first curve covers the skull from the left temple to the right one. The branches below
    // lead back to this same starting point along different hairlines, which closes the shape.
    fringe.moveTo(c.x() - f.rx * 1.04, c.y() - f.ry * 0.05);
    fringe.cubicTo(c.x() - f.rx * 1.15, c.y() - f.ry * 1.25, c.x() + f.rx * 1.15, c.y() - f.ry * 1.3, c.x() + f.rx * 1.04,
                   c.y() - f.ry * 0.05);
    // Short hair keeps its line high and leaves the forehead open; the other styles drop lower on
    // the left. The cat-eared figure shares this branch because it shares the short cap.
    if (look.hairStyle == Hair::Short || look.hairStyle == Hair::CatEars) {
        fringe.cubicTo(c.x() + f.rx * 0.9, c.y() - f.ry * 0.45, c.x() + f.rx * 0.5, c.y() - f.ry * 0.6, c.x() + f.rx * 0.1,
                       c.y() - f.ry * 0.55);
        fringe.cubicTo(c.x() - f.rx * 0.3, c.y() - f.ry * 0.7, c.x() - f.rx * 0.85, c.y() - f.ry * 0.5, c.x() - f.rx * 1.04,
                       c.y() - f.ry * 0.05);
    } else {
        // A side parting sweeping over the forehead.
        fringe.cubicTo(c.x() + f.rx * 0.8, c.y() - f.ry * 0.55, c.x() + f.rx * 0.2, c.y() - f.ry * 0.75, c.x() - f.rx * 0.2,
                       c.y() - f.ry * 0.55);
        fringe.cubicTo(c.x() - f.rx * 0.55, c.y() - f.ry * 0.35, c.x() - f.rx * 0.85, c.y() - f.ry * 0.2, c.x() - f.rx * 1.04,
                       c.y() - f.ry * 0.05);
    }
    p.setPen(outlinePen(look));
    p.setBrush(shaded(look, look.hair, fringe.boundingRect()));
    p.drawPath(fringe);
    // A sheen on the hair.
    p.setPen(QPen(alpha(look.hair.lighter(170), 0.55), f.rx * 0.05, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Covers 100 to 150 degrees, the upper left of the crown, which agrees with where `shaded`
    // puts its light.
    p.drawArc(QRectF(c.x() - f.rx * 0.75, c.y() - f.ry * 1.05, f.rx * 1.2, f.ry * 0.9), 100 * 16, 50 * 16);
}

// The call order is the layering: hair behind, body, face, fringe. The painter's state is restored
// afterwards, so callers get back their pen, brush and transform, and a clip they set before the
// call also applies to the figure.
void drawPerson(QPainter &p, const Look &look, QPointF headCentre, qreal scale = 1.0)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const Frame f = frameFor(look, headCentre, scale);
    drawHairBack(p, look, f);
    drawBody(p, look, f, scale);
    drawFace(p, look, f);
    drawHairFront(p, look, f);
    p.restore();
}

// ---------- the cat

void drawCat(QPainter &p, QPointF c, qreal s)
{
    // The offsets below are design units around the head's centre `c`, multiplied by `s` when
    // used. Scaling the cat means changing `s` alone, and moving it means changing `c`.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fur(0xE8, 0x93, 0x3A), light(0xFF, 0xE3, 0xC2), dark(0xB8, 0x62, 0x1B);
    p.setPen(Qt::NoPen);
    // Body.
    QRadialGradient body(c + QPointF(-40, 260) * s, 300 * s);
    body.setColorAt(0, fur.lighter(110));
    body.setColorAt(1, fur.darker(120));
    p.setBrush(body);
    // The body runs off the canvas: with `c` at y 360 and `s` 1.15, as `catPhoto` uses it, the
    // ellipse reaches about y 981 of 800. The head is painted later and overlaps its top.
    p.drawEllipse(c + QPointF(0, 330) * s, 230 * s, 210 * s);
    p.setBrush(light);
    p.drawEllipse(c + QPointF(0, 260) * s, 95 * s, 110 * s);
    // Ears.
    for (int side : {-1, 1}) {
        // Ears come before the head, which hides their bases. The pink inner triangle is the same
        // form, smaller, and must follow the fur.
        QPainterPath ear;
        ear.moveTo(c + QPointF(side * 60, -100) * s);
        ear.lineTo(c + QPointF(side * 150, -215) * s);
        ear.lineTo(c + QPointF(side * 165, -40) * s);
        ear.closeSubpath();
        p.setBrush(fur);
        p.drawPath(ear);
        QPainterPath inner;
        inner.moveTo(c + QPointF(side * 80, -95) * s);
        inner.lineTo(c + QPointF(side * 143, -180) * s);
        inner.lineTo(c + QPointF(side * 150, -65) * s);
        inner.closeSubpath();
        p.setBrush(QColor(0xF7, 0xA8, 0xB8));
        p.drawPath(inner);
    }
    // Head.
    QRadialGradient head(c + QPointF(-40, -50) * s, 230 * s);
    head.setColorAt(0, fur.lighter(115));
    head.setColorAt(1, fur.darker(115));
    p.setBrush(head);
    p.drawEllipse(c, 175 * s, 150 * s);
    // Stripes.
    p.setBrush(dark);
    // Three wedges for i = −1, 0 and 1. At 1 the top spans x 24 to 40 and the tip is at 18, so the
    // outer stripes lean towards the middle as they come down.
    for (int i = -1; i <= 1; ++i) {
        QPainterPath stripe;
        stripe.moveTo(c + QPointF(i * 34 - 10, -148) * s);
        stripe.lineTo(c + QPointF(i * 30 + 10, -148) * s);
        stripe.lineTo(c + QPointF(i * 18, -80) * s);
        stripe.closeSubpath();
        p.drawPath(stripe);
    }
    // Muzzle.
    p.setBrush(light);
    p.drawEllipse(c + QPointF(-38, 62) * s, 50 * s, 40 * s);
    p.drawEllipse(c + QPointF(38, 62) * s, 50 * s, 40 * s);
    // Eyes.
    for (int side : {-1, 1}) {
        const QPointF e = c + QPointF(side * 68, -8) * s;
        p.setBrush(QColor(0x7C, 0xC5, 0x4B));
        p.drawEllipse(e, 34 * s, 30 * s);
        p.setBrush(QColor(0x12, 0x12, 0x12));
        // Much taller than wide, 26 against 9, which makes the slit pupil; it still fits inside
        // the iris of 34 by 30.
        p.drawEllipse(e, 9 * s, 26 * s);
        p.setBrush(Qt::white);
        p.drawEllipse(e + QPointF(-10, -12) * s, 7 * s, 7 * s);
    }
    // Nose and mouth.
    QPainterPath nose;
    nose.moveTo(c + QPointF(-18, 32) * s);
    nose.lineTo(c + QPointF(18, 32) * s);
    nose.lineTo(c + QPointF(0, 52) * s);
    nose.closeSubpath();
    p.setBrush(QColor(0xE8, 0x6A, 0x86));
    p.drawPath(nose);
    p.setPen(QPen(QColor(0x5A, 0x32, 0x20), 4 * s, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // From 200 degrees over a span of 140, each arc passes its lowest point at 270. The two meet
    // under the nose and form the curved double line of a cat's mouth.
    p.drawArc(QRectF(c + QPointF(-34, 38) * s, QSizeF(34, 30) * s), 200 * 16, 140 * 16);
    p.drawArc(QRectF(c + QPointF(0, 38) * s, QSizeF(34, 30) * s), 200 * 16, 140 * 16);
    // Whiskers.
    p.setPen(QPen(QColor(255, 255, 255, 220), 2.5 * s, Qt::SolidLine, Qt::RoundCap));
    // The inner ends are 12 units apart and the outer ones 26, so the three whiskers on each side
    // fan out.
    for (int side : {-1, 1})
        for (int i = 0; i < 3; ++i)
            p.drawLine(c + QPointF(side * 85, 60 + i * 12) * s, c + QPointF(side * 200, 40 + i * 26) * s);
    p.restore();
}

// ---------- finishing touches

QImage canvas()
{
    // An opaque format, since JPEG stores no transparency. A new `QImage` has undefined contents,
    // so it is filled before anyone paints on it.
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Darkens towards the corners and leaves the middle alone: the radius is 576 and the first 55 %,
// about 317 pixels, stay clear. With strength 0.28 the outermost alpha is 71, of which a corner,
// 500 away, gets about 50. `strength` runs from 0 to 1. It affects only what is already painted,
// so call it last.
void vignette(QPainter &p, qreal strength)
{
    QRadialGradient g(QPointF(W / 2, H / 2), H * 0.72);
    g.setColorAt(0.55, QColor(0, 0, 0, 0));
    g.setColorAt(1, QColor(0, 0, 0, int(255 * strength)));
    p.fillRect(0, 0, W, H, g);
}

// Changes the image in place and reads each row as 32-bit pixels, so the image must be in such a
// format. No painter should be active on it meanwhile.
void grain(QImage &image, int amount, quint32 seed)
{
    QRandomGenerator rng(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Gives a whole number from −amount to +amount: for 5, one of 0 to 10 minus 5. The
            // same number goes to all three channels, so the noise changes brightness and not hue,
            // and the clamp keeps a channel from spilling into its neighbour.
            const int n = int(rng.bounded(2 * amount + 1)) - amount;
            line[x] = qRgb(std::clamp(qRed(line[x]) + n, 0, 255), std::clamp(qGreen(line[x]) + n, 0, 255),
                           std::clamp(qBlue(line[x]) + n, 0, 255));
        }
    }
}

// An old print: sepia, faded, scratched, creased and worn at the edges.
QImage aged(const QImage &source)
{
    // Makes sure the rows can be read as 32-bit pixels. The caller's picture stays as it is, which
    // matters because `main` also saves the unaged one.
    QImage image = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int v = qGray(line[x]);
            // Pulls the grey value towards 200 and so reduces contrast: black becomes 90 and white
            // 230. The tint on the next line then turns these into about (96, 82, 64) and (246,
            // 211, 165), so neither pure black nor pure white is left.
            const qreal faded = 0.55 * v + 0.45 * 200;
            line[x] = qRgb(std::min(255, int(faded * 1.07)), int(faded * 0.92), int(faded * 0.72));
        }
    }
    // Comes before the painter is opened on the same image, and before the scratches, which lie
    // over the print and should not be speckled.
    grain(image, 22, 5);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator rng(1934);
    // Each scratch falls 60 to 299 pixels but drifts at most 30 sideways, so they all run nearly
    // upright. Strength and width vary to keep them from looking ruled.
    for (int i = 0; i < 28; ++i) {
        p.setPen(QPen(QColor(255, 250, 235, 60 + int(rng.bounded(120))), 0.8 + rng.bounded(1.6)));
        const QPointF a(rng.bounded(W), rng.bounded(H));
        p.drawLine(a, a + QPointF(rng.bounded(60) - 30, 60 + rng.bounded(240)));
    }
    for (int i = 0; i < 60; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(rng.bounded(2) ? 255 : 40, rng.bounded(2) ? 250 : 30, 230, 90));
        p.drawEllipse(QPointF(rng.bounded(W), rng.bounded(H)), 1 + rng.bounded(3.0), 1 + rng.bounded(3.0));
    }
    // A fold across the print.
    p.setPen(QPen(QColor(255, 252, 240, 150), 3));
    p.drawLine(QPointF(0, H * 0.62), QPointF(W, H * 0.55));
    p.setPen(QPen(QColor(80, 60, 40, 90), 2));
    p.drawLine(QPointF(0, H * 0.62 + 3), QPointF(W, H * 0.55 + 3));
    // A torn, worn corner.
    QPainterPath corner;
    // Nothing is cut away: the missing corner is a patch of paper colour, 150 wide and 140 high,
    // painted over the picture.
    corner.moveTo(W, H - 140);
    corner.cubicTo(W - 40, H - 100, W - 90, H - 60, W - 150, H);
    corner.lineTo(W, H);
    corner.closeSubpath();
    p.setBrush(QColor(0xEE, 0xE6, 0xD4));
    p.setPen(Qt::NoPen);
    p.drawPath(corner);
    // Last of all, so that scratches, fold and corner darken together with the rest of the print.
    vignette(p, 0.55);
    p.end();
    return image;
}

// A sticker: the picture's opaque shape with a thick white border.
QImage sticker(const QImage &art, int border)
{
    QImage white = art;
    QPainter tint(&white);
    // Source-in keeps the alpha already there and replaces only the colour, which turns the copy
    // into a white silhouette. This needs art with an alpha channel; opaque art would become a
    // full white rectangle.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(white.rect(), Qt::white);
    tint.end();
    QImage out(art.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Stamps the silhouette 24 times on a circle of radius `border`. At 14 pixels neighbouring
    // stamps are under 4 apart, so they merge into an even edge. The result is as large as the
    // art, so a border that passes the image's edge is cut off.
    for (int a = 0; a < 360; a += 15)
        p.drawImage(QPointF(border * std::cos(qDegreesToRadians(qreal(a))), border * std::sin(qDegreesToRadians(qreal(a)))), white);
    p.drawImage(0, 0, art);
    p.end();
    return out;
}

// The language the pictures' words are written in: "en" or "de".
QString g_language = QStringLiteral("en");

// A picture's words in the chosen language (English is the key).
QString words(const char *english)
{
    // Built on the first call and kept from then on. The English text is the key, so rewording a
    // caption in a picture function also means changing it here.
    static const QHash<QString, QString> german{
        {QStringLiteral("ACTION HERO"), QStringLiteral("ACTIONHELD")},
        {QStringLiteral("COLLECTOR'S EDITION · AGES 4+"), QStringLiteral("SAMMLEREDITION · AB 4 JAHREN")},
        {QStringLiteral("THE CAPTAIN"), QStringLiteral("DER KAPITÄN")},
        {QStringLiteral("IN CINEMAS THIS SUMMER"), QStringLiteral("DIESEN SOMMER IM KINO")},
        {QStringLiteral("Dream Doll"), QStringLiteral("Traumpuppe")},
        {QStringLiteral("CLASS OF '98"), QStringLiteral("JAHRGANG '98")},
        {QStringLiteral("Most likely to go viral"), QStringLiteral("Geht garantiert viral")},
    };
    // Read as UTF-8 because one caption contains a character outside ASCII; otherwise it would not
    // match its key.
    const QString key = QString::fromUtf8(english);
    // A text without an entry comes back in English, with no message. A mistyped key therefore
    // shows up only in the finished German picture.
    return g_language == QLatin1String("de") ? german.value(key, key) : key;
}

// `px` is the pixel height of the font, so text size does not depend on the screen's resolution.
// The font and pen stay set on the painter afterwards, so callers choose a new pen before drawing
// lines.
void caption(QPainter &p, const QRectF &rect, const QString &text, int px, const QColor &color, int weight = QFont::Black,
             qreal spacing = 0)
{
    // Where this font is not installed, Qt substitutes another, and the lettering changes its
    // shape and width.
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter, text);
}

void emoji(QPainter &p, const QPointF &centre, const QString &text, int px)
{
    // The glyph is drawn large on its own transparent tile and then scaled down. `px` is the size
    // of the tile, not of the glyph: with 70, a 109-pixel font on a tile of 160 comes out about 48
    // pixels high.
    QImage glyph(160, 160, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter g(&glyph);
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPixelSize(109);
    g.setFont(font);
    g.drawText(glyph.rect(), Qt::AlignCenter, text);
    g.end();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(centre.x() - px / 2.0, centre.y() - px / 2.0, px, px), glyph);
    p.restore();
}

// ---------- the people

Look woman()
{
    // Sets only what differs from the defaults, so the long hair and the lip colour come from
    // `Look` itself.
    Look l;
    l.skin = QColor(0xEE, 0xC1, 0x9F);
    l.hair = QColor(0x5A, 0x34, 0x1F);
    l.shirt = QColor(0x2A, 0x9D, 0x8F);
    l.eyes = QColor(0x4E, 0x7A, 0x3A);
    return l;
}

// The beard is part of this person, so pictures built on him show it unless they switch it off, as
// `figurine` does.
Look man()
{
    Look l;
    l.skin = QColor(0xC9, 0x8E, 0x6A);
    l.hair = QColor(0x2A, 0x1E, 0x18);
    l.hairStyle = Hair::Short;
    l.shirt = QColor(0x3D, 0x5A, 0xA8);
    l.eyes = QColor(0x3A, 0x25, 0x18);
    l.lips = QColor(0xA8, 0x5A, 0x4E);
    l.beard = true;
    return l;
}

// `restoredPhoto` and `pixar` both start from her. Changes here reach both, except for the hair
// colour, which `pixar` replaces.
Look grandmother()
{
    Look l;
    l.skin = QColor(0xF2, 0xCF, 0xB3);
    l.hair = QColor(0x3B, 0x2A, 0x22);
    l.hairStyle = Hair::Bun;
    l.shirt = QColor(0x8E, 0x44, 0x6B);
    l.eyes = QColor(0x46, 0x6E, 0x9C);
    return l;
}

using Painter = std::function<void(QPainter &)>;

// Calls `paint` once, before returning, so the lambdas passed in may safely capture local
// variables by reference. The painter is ended before the image is handed back.
QImage render(const Painter &paint)
{
    QImage image = canvas();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return image;
}

QImage photo(const Look &look, const QColor &top, const QColor &bottom, const QList<QColor> &lights, quint32 seed)
{
    QImage image = render([&](QPainter &p) {
        bokeh(p, top, bottom, lights, seed);
        drawPerson(p, look, QPointF(W / 2, 330));
        vignette(p, 0.28);
    });
    // Noise works on finished pixels, so it has to wait until `render` has closed its painter. The
    // seed also placed the lights, so one number fixes both.
    grain(image, 5, seed);
    return image;
}

QImage womanPhoto()
{
    return photo(woman(), QColor(0x8F, 0xB9, 0x8A), QColor(0x3E, 0x5E, 0x3C),
                 {QColor(0xFF, 0xF1, 0xB8), QColor(0xC8, 0xF0, 0xA0), QColor(0xFF, 0xFF, 0xFF)}, 21);
}

QImage manPhoto()
{
    return photo(man(), QColor(0x56, 0x60, 0x7A), QColor(0x22, 0x26, 0x36),
                 {QColor(0xFF, 0xC8, 0x6B), QColor(0x7F, 0xB3, 0xFF), QColor(0xFF, 0x8F, 0x70)}, 42);
}

QImage restoredPhoto()
{
    return photo(grandmother(), QColor(0xD9, 0xC3, 0xA0), QColor(0x8A, 0x6E, 0x52),
                 {QColor(0xFF, 0xF4, 0xDD), QColor(0xFF, 0xE0, 0xB0)}, 1950);
}

QImage catPhoto()
{
    QImage image = render([](QPainter &p) {
        // `petHuman` repeats these colours and the seed 77, so both pictures have the same lights
        // in the same places. Change them in both functions to keep the pair matching.
        bokeh(p, QColor(0xC7, 0xB2, 0xD9), QColor(0x6B, 0x57, 0x86),
              {QColor(0xFF, 0xF0, 0xC8), QColor(0xFF, 0xC2, 0xE0), QColor(0xFF, 0xFF, 0xFF)}, 77);
        drawCat(p, QPointF(W / 2, 360), 1.15);
        vignette(p, 0.3);
    });
    grain(image, 5, 77);
    return image;
}

QImage petHuman()
{
    // Starts from a fresh `Look` and takes its colours from the cat: orange hair, green eyes, and
    // a shirt in exactly the light tone of the cat's chest.
    Look l;
    l.skin = QColor(0xF4, 0xCD, 0xAE);
    l.hair = QColor(0xE0, 0x84, 0x2E);
    l.hairStyle = Hair::CatEars;
    l.shirt = QColor(0xFF, 0xE3, 0xC2);
    l.eyes = QColor(0x6F, 0xB8, 0x3F);
    l.shading = Shading::Soft;
    return render([&](QPainter &p) {
        bokeh(p, QColor(0xC7, 0xB2, 0xD9), QColor(0x6B, 0x57, 0x86),
              {QColor(0xFF, 0xF0, 0xC8), QColor(0xFF, 0xC2, 0xE0), QColor(0xFF, 0xFF, 0xFF)}, 77);
        drawPerson(p, l, QPointF(W / 2, 340));
        vignette(p, 0.3);
    });
}

QImage actionFigure()
{
    return render([](QPainter &p) {
        // The backing card.
        QLinearGradient card(0, 0, 0, H);
        card.setColorAt(0, QColor(0xFF, 0x3D, 0x68));
        card.setColorAt(1, QColor(0x7B, 0x2F, 0xF7));
        p.fillRect(0, 0, W, H, card);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x12, 0x10, 0x2A));
        p.drawRoundedRect(QRectF(30, 30, W - 60, 110), 18, 18);
        caption(p, QRectF(30, 34, W - 60, 70), words("ACTION HERO"), 52, QColor(0xFF, 0xD1, 0x3B), QFont::Black, 2);
        caption(p, QRectF(30, 96, W - 60, 34), words("COLLECTOR'S EDITION · AGES 4+"), 18, Qt::white, QFont::Bold, 1.5);
        // The figure in its blister, in the middle like the person it was made from.
        const QRectF bubble(70, 160, W - 140, 500);
        p.setBrush(QColor(255, 255, 255, 40));
        p.setPen(QPen(QColor(255, 255, 255, 160), 4));
        p.drawRoundedRect(bubble, 40, 40);
        p.save();
        // The torso always runs to the bottom of the canvas and would cover the compartments
        // below. The clip stops it at the blister, 4 pixels inside so that the rim stays visible.
        p.setClipRect(bubble.adjusted(4, 4, -4, -4));
        Look l = woman();
        l.shading = Shading::Soft;
        l.bodyScale = 0.8;
        drawPerson(p, l, QPointF(W / 2, 345), 0.66);
        p.restore();
        // Accessories in their own compartments below.
        const QStringList items{QStringLiteral("☕"), QStringLiteral("📱"), QStringLiteral("🎧")};
        for (int i = 0; i < items.size(); ++i) {
            // Slots are 120 wide and start every 145, at 95, 240 and 385. The last ends at 505,
            // which leaves 95 on the right as on the left, so a fourth item would need new
            // spacing.
            const QRectF slot(95 + i * 145, 675, 120, 100);
            p.setBrush(QColor(255, 255, 255, 40));
            p.setPen(QPen(QColor(255, 255, 255, 160), 4));
            p.drawRoundedRect(slot, 26, 26);
            emoji(p, slot.center(), items.at(i), 70);
        }
        // Shine on the plastic.
        p.setPen(QPen(QColor(255, 255, 255, 140), 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(105, 215), QPointF(105, 355));
        p.drawLine(QPointF(125, 195), QPointF(165, 195));
    });
}

QImage anime()
{
    // The edits below touch only this copy and must come before `render`, which paints at once.
    // Outline and flat fills belong together here: without shading, the lines are what separates
    // the parts.
    Look l = woman();
    l.outline = true;
    l.shading = Shading::Flat;
    l.eyeScale = 1.6;
    l.hair = QColor(0x7A, 0x4B, 0x94);
    l.eyes = QColor(0x3F, 0x8E, 0xD8);
    l.skin = QColor(0xFF, 0xDD, 0xC8);
    return render([&](QPainter &p) {
        sky(p);
        drawPerson(p, l, QPointF(W / 2, 330));
    });
}

QImage superhero()
{
    Look l = man();
    l.cape = true;
    l.mask = true;
    l.shirt = QColor(0x1F, 0x4E, 0xC2);
    l.accent = QColor(0xE6, 0x39, 0x46);
    l.shading = Shading::Soft;
    return render([&](QPainter &p) {
        heroRays(p);
        // Where the photo has the face, so the comparison lines up; the title goes on top.
        drawPerson(p, l, QPointF(W / 2, 330));
        // Lies over the finished picture so the light lettering stands out from the bright rays.
        // It fades to nothing at its lower end and so shows no edge. The captions end at y 114;
        // the hair starts at about 175.
        QLinearGradient band(0, 0, 0, 150);
        band.setColorAt(0, QColor(0, 0, 0, 200));
        band.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(0, 0, W, 150, band);
        caption(p, QRectF(0, 18, W, 70), words("THE CAPTAIN"), 60, QColor(0xFF, 0xD1, 0x3B), QFont::Black, 4);
        caption(p, QRectF(0, 84, W, 30), words("IN CINEMAS THIS SUMMER"), 20, Qt::white, QFont::Bold, 3);
    });
}

QImage headshot()
{
    Look l = man();
    // The shirt colour of `man` drops out here, because the suit brings its own cloth.
    l.suit = true;
    l.shading = Shading::Photo;
    return render([&](QPainter &p) {
        studio(p, QColor(0x9C, 0xA3, 0xAF), QColor(0x3A, 0x3F, 0x4A));
        drawPerson(p, l, QPointF(W / 2, 330));
    });
}

QImage chibi()
{
    Look l = woman();
    l.outline = true;
    l.shading = Shading::Flat;
    l.eyeScale = 1.8;
    // With the figure's scale of 0.9 the face becomes 272 wide, while the torso at `bodyScale`
    // 0.55 is about 228 at its widest. That ratio makes the sticker's oversized head.
    l.headScale = 1.35;
    l.bodyScale = 0.55;
    l.hair = QColor(0xF2, 0x7A, 0x9B);
    l.shirt = QColor(0xFF, 0xD1, 0x66);
    // Painted on its own transparent image instead of through `render`, because `sticker` finds
    // the outline from the alpha channel.
    QImage art(W, H, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    {
        // The braces end this painter before the next one opens: a `QImage` can have only one
        // active painter at a time.
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipRect(QRectF(0, 0, W, H - 110));
        drawPerson(p, l, QPointF(W / 2, 360), 0.9);
    }
    // Round off the bottom so the sticker has an edge there too.
    {
        QPainter p(&art);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QPainterPath keep;
        keep.addRoundedRect(QRectF(40, 0, W - 80, H - 110), 80, 80);
        p.fillPath(keep, Qt::black);
    }
    const QImage stuck = sticker(art, 14);
    return render([&](QPainter &p) {
        QLinearGradient g(0, 0, W, H);
        g.setColorAt(0, QColor(0xC3, 0xF0, 0xE6));
        g.setColorAt(1, QColor(0xD9, 0xC8, 0xFF));
        p.fillRect(0, 0, W, H, g);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 120));
        QRandomGenerator rng(3);
        for (int i = 0; i < 40; ++i)
            p.drawEllipse(QPointF(rng.bounded(W), rng.bounded(H)), 3, 3);
        p.save();
        // Moves the origin to the canvas centre, turns, then moves back, so the sticker tilts
        // around its middle by 4 degrees counter-clockwise. The extra 20 shifts it down along the
        // tilted axis.
        p.translate(W / 2, H / 2);
        p.rotate(-4);
        p.translate(-W / 2, -H / 2 + 20);
        p.drawImage(0, 0, stuck);
        p.restore();
    });
}

QImage figurine()
{
    Look l = man();
    l.shading = Shading::Soft;
    l.headScale = 1.2;
    l.bodyScale = 0.6;
    l.eyeScale = 1.3;
    l.beard = false;
    l.shirt = QColor(0xF2, 0x8C, 0x28);
    return render([&](QPainter &p) {
        studio(p, QColor(0xF6, 0xE7, 0xD7), QColor(0xB8, 0x9F, 0x86));
        // The round base.
        QRadialGradient base(QPointF(W / 2, 690), 230);
        base.setColorAt(0, QColor(0x3A, 0x3A, 0x44));
        base.setColorAt(1, QColor(0x14, 0x14, 0x1A));
        p.setPen(Qt::NoPen);
        // The shadow comes before the base, wider and 25 pixels lower, so only its outer part
        // shows around the dark disc.
        p.setBrush(QColor(0, 0, 0, 60));
        p.drawEllipse(QPointF(W / 2, 715), 230, 48);
        p.setBrush(base);
        p.drawEllipse(QPointF(W / 2, 690), 210, 46);
        p.save();
        // The bust stands on the base: its bottom edge follows the front of its own footprint.
        QPainterPath figure;
        figure.addRect(QRectF(0, 0, W, 690));
        figure.addEllipse(QPointF(W / 2, 690), 125, 26);
        // The torso would otherwise continue to the bottom of the canvas and cover the base. The
        // restore after the figure lifts the clip again for the gloss.
        p.setClipPath(figure);
        drawPerson(p, l, QPointF(W / 2, 300), 0.95);
        p.restore();
        // Gloss.
        p.setPen(QPen(QColor(255, 255, 255, 150), 10, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(W / 2 - 120, 150, 140, 150), 110 * 16, 50 * 16);
    });
}

QImage pixar()
{
    Look l = grandmother();
    l.shading = Shading::Soft;
    // Enlarged eyes still fit the glasses: the whites reach 0.24 of the face radius to each side,
    // the lenses 0.27. A much larger value would push them past the frames.
    l.eyeScale = 1.45;
    l.headScale = 1.1;
    l.glasses = true;
    l.hair = QColor(0xD8, 0xD4, 0xD0);
    return render([&](QPainter &p) {
        bokeh(p, QColor(0xFF, 0xC7, 0x8A), QColor(0xC0, 0x5A, 0x3C),
              {QColor(0xFF, 0xF4, 0xCC), QColor(0xFF, 0xD7, 0x9A), QColor(0xFF, 0xFF, 0xFF)}, 5);
        drawPerson(p, l, QPointF(W / 2, 330));
    });
}

QImage doll()
{
    Look l = woman();
    l.shading = Shading::Soft;
    l.eyeScale = 1.35;
    l.hair = QColor(0xF5, 0xD0, 0x6E);
    l.shirt = QColor(0xFF, 0x5C, 0xA8);
    l.lips = QColor(0xE8, 0x3E, 0x8C);
    l.bodyScale = 0.85;
    return render([&](QPainter &p) {
        QLinearGradient box(0, 0, W, 0);
        box.setColorAt(0, QColor(0xFF, 0x4F, 0xA3));
        box.setColorAt(1, QColor(0xFF, 0x8F, 0xC8));
        p.fillRect(0, 0, W, H, box);
        const QRectF window(60, 120, W - 120, H - 170);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xE6, 0xF2));
        p.drawRoundedRect(window, 60, 60);
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(window, 60, 60);
        // Keeps hair and torso inside the rounded window, since the body itself reaches the bottom
        // of the canvas.
        p.setClipPath(clip);
        drawPerson(p, l, QPointF(W / 2, 360), 0.85);
        p.restore();
        p.setPen(QPen(QColor(255, 255, 255, 200), 6));
        p.setBrush(QColor(255, 255, 255, 30));
        // The window is drawn again over the figure, now as a faint pane with a white rim, which
        // puts the doll behind it.
        p.drawRoundedRect(window, 60, 60);
        caption(p, QRectF(0, 22, W, 80), words("Dream Doll"), 64, Qt::white, QFont::Black);
        p.setPen(QPen(QColor(255, 255, 255, 160), 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(100, 190), QPointF(100, 320));
    });
}

QImage yearbook()
{
    Look l = woman();
    l.hairStyle = Hair::Big;
    l.hair = QColor(0x6B, 0x3A, 0x1E);
    l.shirt = QColor(0x1F, 0x9E, 0x89);
    return render([&](QPainter &p) {
        lasers(p);
        drawPerson(p, l, QPointF(W / 2, 320), 0.95);
        // Painted after the person so that it covers the lower torso and gives the captions a
        // plain ground. It starts at y 680.
        p.fillRect(QRectF(0, H - 120, W, 120), QColor(0xF7, 0xF3, 0xEA));
        caption(p, QRectF(0, H - 112, W, 60), words("CLASS OF '98"), 46, QColor(0x1B, 0x1F, 0x6B), QFont::Black, 3);
        caption(p, QRectF(0, H - 56, W, 36), words("Most likely to go viral"), 22, QColor(0x4B, 0x12, 0x7A),
                QFont::DemiBold);
    });
}

// Reports a failure on the error stream and returns false instead of ending the program, so the
// caller can go on with the other pictures. Written paths go to standard output.
bool save(const QImage &image, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name + QStringLiteral(".jpg"));
    if (!image.save(path, "JPEG", 86)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to exist before any picture is painted, because Qt needs the application object for its
    // fonts.
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Only this exact form is taken off the list. An unknown language leaves three arguments, so
    // the check below prints the usage and returns 2.
    if (args.size() == 3 && args.at(0) == QLatin1String("--language")
        && (args.at(1) == QLatin1String("en") || args.at(1) == QLatin1String("de"))) {
        g_language = args.at(1);
        args = args.mid(2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: lumora-onboarding-art [--language en|de] OUTDIR\n");
        return 2;
    }
    QDir dir(args.at(0));
    // Creates the output folder with its missing parents and also succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.at(0)));
        return 1;
    }
    // Painted once and used twice: `ob_old` is this very image after `aged`, so the two line up
    // pixel for pixel.
    const QImage restored = restoredPhoto();
    // All fifteen are painted before the first is written, whichever language is chosen; the
    // language only decides which of them are saved. A new picture with captions also has to be
    // added to `worded`.
    const QList<std::pair<QString, QImage>> pictures{
        {QStringLiteral("ob_woman"), womanPhoto()},
        {QStringLiteral("ob_man"), manPhoto()},
        {QStringLiteral("ob_restored"), restored},
        {QStringLiteral("ob_old"), aged(restored)},
        {QStringLiteral("ob_pet"), catPhoto()},
        {QStringLiteral("ob_pet_human"), petHuman()},
        {QStringLiteral("ob_action_figure"), actionFigure()},
        {QStringLiteral("ob_anime"), anime()},
        {QStringLiteral("ob_superhero"), superhero()},
        {QStringLiteral("ob_headshot"), headshot()},
        {QStringLiteral("ob_chibi"), chibi()},
        {QStringLiteral("ob_figurine"), figurine()},
        {QStringLiteral("ob_pixar"), pixar()},
        {QStringLiteral("ob_doll"), doll()},
        {QStringLiteral("ob_yearbook"), yearbook()},
    };
    // The pictures that carry words; another language gets only these, under its own suffix.
    const QStringList worded{QStringLiteral("ob_action_figure"), QStringLiteral("ob_superhero"), QStringLiteral("ob_doll"),
                             QStringLiteral("ob_yearbook")};
    bool ok = true;
    // `save` stands before `&& ok`, so it runs even after an earlier failure. One unwritable file
    // does not stop the others, but the program still returns 1 in the end.
    for (const auto &[name, image] : pictures) {
        if (g_language == QLatin1String("en"))
            ok = save(image, dir, name) && ok;
        else if (worded.contains(name))
            ok = save(image, dir, name + QLatin1Char('_') + g_language) && ok;
    }
    return ok ? 0 : 1;
}
