#pragma once

#include "ui/RoomPanel.h"

#include <QPoint>

#include <functional>

class CQvPngButton;
class CTransparentStatic;

// The room's title and control bar across the top: the conference title, the buttons that pop
// up the room's menus, the full-screen button and the notice line that shows the bulletin.
// The tool strip (automatic page turn, media-play button) is kept as its state values.
class CDlgControlBar : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 134;
    // IdOwnUser: the own user's name; a click opens the own-user card (a command to the room).
    // IdSettings: opens the system settings (a command to the room).
    enum ControlId {
        IdAdminMenu = 1201,
        IdLayoutMenu = 1202,
        IdOwnUser = 1203,
        // Opens the room's sound-effect panel (a command to the room).
        IdSounds = 1204,
        // Open the room's more and share panels (commands to the room).
        IdMore = 1205,
        IdShare = 1206,
        IdSettings = 1041,
        IdFullScreen = 1282,
    };
    // Which of the room's menus a button asks for.
    enum class Menu { Admin, Layout };

    explicit CDlgControlBar(QWidget *parent);

    // The room pops its menus up and receives the full-screen command (1282).
    void SetMenuRequest(std::function<void(Menu, QPoint)> request) { m_menuRequest = std::move(request); }
    void SetCommandSink(std::function<void(UINT)> sink) { m_commandSink = std::move(sink); }

    void SetRoomTitle(const QString &confName, uint32_t confId);
    // Shows the title (value not 0) or hides it (0).
    void ShowRoomTitle(uint32_t value);
    bool IsRoomTitleShown() const { return m_bTitleShown; }
    // Shows the participant count beside the title.
    void UpdateMeetingTime(int count);
    int GetParticipantCount() const { return m_nCount; }
    // The own user's name on the own-user button (cut to eight characters); empty hides it.
    void SetOwnUserName(const QString &name);
    void SetFullScreenMode(uint8_t mode) { m_nFullScreenMode = mode; }
    uint8_t GetFullScreenMode() const { return m_nFullScreenMode; }
    void LayoutRight();
    void UpdateButtons() { update(); }
    void RefreshAll();

    // Tool strip.
    void SendToolbarCmd(const QString &text, int value);
    void SetToolbarState(int a, int b);
    void SetToolbarValue(uint32_t on) { m_bAutoPageTurn = on != 0; }
    int GetToolbarHeight() const { return m_bAutoPageTurn ? 1 : 0; }
    bool IsMediaPlay() const { return m_bMediaPlay; }
    // The document views of the page tabs.
    void CloseAllDocViews() { m_nDocViews = 0; }
    int DocViewCount() const { return m_nDocViews; }

    // The notice line (bulletin); empty hides it.
    void ShowNotice(const QString &text);
    bool IsNoticeVisible() const;
    QString NoticeText() const;

    CQvPngButton *Button(ControlId id) const;

protected:
    void LayoutLeft();
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void(Menu, QPoint)> m_menuRequest;
    std::function<void(UINT)> m_commandSink;
    CTransparentStatic *m_pNotice;
    CQvPngButton *m_pAdmin;
    CQvPngButton *m_pLayout;
    CQvPngButton *m_pFull;
    CQvPngButton *m_pOwnUser;
    CQvPngButton *m_pSettings;
    CQvPngButton *m_pSounds;
    CQvPngButton *m_pMore;
    CQvPngButton *m_pShare;
    uint8_t m_nFullScreenMode = 0;
    bool m_bAutoPageTurn = false;
    bool m_bMediaPlay = false;
    int m_nDocViews = 0;
    QString m_strConfName; // the title is made again in the current language
    uint32_t m_nConfId = 0;
    QString m_strRoomTitle;
    bool m_bTitleShown = true;
    int m_nCount = -1;

    void ShowTitleText();
};
