#pragma once

#include "ui/RoomPanel.h"

class CComboBoxXP;
class CQvPngButton;
class CTransparentStatic;
class IChairDialogHost;

// The chair's conference settings: the conference mode and the switches for recording,
// locking, private and public text chat and interjection. Every showing reads the values the
// conference manager holds; apply writes only the values that changed, each with its own call.
// Modeless; closing, cancel and apply hide it.
class CDlgConfSet : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 146;
    enum ControlId {
        IdTitle = 1064,
        IdModeLabel = 1361,
        IdMode = 1360,
        IdRecording = 1065,
        IdLock = 1066,
        IdPrivateChat = 1067,
        IdInterjection = 1068,
        IdChatGroups = 1069,
        IdPublicChat = 1070,
        IdRecordingLabel = 1255,
        IdLockLabel = 1256,
        IdPrivateChatLabel = 1257,
        IdInterjectionLabel = 1258,
        IdPublicChatLabel = 1259,
        IdChatGroupsLabel = 1260,
        IdClose = 1029,
        IdApply = 1073,
        IdCancel = 1063,
    };

    explicit CDlgConfSet(QWidget *parent);
    void SetHost(IChairDialogHost *host) { m_pHost = host; }

    // Sizes, centres and shows the dialog with the values the conference holds now.
    void ShowDlg();
    void UpdateTexts() override;
    void OnApply();

    CQvPngButton *Switch(ControlId id) const;
    CTransparentStatic *Label(ControlId id) const;
    CComboBoxXP *ModeBox() const { return m_pMode; }

private:
    void Layout();
    void LoadValues();

    IChairDialogHost *m_pHost = nullptr;
    CTransparentStatic *m_pModeLabel;
    CComboBoxXP *m_pMode;
    struct Row
    {
        CQvPngButton *button;
        CTransparentStatic *label;
    };
    Row m_recording;
    Row m_lock;
    Row m_privateChat;
    Row m_interjection;
    Row m_publicChat;
    Row m_chatGroups;
    CQvPngButton *m_pClose;
    CQvPngButton *m_pApply;
    CQvPngButton *m_pCancel;
};
