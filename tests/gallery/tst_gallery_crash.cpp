// Kills a process in the middle of gallery work, again and again, and checks what it
// leaves: an index that decodes, no half-written picture behind a listed creation, and
// an undecodable index set aside rather than destroyed.
#include "GalleryTestSupport.h"
#include "TestMain.h"

#include "gallery/GalleryIndex.h"
#include "gallery/GalleryStore.h"
#include "platform/Preferences.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace gallerytest;

namespace {
constexpr int kOperations = 500;

int rounds()
{
    const int fromEnv = qEnvironmentVariableIntValue("LUMORA_GALLERY_CRASH_ROUNDS");
    return fromEnv > 0 ? fromEnv : 12;
}
}

class GalleryCrashTest : public QObject
{
    Q_OBJECT

private:
    // Runs the worker until it has reported `killAfter` operations (plus a random few
    // hundred microseconds), then SIGKILLs it. Returns the operations it reported.
    int runAndKill(const QString &dir, quint32 seed, int killAfter, int extraMicros)
    {
        QProcess worker;
        worker.setProgram(QStringLiteral(GALLERY_CRASH_WORKER));
        worker.setArguments({dir, QString::number(seed), QString::number(kOperations)});
        worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        worker.start();
        if (!worker.waitForStarted())
            return -1;
        int reported = 0;
        while (reported < killAfter && worker.state() == QProcess::Running) {
            if (!worker.canReadLine() && !worker.waitForReadyRead(10000))
                break;
            while (worker.canReadLine())
                reported = worker.readLine().trimmed().toInt();
        }
        QThread::usleep(extraMicros);
        worker.kill(); // SIGKILL
        worker.waitForFinished();
        while (worker.canReadLine())
            reported = std::max(reported, worker.readLine().trimmed().toInt());
        return reported;
    }

private slots:
    void killedAtRandomPoints()
    {
        QTemporaryDir root;
        const QString dir = root.path();
        const QString gallery = dir + QStringLiteral("/gallery");
        const QString index = gallery + QStringLiteral("/index.json");
        const quint32 baseSeed = quint32(QDateTime::currentMSecsSinceEpoch());
        QRandomGenerator random(baseSeed);
        int listedAfterAll = 0, setAside = 0, killedMidRun = 0;
        // A damaged index waiting for a run that saves, and the aside files before it.
        QByteArray damaged;
        QStringList asideBefore;

        for (int round = 0; round < rounds(); ++round) {
            const QString where = QStringLiteral("round %1, seed %2").arg(round).arg(baseSeed);
            // Now and then the index is damaged before a run.
            if (round % 4 == 3 && damaged.isEmpty()) {
                damaged = readFile(index);
                damaged.chop(damaged.size() / 3 + 1);
                damaged += "\x01garbage";
                QVERIFY(writeFile(index, damaged));
                asideBefore = QDir(gallery).entryList({"index.json.unreadable-*"}, QDir::Files);
            }

            const int killAfter = int(random.bounded(kOperations + 1));
            const int done = runAndKill(dir, random.generate(), killAfter, int(random.bounded(3000)));
            QVERIFY2(done >= 0, qPrintable(where));
            killedMidRun += done < kOperations;

            // The index, when there is one, always decodes.
            std::optional<QList<Creation>> onDisk = QList<Creation>{};
            if (QFile::exists(index)) {
                const QByteArray text = readFile(index);
                if (!damaged.isEmpty() && text == damaged) {
                    // Only a run that finished no operation may leave it in place.
                    QVERIFY2(done == 0, qPrintable(where + ": damaged index survived a save"));
                } else {
                    onDisk = gallery::decodeIndex(text);
                    QVERIFY2(onDisk, qPrintable(where + ": index does not decode: " + text.left(200)));
                }
            }
            // The damaged index was set aside, byte for byte, before anything replaced it.
            if (!damaged.isEmpty() && readFile(index) != damaged) {
                const QStringList aside = QDir(gallery).entryList({"index.json.unreadable-*"}, QDir::Files);
                QCOMPARE(aside.size(), asideBefore.size() + 1);
                bool found = false;
                for (const QString &name : aside)
                    found = found || readFile(gallery + '/' + name) == damaged;
                QVERIFY2(found, qPrintable(where));
                damaged.clear();
                ++setAside;
            }

            // Reloading keeps exactly the listed creations whose picture exists, in order,
            // and each kept picture is whole.
            platform::Preferences prefs(dir + QStringLiteral("/check.ini"));
            GalleryStore store(gallery, prefs, {});
            QList<Creation> expected;
            for (const Creation &c : *onDisk) {
                if (QFile::exists(store.filePath(c)))
                    expected.append(c);
            }
            QVERIFY2(store.creations() == expected, qPrintable(where));
            for (const Creation &c : store.creations()) {
                const QByteArray bytes = readFile(store.filePath(c));
                if (bytes.startsWith("not a picture "))
                    continue;
                QVERIFY2(bytes.startsWith("\x89PNG") && !QImage::fromData(bytes, "PNG").isNull(),
                         qPrintable(where + ": broken picture " + store.filePath(c)));
            }
            listedAfterAll = int(store.creations().size());
        }
        qInfo("%d rounds of %d operations, %d killed before the end; %d damaged indexes set aside; "
              "%d creations listed at the end", rounds(), kOperations, killedMidRun, setAside, listedAfterAll);
        QVERIFY(setAside > 0);
    }
};

LUMORA_TEST_MAIN(GalleryCrashTest)
#include "tst_gallery_crash.moc"
