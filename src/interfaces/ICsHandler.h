#pragma once

#include <cstdint>

// Conference callbacks of the conference-server library, implemented by the room controller.
// Most reach it through the command queue on the UI thread; OnConfStatus11 and OnConfStatus12
// are called by the library on its own thread.
class ICsHandler
{
public:
    virtual void OnUserStateNotify(uint16_t mediaId, uint32_t code, uint32_t flag) = 0;      // 0
    virtual void OnBroadcastVideo(uint16_t mediaId, uint32_t code, uint8_t start,
                                  uint32_t value) = 0;                                      // 1
    virtual void OnUserVideoChanged(uint16_t userId, uint8_t state, uint8_t secondState,
                                    uint32_t value) = 0;                                    // 2
    virtual void OnTransmitCommand(uint16_t toUser, uint16_t fromUser, uint16_t subCommand,
                                   const uint8_t *data, uint16_t length) = 0;               // 3
    virtual void OnConfNotice(uint16_t offset, uint16_t length, const uint8_t *data) = 0;   // 4
    virtual void OnConfStatus5(int32_t value) = 0;                                          // 5
    virtual void OnConfMessageBox(uint32_t code) = 0;                                       // 6
    virtual void OnConfStatus7(uint32_t value) = 0;                                         // 7
    virtual void OnCloseDialog(uint32_t value, uint32_t reserved) = 0;                      // 8
    virtual void Slot9(uint32_t value) = 0;                                                 // 9
    virtual void OnConfFlag(uint8_t value) = 0;                                             // 10
    virtual void OnConfStatus11() = 0;                                                      // 11
    virtual void OnConfStatus12(int32_t value) = 0;                                         // 12
    virtual void OnConfNotice13(uint32_t value) = 0;                                        // 13
    // 14: shows (value non-zero) or stops (0) a media source in a window (null = default).
    virtual void OpenSourceInWindow(uint16_t mediaId, uint8_t setting, uint32_t value,
                                    void *videoWindow) = 0;                                 // 14
    virtual void OnApplyControl(uint32_t remoteUserId, uint32_t kind) = 0;                  // 15

protected:
    ~ICsHandler() = default;
};
