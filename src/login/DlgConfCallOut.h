#pragma once

#include "login/CallOutModel.h"
#include "ui/DlgCommon.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDlgUserlistMsg;
class CIconListBox;
class CQvPngButton;
class CRoundStaticEdit;
class CTransparentStatic;
class QComboBox;

// Calling users into a conference. In the room it runs modally: the left list offers the
// address-book users who are not in the conference, the right list holds the users chosen,
// and call-out invites them to the current conference. In web mode the web conference list
// shows it modeless; up to eight people are picked and an instant conference is created for
// them.
//
// Everything the dialog needs of the program comes through its Sources, so that the room,
// the web list and tests each hand in their own.
class CDlgConfCallOut : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 230;
    enum ControlId {
        IdTitle = 1016,
        IdParticipants = 1407,
        IdMemberList = 1268,
        IdCallList = 1412,
        IdMoveRight = 1253,
        IdMoveLeft = 1238,
        IdCloseBox = 1029,
        IdCallOut = 1229,
        IdClose = 1063,
        IdBack = 1015,
        IdCreate = 1110,
        IdHiddenCombo = 1360,
        IdSearch = 1468,
    };

    struct Sources
    {
        // The users in the conference (the controller's list of present users).
        std::function<std::vector<ImUserInfoPtr>()> presentUsers;
        // The address book: user id and name.
        std::function<std::vector<CallOutModel::Contact>()> addressBook;
        std::function<uint32_t()> confId;
        // The controller's conference kind (3 limits the right list to nine rows).
        std::function<uint8_t()> confKind;
        // The entry count of the controller's member-count window, when it exists.
        std::function<std::optional<int>()> memberCount;
        // IImManager::InviteUsers.
        std::function<int(uint32_t confId, const std::vector<uint32_t> &ids)> invite;
        // The program's message box (caption, text).
        std::function<void(const QString &, const QString &)> message;
        // Web mode: the own user (id, name), IWebManager::CreateConf and AssignConfUsers, and
        // the web list's opening of a conference.
        std::function<uint32_t()> ownUserId;
        std::function<QString()> ownUserName;
        std::function<int(uint32_t *confId, const QByteArray &name)> createConf;
        std::function<int(uint32_t confId, const std::vector<uint32_t> &ids)> assignUsers;
        std::function<void(uint32_t confId, int kind)> openConference;
    };

    explicit CDlgConfCallOut(QWidget *parent = nullptr);
    ~CDlgConfCallOut() override;

    void SetSources(Sources sources) { m_sources = std::move(sources); }

    void SetWebMode(uint32_t flag) { m_bWebMode = flag; }
    uint32_t IsWebMode() const { return m_bWebMode; }
    void SetConfTexts(const QString &t1, const QString &t2, const QString &t3, const QString &t4);
    // Prepares both lists; the room centres the dialog, web mode shows it.
    void ShowDlg();
    // Set until the lists were built for the first time; while it is set the controller keeps
    // the present users for the dialog, afterwards the dialog follows them itself.
    bool IsFirstShowing() const { return m_bFirstShowing != 0; }

    // A user entered the conference (his second id) / left it.
    void RemoveUser(uint32_t userId);
    void RemoveConfMember(uint32_t userId);
    // Closes the window before the room deletes the dialog.
    void Release();

    // The commands, as the buttons run them.
    void OnMoveRight();
    void OnMoveLeft();
    void OnCallOut();
    void OnClose();
    void OnBack();
    void OnCreateInstantConf();
    void OnSearch();

    const CallOutModel &Model() const { return m_model; }
    CIconListBox *MemberList() const { return m_pMemberList; }
    CIconListBox *CallList() const { return m_pCallList; }
    CRoundStaticEdit *SearchBox() const { return m_pSearch; }
    CQvPngButton *CallOutButton() const { return m_pCallOut; }
    CQvPngButton *CreateButton() const { return m_pCreate; }
    CDlgUserlistMsg *Tip() const { return m_pTip.get(); }

protected:
    void OnInitDialog() override;

private:
    LRESULT OnListNotice(WPARAM wParam, LPARAM lParam);
    void FillMemberRows();
    void FillCallRows();
    void SetHeader(CIconListBox *list, const QString &text);
    std::vector<int> SelectedRows(CIconListBox *list) const;
    void SelectOnly(CIconListBox *list, int row);
    bool NineRowLimit() const;
    CallOutModel::MoveLimits Limits() const;
    void EnableSendButtons(bool enable);
    void ShowMessage(const QString &text);
    void ShowSentTip();
    QString LeftHeader() const;
    QString RightHeader() const;

    Sources m_sources;
    CallOutModel m_model;
    uint32_t m_bWebMode = 0;
    std::array<QString, 4> m_webTexts;
    uint8_t m_bFirstShowing = 1;

    CTransparentStatic *m_pTitle = nullptr;
    CTransparentStatic *m_pParticipants = nullptr;
    CIconListBox *m_pMemberList = nullptr;
    CIconListBox *m_pCallList = nullptr;
    CQvPngButton *m_pMoveRight = nullptr;
    CQvPngButton *m_pMoveLeft = nullptr;
    CQvPngButton *m_pCallOut = nullptr;
    CQvPngButton *m_pClose = nullptr;
    CQvPngButton *m_pBack = nullptr;
    CQvPngButton *m_pCreate = nullptr;
    QComboBox *m_pCombo = nullptr;
    CRoundStaticEdit *m_pSearch = nullptr;
    std::unique_ptr<CDlgUserlistMsg> m_pTip;
};
