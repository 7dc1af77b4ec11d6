/*
 * Lists audio devices and cameras as id strings, makes sound clips and reports device changes, all
 * through Qt Multimedia. Callers reach it through QV_CreateMultimedia, and a clip from
 * CreateSoundClip has to come back to ReleaseSoundClip.
 */
#include "Multimedia.h"

#include "SoundClip.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

QStringList CMultimedia::AudioDeviceIds(int flow)
{
    // Flow 1 selects the inputs; any other value gives the outputs.
    const QList<QAudioDevice> devices = flow == 1 ? QMediaDevices::audioInputs()
                                                  : QMediaDevices::audioOutputs();
    QStringList ids;
    ids.reserve(devices.size());
    for (const QAudioDevice &device : devices)
        ids.append(QString::fromUtf8(device.id()));
    return ids;
}

QStringList CMultimedia::CameraIds()
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    QStringList ids;
    ids.reserve(cameras.size());
    for (const QCameraDevice &camera : cameras)
        ids.append(QString::fromUtf8(camera.id()));
    return ids;
}

ISoundClip *CMultimedia::CreateSoundClip()
{
    return new CSoundClip;
}

void CMultimedia::ReleaseSoundClip(ISoundClip *clip)
{
    // The clip has to be one made by CreateSoundClip, since the cast is unchecked.
    delete static_cast<CSoundClip *>(clip);
}

QObject *CMultimedia::WatchDevices(std::function<void()> changed)
{
    // It has no parent, so it is the caller's to delete, which also ends the three connections.
    auto *watch = new QMediaDevices;
    QObject::connect(watch, &QMediaDevices::audioInputsChanged, watch, changed);
    QObject::connect(watch, &QMediaDevices::audioOutputsChanged, watch, changed);
    QObject::connect(watch, &QMediaDevices::videoInputsChanged, watch, changed);
    return watch;
}

extern "C" Q_DECL_EXPORT IMultimedia *QV_CreateMultimedia()
{
    static CMultimedia multimedia;
    return &multimedia;
}
