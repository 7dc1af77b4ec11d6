/*
 * Gives the media dialogs a room made of fields: limits, own id and shown sources are read from
 * them, while commands, camera button states and requests to show the own devices are collected
 * for the test to check. Nothing is sent anywhere, and the media manager pointer is only passed
 * on, not owned.
 */
#pragma once

#include "media/MediaDialogHost.h"
#include "media/MediaManagerHost.h"

#include <QByteArray>

#include <cstdint>
#include <set>
#include <vector>

// The room as the media dialogs (device settings, audio/video test) see it: answers from its
// fields and writes down what it was asked.
class FakeMediaDialogHost : public IMediaDialogHost
{
public:
    struct Sent
    {
        uint16_t target;
        uint16_t code;
        QByteArray data;
    };

    XMediaManager *MediaManager() const override { return media; }
    int SendConfCommand(uint16_t target, uint16_t code, const void *data,
                        uint16_t length) override
    {
        // The bytes are copied because the caller's buffer need not outlive the call; a null
        // pointer is kept as an empty array whatever length says.
        sent.push_back({target, code,
                        data ? QByteArray(static_cast<const char *>(data), length) : QByteArray()});
        return 0;
    }
    int ConferenceMaxBitrate() const override { return maxBitrate; }
    int ConferenceMaxVideoChannels() const override { return maxVideoChannels; }
    uint16_t OwnUserId() const override { return self; }
    bool IsMediaShareActive() const override { return mediaShare; }
    bool IsShownInRoom(uint16_t mediaId) const override { return shown.count(mediaId) != 0; }
    void SetCameraButtonState(bool anyOn) override { cameraStates.push_back(anyOn); }
    void ShowOwnDevices() override { ++ownDeviceRequests; }

    XMediaManager *media = nullptr;
    // Taken from a default MediaConferenceLimits, so the two cannot drift apart.
    int maxBitrate = MediaConferenceLimits{}.maxBitrate;
    int maxVideoChannels = MediaConferenceLimits{}.maxVideoChannels;
    uint16_t self = 0;
    bool mediaShare = false;
    std::set<uint16_t> shown;
    std::vector<Sent> sent;
    std::vector<bool> cameraStates;
    int ownDeviceRequests = 0;
};
