#pragma once

#include "support/ConfTestSupport.h"

#include "conference/IRoomControllerOps.h"
#include "conference/RoomConference.h"
#include "interfaces/SubCommandCodes.h"

#include "foundation/ConfigManger.h"

#include <QtEndian>

#include <functional>

namespace RoomTest {

constexpr uint16_t kCarol = 1016;     // an administrator (state 0)
constexpr uint32_t kShareValue = 0x01020304;

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

inline QByteArray U16(uint16_t v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<uint16_t>(v, b.data());
    return b;
}

inline QByteArray U32(uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<uint32_t>(v, b.data());
    return b;
}

// The room as the conference side sees it, written down call by call.
class FakeRoomOps final : public IRoomControllerOps
{
public:
    XConfManager *conf = nullptr;
    QStringList calls;
    QStringList notes;
    QStringList tips;
    QStringList boxes;
    int boxAnswer = IDCANCEL;
    std::function<void()> duringBox;
    bool boxOpen = false;
    int count = -1;
    bool screenShare = true;
    bool userList = true;
    bool mediaPlay = true;
    int receiveResult = 1;

    XConfManager *ConfManager() const override { return conf; }
    void AddNoteText(const QString &text) override { notes << text; }
    void ShowTip(const QString &text) override { tips << text; }
    int ShowMessageBox(const QString &caption, const QString &text, unsigned kind) override
    {
        boxes << QStringLiteral("%1|%2|%3").arg(caption, text).arg(kind);
        boxOpen = true;
        if (duringBox)
            duringBox();
        const bool closed = !boxOpen;
        boxOpen = false;
        return closed ? IDCANCEL : boxAnswer;
    }
    void CloseQuestion(unsigned kind) override
    {
        calls << QStringLiteral("close-question %1").arg(kind);
        boxOpen = false;
    }
    void PostRoomClose() override { calls << QStringLiteral("post-close"); }
    void RelayoutPanels(bool screenView) override
    {
        calls << QStringLiteral("relayout %1").arg(screenView);
    }
    void HideRoomForOwnShare() override { calls << QStringLiteral("hide-room"); }
    void RestoreRoomAfterShare() override { calls << QStringLiteral("restore-room"); }
    void SetScreenPlayControlMode(uint32_t mode) override
    {
        calls << QStringLiteral("control-mode %1").arg(mode);
    }
    void SetAssistPartner(uint16_t userId, bool partner) override
    {
        calls << QStringLiteral("partner %1 %2").arg(userId).arg(partner);
    }
    void SetControlBarState(unsigned textId, uint32_t value) override
    {
        calls << QStringLiteral("bar %1 %2").arg(textId).arg(value);
    }
    bool HasUserList() const override { return userList; }
    bool UserListAdd(ST_USER_ITEM_DEPT &user) override
    {
        calls << QStringLiteral("list-add %1").arg(user.userId);
        return true;
    }
    void UserListRemove(uint16_t userId) override
    {
        calls << QStringLiteral("list-remove %1").arg(userId);
    }
    void ShowParticipantCount(int value) override { count = value; }
    bool HasScreenShare() const override { return screenShare; }
    int ScreenStartReceive(uint16_t mediaId, uint32_t value) override
    {
        calls << QStringLiteral("receive %1 %2").arg(mediaId).arg(value);
        return receiveResult;
    }
    void ScreenStopReceive() override { calls << QStringLiteral("stop-receive"); }
    void ScreenBeginControlled() override { calls << QStringLiteral("begin-controlled"); }
    void ScreenEndControlled() override { calls << QStringLiteral("end-controlled"); }
    void ScreenAllowControl(bool allow) override
    {
        calls << QStringLiteral("allow %1").arg(allow);
    }
    bool ScreenAcceptPeer(uint16_t) override { return true; }
    uint32_t ScreenShareValue() const override { return kShareValue; }
    void DeliverDeviceParams(const uint8_t *, uint16_t length) override
    {
        calls << QStringLiteral("device-params %1").arg(length);
    }
    void OpenMediaSource(uint16_t mediaId, uint32_t) override
    {
        calls << QStringLiteral("open-source %1").arg(mediaId);
    }
    void CloseMediaSource(uint16_t mediaId) override
    {
        calls << QStringLiteral("close-source %1").arg(mediaId);
    }
    void SetFloorCapture(bool on) override
    {
        calls << QStringLiteral("floor-capture %1").arg(on);
    }
    bool HasMediaPlayWindow() const override { return mediaPlay; }
    void StopMediaPlay() override { calls << QStringLiteral("stop-media-play"); }
    void ApplySyncLayout(const uint8_t *, uint16_t length) override
    {
        calls << QStringLiteral("layout %1").arg(length);
    }
    void DeliverChat(uint16_t to, uint16_t from, const uint8_t *, uint16_t length) override
    {
        calls << QStringLiteral("chat %1 %2 %3").arg(to).arg(from).arg(length);
    }
    void RefreshChatGroupDialog() override { calls << QStringLiteral("group-dialog"); }
    void PlaySoundEffect(char effect) override
    {
        calls << QStringLiteral("sound %1").arg(QChar::fromLatin1(effect));
    }
    void StopSoundEffect() override { calls << QStringLiteral("sound-stop"); }

    void Clear()
    {
        calls.clear();
        notes.clear();
        tips.clear();
        boxes.clear();
        count = -1;
    }
    bool Nothing() const
    {
        return calls.isEmpty() && notes.isEmpty() && tips.isEmpty() && boxes.isEmpty()
               && count == -1;
    }
};

// A client logged in to the loopback conference (Alice and Bob present, Carol an
// administrator) whose conference side is a CRoomConference over a fake room.
class RoomFixture : public ConfTest::ConfFixture
{
protected:
    void SetUp() override
    {
        ConfFixture::SetUp();
        Loopback::Participant carol = Participant(kCarol, "Carol");
        carol.kind = 0;
        Service().AddParticipant(ConfTest::kConf, carol);
        ASSERT_EQ(Login(), 0);
        Settle();
        m_ops.conf = m_conf.get();
        m_room.Register(*m_conf);
        m_self = m_conf->GetSelfUserId();
        ASSERT_NE(m_self, 0);
    }

    void TearDown() override
    {
        m_conf->SetCsHandler(nullptr);
        m_conf->SetRightsHandler(nullptr);
        ConfFixture::TearDown();
    }

    // A participant sends this client a command through the conference server.
    void Receive(uint16_t from, uint16_t code, const QByteArray &data)
    {
        Service().SendSubCommand(ConfTest::kConf, from, m_self, code, data);
        DrainNow();
    }

    // What this client sent since the last call.
    std::vector<Loopback::SentCommand> TakeSent()
    {
        Service().WaitIdle();
        auto sent = Service().SentCommands();
        std::vector<Loopback::SentCommand> fresh(sent.begin() + long(m_sentSeen), sent.end());
        m_sentSeen = sent.size();
        return fresh;
    }

    static QString Lang(unsigned id) { return GetLangString(id); }

    FakeRoomOps m_ops;
    CRoomConference m_room{m_ops};
    uint16_t m_self = 0;
    std::size_t m_sentSeen = 0;
};

} // namespace RoomTest
