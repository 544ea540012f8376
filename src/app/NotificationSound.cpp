/*
 * Synthesises a two-tone chime as WAV bytes and plays it from a cached file. The first play() to
 * succeed writes that file if it is absent and builds the sound effect; later calls only trigger
 * the same effect. An existing file is reused unread, so a change to the synthesis is heard only
 * once the cached copy is gone.
 */
#include "NotificationSound.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>

#include <cmath>
#include <numbers>

NotificationSound::NotificationSound(QObject *parent) : QObject(parent) {}

QByteArray NotificationSound::chimeWav()
{
    constexpr int rate = 44100;
    // Two soft bell tones, the second a fifth above the first.
    struct Tone { double start, length, frequency; };
    // The second tone ends at 0.12 + 0.45 = 0.57 s, inside the 0.6 s buffer; anything longer would
    // be cut off.
    constexpr Tone tones[] = {{0.0, 0.35, 880.0}, {0.12, 0.45, 1318.5}};
    const int samples = int(0.6 * rate);

    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / rate;
        double v = 0;
        for (const Tone &tone : tones) {
            const double local = t - tone.start;
            if (local < 0 || local > tone.length)
                continue;
            const double attack = std::min(1.0, local / 0.005);
            const double decay = std::exp(-local * 7.0);
            v += 0.3 * attack * decay * std::sin(2 * std::numbers::pi * tone.frequency * local);
        }
        qToLittleEndian<qint16>(qint16(std::clamp(v, -1.0, 1.0) * 32767), pcm.data() + 2 * i);
    }

    QByteArray wav;
    auto u32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    // Counts the bytes after this field: 36 of header plus 26460 * 2 = 52920 of samples, so 52956.
    u32(36 + quint32(pcm.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);        // PCM
    u16(1);        // mono
    u32(rate);
    u32(rate * 2); // bytes per second
    u16(2);        // block align
    u16(16);       // bits per sample
    wav.append("data");
    u32(quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}

void NotificationSound::play()
{
    if (!m_effect) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        const QString path = dir + QStringLiteral("/notification.wav");
        if (!QFile::exists(path)) {
            QDir().mkpath(dir);
            // The file appears at its path only on commit(), so a partial write is never taken for
            // a finished chime. After a failure m_effect stays null and the next call retries.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(chimeWav()) < 0 || !file.commit())
                return;
        }
        m_effect = new QSoundEffect(this);
        m_effect->setSource(QUrl::fromLocalFile(path));
        m_effect->setVolume(0.6f);
    }
    m_effect->play();
}
