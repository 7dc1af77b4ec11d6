#pragma once

#include "interfaces/DsRecords.h"
#include "ui/DlgCommon.h"

#include <QImage>

#include <memory>
#include <vector>

class CDlgConfListChild;
class CDlgUserlistMsg;
class CEditXP;
class IJoinConfEntry;
class CQvPngButton;
class CStaticImage;
class CTransparentStatic;
class BCMenu;
class QSystemTrayIcon;

// The conference list shown after log-in: the user's name, a search box and the scrolling list
// of conferences, through which one is joined; a tray icon; log-out back to the log-in window
// and hiding to the tray. The conference-entry handler fills it and runs it modally; a cancel
// result takes the user back to the log-in window.
class CDlgConfList : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 130;
    static constexpr unsigned kTrayId = 2019;
    enum ControlId {
        IdHide = 1029,
        IdMinimize = 1039,
        IdTitle = 1223,
        IdLogo = 1241,
        IdUserPicture = 1243,
        IdLogout = 1244,
        IdUserText = 1247,
        IdPanel = 1334,
        IdNoConfText = 1337,
        IdNoConfPicture = 1338,
        IdSearch = 1345,
    };
    // Shows a window hidden to the tray again (a second start of the program sends it); the
    // lParam is the tray click that asks: 513, 515 or 516.
    static constexpr UINT WM_RESTORE_WINDOW = WM_USER + 9819;
    enum TimerId : UINT_PTR {
        TimerRollback = 3280,
        TimerCheckRollback = 3281,
        TimerCheckKill = 3282,
    };

    explicit CDlgConfList(QWidget *parent = nullptr);
    ~CDlgConfList() override;

    void SetConfType(IJoinConfEntry *handler) { SetHandler(handler); }
    void SetHandler(IJoinConfEntry *handler);
    // Keeps its own copy of the first count records and the user's name.
    void SetConfData(const std::vector<ST_CONF_ITEM> &items, int count, const QString &userName);
    // Fills the panel from the records.
    void FillConfItems();
    // Ends the window with OK (the handler closes the front windows this way).
    void CancelDlg();
    // Joins a conference of the list as its entry's join button does; -1 when nothing was
    // entered.
    int JoinConference(uint32_t confId);

    // Log-out: back to the log-in window.
    void OnBnClickedBtnExit();
    void OnHideToTray();
    void OnSearchChanged();
    void Restore();

    CDlgConfListChild *Panel() const { return m_pPanel; }
    CEditXP *SearchEdit() const { return m_pSearch; }
    CTransparentStatic *NoConfText() const { return m_pNoConfText; }
    CTransparentStatic *UserText() const { return m_pUserText; }
    int GetConfCount() const { return int(m_items.size()); }
    bool HasTrayIcon() const { return m_tray != nullptr; }
    // The tray icon's menu (made on first use).
    BCMenu *GetTrayMenu();
    // The tip that tells a removed user how long the conference stays closed to him.
    CDlgUserlistMsg *RemovedTip() const { return m_pRemovedTip.get(); }
    const QImage *LogoImage() const;
    // The removed-user notice for a wait of the given number of seconds.
    static QString RemovedNoticeText(int seconds);

protected:
    void OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void PaintBackground(QPainter &painter) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void reject() override {}

private:
    void UpdateTexts();
    void LayoutControls();
    void AddTrayIcon(bool online);
    void RemoveTrayIcon();
    void ShowPanelOrEmpty();
    void ShowRemovedTip();
    static QString ConfName(const ST_CONF_ITEM &item);

    IJoinConfEntry *m_pHandler = nullptr;
    std::vector<ST_CONF_ITEM> m_items;
    QString m_strUserName;
    int m_nClosing = 0;

    CDlgConfListChild *m_pPanel;
    CStaticImage *m_pLogo;
    CTransparentStatic *m_pTitle;
    CQvPngButton *m_pMinimize;
    CQvPngButton *m_pHide;
    CStaticImage *m_pUserPicture;
    CTransparentStatic *m_pUserText;
    CQvPngButton *m_pLogout;
    CEditXP *m_pSearch;
    CTransparentStatic *m_pNoConfText;
    CStaticImage *m_pNoConfPicture;
    // Before the tray icon, which shows it, so that the icon goes first.
    std::unique_ptr<BCMenu> m_pTrayMenu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<CDlgUserlistMsg> m_pRemovedTip;
    QImage m_ownLogo;
};
