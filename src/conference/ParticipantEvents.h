#pragma once

#include "interfaces/ICsHandler.h"
#include "interfaces/IUserHandler.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <unordered_map>

class CPanelOps;
class CRemoteControl;
class CSenderRights;
class CShareState;
class CSubCommandDispatcher;
class IRoomControllerOps;
struct CRoomControlState;

// The conference-server library's callbacks for the room: participants entering, leaving and
// changing channels, floor, presenter role and rights; the conference's state notices; and the
// commands of other clients, which go on to the sub-command dispatch. Registered with the
// conference manager as its ICsHandler and IUserHandler.
//
// The video side of the callbacks (a media id's state, a broadcast video, a change of the
// shared conference data, showing a source in a window) belongs to the room's video windows:
// those calls are passed on unchanged to the video handler when one is set.
class CParticipantEvents final : public ICsHandler, public IUserHandler
{
public:
    CParticipantEvents(IRoomControllerOps &ops, CRoomControlState &state, CSenderRights &rights,
                       CRemoteControl &control, CShareState &share, CPanelOps &panels,
                       CSubCommandDispatcher &dispatcher);

    void SetVideoHandler(ICsHandler *handler) { m_pVideo = handler; }

    // ---- ICsHandler
    void OnUserStateNotify(uint16_t mediaId, uint32_t code, uint32_t flag) override;
    void OnBroadcastVideo(uint16_t mediaId, uint32_t code, uint8_t start,
                          uint32_t value) override;
    void OnUserVideoChanged(uint16_t userId, uint8_t state, uint8_t secondState,
                            uint32_t value) override;
    void OnTransmitCommand(uint16_t toUser, uint16_t fromUser, uint16_t subCommand,
                           const uint8_t *data, uint16_t length) override;
    void OnConfNotice(uint16_t offset, uint16_t length, const uint8_t *data) override;
    void OnConfStatus5(int32_t value) override;
    void OnConfMessageBox(uint32_t code) override;
    void OnConfStatus7(uint32_t value) override;
    void OnCloseDialog(uint32_t value, uint32_t reserved) override;
    void Slot9(uint32_t value) override;
    void OnConfFlag(uint8_t value) override;
    void OnConfStatus11() override;
    void OnConfStatus12(int32_t value) override;
    void OnConfNotice13(uint32_t value) override;
    void OpenSourceInWindow(uint16_t mediaId, uint8_t setting, uint32_t value,
                            void *videoWindow) override;
    void OnApplyControl(uint32_t remoteUserId, uint32_t kind) override;

    // ---- IUserHandler
    void OnUserEnter(ST_USER_ITEM_DEPT *user) override;
    void OnUserQuit(uint16_t userId, uint32_t secondId, uint32_t value8,
                    uint8_t value12) override;
    void OnUserListItem(ST_USER_ITEM_DEPT *user) override;
    void HandleLeadingStatus(uint16_t userId, uint8_t state, uint8_t secondState) override;
    void OnUserRightChanged(uint16_t userId, uint32_t value, uint8_t state) override;

    // The participant's note line: "<lead text> <name>(<user id>) <tail text>".
    QString UserLine(unsigned leadText, uint16_t userId, unsigned tailText) const;

private:
    uint16_t SelfId() const;
    QString NameOf(uint16_t userId) const;
    // The note line of a participant with the name in his record, which is the one the
    // conference manager has for him (looking it up there for each of a crowd costs more than
    // the rest of the line); without a name, it is looked up as for UserLine.
    QString RecordLine(unsigned leadText, const QString &recordName, uint16_t userId,
                       unsigned tailText) const;
    void NoteAndTip(const QString &text);
    // A floor change of a participant in the own chat group (0: the main room).
    void OnSpeechState(uint16_t userId, uint8_t state, uint8_t secondState, uint32_t group);
    // The own user was given a speaking state: the room leaves monitoring and follows the
    // presenter's layout again.
    void OwnSpeakingStateGiven(uint16_t self);
    // Runs on the UI thread: at once there, else queued to it.
    void OnUiThread(std::function<void()> work);

    IRoomControllerOps &m_ops;
    CRoomControlState &m_state;
    CSenderRights &m_rights;
    CRemoteControl &m_control;
    CShareState &m_share;
    CPanelOps &m_panels;
    CSubCommandDispatcher &m_dispatcher;
    ICsHandler *m_pVideo = nullptr;
    // Names of the participants seen, for the notes of those who already left.
    std::unordered_map<uint16_t, QString> m_names;
};
