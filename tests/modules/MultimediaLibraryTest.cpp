// The program's multimedia library, loaded on its first use instead of with the program: the
// device lists it gives are Qt Multimedia's, in its order (the media library numbers the sound
// devices in that order), and its device watch reports every kind of change.

#include "interfaces/IMultimedia.h"
#include "interfaces/MultimediaLibrary.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MultimediaLibraryTest, ListsTheDevicesInQtMultimediaOrder)
{
    IMultimedia *multimedia = MultimediaLibrary::Get();
    ASSERT_NE(multimedia, nullptr);
    EXPECT_EQ(MultimediaLibrary::Get(), multimedia) << "one object per process";
    const struct
    {
        int flow;
        QList<QAudioDevice> devices;
    } cases[] = {{1, QMediaDevices::audioInputs()}, {2, QMediaDevices::audioOutputs()}};
    for (const auto &c : cases) {
        QStringList expected;
        for (const QAudioDevice &device : c.devices)
            expected.append(QString::fromUtf8(device.id()));
        EXPECT_EQ(multimedia->AudioDeviceIds(c.flow), expected) << "flow " << c.flow;
    }
    QStringList cameras;
    for (const QCameraDevice &camera : QMediaDevices::videoInputs())
        cameras.append(QString::fromUtf8(camera.id()));
    EXPECT_EQ(multimedia->CameraIds(), cameras);
}

TEST(MultimediaLibraryTest, DeviceWatchReportsEveryKindOfChange)
{
    IMultimedia *multimedia = MultimediaLibrary::Get();
    ASSERT_NE(multimedia, nullptr);
    int changes = 0;
    std::unique_ptr<QObject> watch(multimedia->WatchDevices([&changes] { ++changes; }));
    auto *devices = qobject_cast<QMediaDevices *>(watch.get());
    ASSERT_NE(devices, nullptr);
    emit devices->audioInputsChanged();
    emit devices->audioOutputsChanged();
    emit devices->videoInputsChanged();
    EXPECT_EQ(changes, 3);
}

} // namespace
