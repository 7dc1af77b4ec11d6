#pragma once

#include "ui/RoomPanel.h"

#include "conference/ParticipantItem.h"
#include "interfaces/CsRecords.h"

#include <QImage>
#include <QList>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <memory>
#include <set>

class CDlgChat;
class CDlgFindCase;
class CMyTreeCtrl;
class CQVTabButtonGDI;
class CQvPngButton;
class CZNGdiBtn;
class CZNGdiBtnImage;
class IUserTreeHost;
class QLineEdit;

// The room's side panel: a participants page with the participants under their departments,
// a collapsible pane of those who present, speak or ask to, and a search row with a find box
// of preset searches; and a chat page (its tab and news flag; the chat fills it). The title
// counts the participants. It docks into the room or floats as a topmost pop-up that any free
// place of it drags.
class CDlgUserList : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 136;
    static constexpr UINT_PTR kTimerSearch = 13;
    static constexpr UINT_PTR kTimerFindBox = 2010;
    static constexpr UINT kSearchDelayMs = 250;
    enum Page { ChatPage = 1, UsersPage = 2 };
    enum : int { IdChatTab = 1038, IdUsersTab = 1039, IdSearchToggle = 1041, IdSpeakersToggle = 1046,
                 IdSearchClear = 1251 };

    explicit CDlgUserList(QWidget *parent);
    ~CDlgUserList() override;

    void SetHost(IUserTreeHost *host);
    // Told the page shown after a switch while the panel floats (the full-screen bar marks
    // its page buttons).
    void SetPageSink(std::function<void(int)> sink) { m_pageSink = std::move(sink); }

    // ---- Participants (the conference core's calls)
    // A department from the server's list; an existing one of the same key is replaced.
    void AddDepartment(const DepartmentItem &department);
    bool FindDepartment(uint32_t key) const;
    // Lists a participant whose record's sort value already is his department key (value
    // + 10); false for a participant already listed.
    bool AddUser(const ST_USER_ITEM_DEPT &user);
    void OnUserLeave(uint16_t userId);
    // The record changed (name, channels, states): every copy takes it.
    void UpdateUser(const ST_USER_ITEM_DEPT &user);
    int UserCount() const { return int(m_users.size()); }
    // Moves the participant to the department of the key.
    void SetUserData(uint16_t userId, uint32_t key);
    uint32_t GetUserData(uint16_t userId) const;
    void SetUserCount(int count);
    int GetTitleCount() const { return m_nCount; }
    // The participant count as the title shows it (the conference's, else the listed users).
    int ShownCount() const { return m_nCount >= 0 ? m_nCount : int(m_users.size()); }
    // Speak state (0 none, 1 asks, 2 speaks) and presenter state (0, 1 queue, 2 presenter).
    void OnUserStateChanged(uint16_t userId, uint8_t state);
    uint8_t GetUserState(uint16_t userId) const;
    void OnLeadingStatus(uint16_t userId, uint8_t state);
    uint8_t GetPresenterState(uint16_t userId) const;
    // The participant's kind byte changed (0 and 5 the chair kinds), and his department.
    void UpdateUserRight(uint16_t userId, uint32_t key, uint8_t kind);
    uint8_t GetUserKind(uint16_t userId) const;
    // The participants given screen control from the panel.
    void HasUser(uint16_t userId);
    void UnmarkUser(uint16_t userId);
    void ClearTree();
    bool IsAssistPartner(uint16_t userId) const;
    // The embedded chat's rights (byte 271 of the shared conference data): the chat rebuilds
    // its target list.
    void UpdateChatRights(uint8_t rights);
    uint8_t GetChatRights() const { return m_nChatRights; }

    // Empties the trees before the whole list is loaded again; the id lists and maps stay.
    void ClearUsers();
    // Empties everything and leaves the search before a new list is loaded.
    void ResetSearch();
    void SetFloating(uint32_t floating);
    bool IsFloating() const { return m_bFloating; }
    // Hides the trees' pop-up panels.
    void HideChildPanes();
    // Hides the trees' pop-up panels that are open; false when none was.
    bool HideOpenPanels();
    void SetRedraw(bool on);
    // While many changes come in a row (a crowd joining): the trees rebuild and the chat's
    // notice pane lays out once, at the end of the outermost pair.
    void BeginBatch();
    void EndBatch();

    // Broadcast channels (media ids), their count and whether a user is listed.
    // A channel opened (flags 1) or closed (0): both trees and the video window showing it
    // mark it; the broadcast channel (7) is not marked.
    void OnUserFlags(uint16_t mediaId, uint8_t flags);
    void CollectFlaggedChannels(QList<uint16_t> &out) const;
    int CountFlaggedChannels() const;
    bool TreeHasUser(uint16_t userId) const { return m_users.count(userId) != 0; }
    // Scrolls to the participant and selects him; false when he is not listed.
    bool SelectUser(uint16_t userId);
    uint16_t SelectedUser() const { return m_selected; }

    // ---- Pages, search and speakers pane
    void ShowPage(int page);
    int GetPage() const { return m_nPage; }
    // A chat line arrived: the chat tab shows news unless the chat page is shown; the line
    // counts as unread unless the chat page is shown on the screen.
    void NotifyChat();
    void NotifyUsers();
    // The chat lines that arrived since the chat page last showed (the bars' chat badge).
    int GetChatUnread() const { return m_nChatUnread; }
    void SetChatUnread(int count) { m_nChatUnread = count; }
    void SetSearchText(const QString &text);
    bool IsSearchActive() const { return m_bSearchActive; }
    void RunSearch();
    void LeaveSearch();
    void ToggleSearchRow();
    void ToggleSpeakersPane();
    bool IsSpeakersPaneShown() const { return m_bSpeakersShown; }
    void OpenFindBox();

    CMyTreeCtrl *MainTree() const { return m_pMainTree; }
    CMyTreeCtrl *SpeakersTree() const { return m_pSpeakersTree; }
    CMyTreeCtrl *SearchTree() const { return m_pSearchTree; }
    QWidget *Tree() const;
    QLineEdit *SearchEdit() const { return m_pSearchEdit; }
    CDlgFindCase *FindBox() const { return m_pFindBox.get(); }
    CQVTabButtonGDI *ChatTab() const { return m_pChatTab; }
    CQVTabButtonGDI *UsersTab() const { return m_pUsersTab; }
    QWidget *ChatPageWidget() const { return m_pChatPage; }
    CDlgChat *Chat() const { return m_pChat; }
    QString TitleText() const;

    void UpdateTexts() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void PaintBackground(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void OnTimer(UINT_PTR id) override;
    void showEvent(QShowEvent *event) override;

private:
    void Layout();
    void ApplyPageVisibility();
    void UpdateCount();
    void UpdateSpeakers(const ParticipantItem &user);
    void RemoveFromSpeakers(uint16_t userId);
    void RebuildTrees();
    int HeaderEnd() const;
    void CreateFindBox();
    LRESULT OnFindCase(WPARAM wParam, LPARAM lParam);

    IUserTreeHost *m_pHost = nullptr;
    CMyTreeCtrl *m_pMainTree = nullptr;
    CMyTreeCtrl *m_pSpeakersTree = nullptr;
    // The skin of the trees' scroll bars; the trees sit in skinned scroll frames.
    QImage m_scrollSkin;
    CMyTreeCtrl *m_pSearchTree = nullptr;
    CQVTabButtonGDI *m_pUsersTab = nullptr;
    CQVTabButtonGDI *m_pChatTab = nullptr;
    CZNGdiBtn *m_pSpeakersLabel = nullptr;
    CQvPngButton *m_pSpeakersToggle = nullptr;
    QLineEdit *m_pSearchEdit = nullptr;
    CZNGdiBtnImage *m_pSearchClear = nullptr;
    CQvPngButton *m_pSearchToggle = nullptr;
    QWidget *m_pChatPage = nullptr;
    CDlgChat *m_pChat = nullptr;
    std::unique_ptr<CDlgFindCase> m_pFindBox;
    // The listed participants and their departments' keys.
    std::unordered_map<uint16_t, uint32_t> m_users;
    uint16_t m_selfId = 0;
    uint16_t m_selected = 0;
    int m_nCount = -1;
    int m_nPage = UsersPage;
    std::function<void(int)> m_pageSink;
    bool m_bSpeakersShown = true;
    bool m_bSearchRowShown = false;
    bool m_bSearchActive = false;
    QString m_strSearch;
    uint8_t m_nChatRights = 0;
    bool m_bFloating = false;
    int m_nChatUnread = 0;
    int m_nBatch = 0;          // BeginBatch pairs open
    bool m_bCountDue = false;  // the title's count changed meanwhile
};
