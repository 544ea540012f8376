// Helper of tst_gallery_crash: runs random gallery operations on DIR and reports each
// finished one on stdout ("<count>\n"), so the test can kill it at a chosen point.
//   gallery_crash_worker DIR SEED COUNT
#include "GalleryTestSupport.h"

#include "gallery/GalleryStore.h"
#include "platform/Preferences.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstdio>

// Bytes the worker files that are no picture; the test recognises them by this prefix.
static const QByteArray kNotAPicture("not a picture ");

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString dir = args.at(1);
    QRandomGenerator random(args.at(2).toUInt());
    const int count = args.at(3).toInt();

    platform::Preferences prefs(dir + QStringLiteral("/prefs.ini"));
    GalleryStore store(dir + QStringLiteral("/gallery"), prefs, {});
    for (int op = 1; op <= count; ++op) {
        const auto &list = store.creations();
        const quint32 roll = random.bounded(100);
        if (list.isEmpty() || roll < 50) {
            const int side = 16 + int(random.bounded(240));
            const QImage image = gallerytest::noiseImage(side, side, random.generate());
            QByteArray bytes;
            switch (random.bounded(3)) {
            case 0: bytes = gallerytest::encoded(image, "PNG"); break;
            case 1: bytes = gallerytest::encoded(image, "JPEG", 80); break;
            default: bytes = kNotAPicture + QByteArray(int(random.bounded(50000)), 'x'); break;
            }
            store.add(bytes, QStringLiteral("op %1").arg(op));
        } else if (roll < 75) {
            store.toggleFavorite(list.at(random.bounded(int(list.size()))).id);
        } else {
            store.deleteCreation(list.at(random.bounded(int(list.size()))));
        }
        std::printf("%d\n", op);
        std::fflush(stdout);
    }
    return 0;
}
