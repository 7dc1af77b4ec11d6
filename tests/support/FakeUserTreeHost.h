#pragma once

#include "platform/WinTypes.h"
#include "room/IUserTreeHost.h"

#include <QStringList>

#include <map>
#include <set>
#include <vector>

// The participant panel's controller for tests without a conference: the own user, his
// privilege and the media ids the video windows show are set by the test; message boxes are
// written down and answered with boxAnswer. Without a conference manager every command of the
// panel sends nothing.
class FakeUserTreeHost final : public IUserTreeHost
{
public:
    bool privileged = false;
    bool chairKind = false;
    uint16_t self = 0;
    XConfManager *conf = nullptr;
    std::set<uint16_t> shown;
    QStringList boxes;
    int boxAnswer = IDCANCEL;
    AssistEntry assist;
    std::vector<uint16_t> deviceSettings;
    std::vector<uint16_t> assisted;
    std::map<uint16_t, uint8_t> requests;
    std::map<uint16_t, bool> channelMarks;   // what MarkVideoChannel was told last
    QWidget *preview = nullptr;
    uint16_t previewId = 0;

    bool IsSelfPrivileged() const override { return privileged; }
    bool IsSelfChairKind() const override { return chairKind; }
    uint16_t GetSelfUserId() const override { return self; }
    XConfManager *GetConfManager() const override { return conf; }
    int ShowMessageBox(const QString &caption, const QString &text, unsigned kind) override
    {
        (void)caption, (void)kind;
        boxes << text;
        return boxAnswer;
    }
    bool IsMediaShown(uint16_t mediaId) const override { return shown.count(mediaId) != 0; }
    uint8_t GetRequestEntry(uint16_t userId) const override
    {
        const auto it = requests.find(userId);
        return it == requests.end() ? 0 : it->second;
    }
    void SetRequestEntry(uint16_t userId, uint8_t value) override { requests[userId] = value; }
    QWidget *GetPreviewWindow() const override { return preview; }
    uint16_t GetPreviewMediaId() const override { return previewId; }
    void MarkVideoChannel(uint16_t mediaId, bool open) override { channelMarks[mediaId] = open; }
    void ShowDeviceSettings(uint16_t userId) override { deviceSettings.push_back(userId); }
    AssistEntry GetAssistEntry(uint16_t) const override { return assist; }
    bool RemoteAssist(uint16_t userId) override
    {
        assisted.push_back(userId);
        return assist.enabled;
    }
};
