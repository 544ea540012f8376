#pragma once
// The short chime that goes with an in-app notification banner. The sound is synthesised
// once into the cache folder (the desktop has no standard sound file to rely on); a machine
// without audio output simply stays silent.
#include <QObject>

class QSoundEffect;

class NotificationSound : public QObject {
    Q_OBJECT
public:
    explicit NotificationSound(QObject *parent = nullptr);
    void play();

    // A 16-bit mono PCM WAV file of the chime.
    static QByteArray chimeWav();

private:
    QSoundEffect *m_effect = nullptr;
};
