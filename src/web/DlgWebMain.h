#pragma once

#include "ui/DlgCommon.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>

class CDlgUserlistMsg;
class CDlgWebAddressBook;
class CDlgWebBookPage;
class CDlgWebConfList;
class CQvPngButton;
class CStaticImage;
class CTransparentStatic;
class IWebPortalHost;
class BCMenu;
class QSystemTrayIcon;

// The web portal's window, run in place of the conference list after a web log-in: a title
// strip with logo, a tab strip (conferences, address book, a third page) and the conference
// page, a tray icon with its menu, and timers that watch for a repeated log-in (which closes
// the portal back to the log-in window) and a forced sign-out notice.
class CDlgWebMain : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 228;
    static constexpr UINT_PTR TIMER_ROLLBACK = 0xCD0;
    static constexpr UINT_PTR TIMER_CHECK_ROLLBACK = 0xCD1;
    static constexpr UINT_PTR TIMER_CHECK_KILL = 0xCD2;
    static constexpr UINT WM_TRAY_NOTIFY = WM_USER + 2048;
    enum ControlId {
        IdLogo = 1241, IdTitle = 1223, IdMinimise = 1039, IdClose = 1029,
        IdTabConfs = 1389, IdTabContacts = 1364, IdTabThird = 1253,
        IdOpenPanel = 32871, IdExit = 32872
    };

    explicit CDlgWebMain(QWidget *parent = nullptr);
    ~CDlgWebMain() override;

    void SetConfSource(IWebPortalHost *host);
    // Joins a conference by id (an accepted invitation).
    int JoinConference(uint32_t confId);
    // Closes the portal: tray icon, IM, invitations and refresh threads end; the modal loop
    // returns IDCANCEL (back to the log-in window).
    void OnClose();
    void OnCommand(int id);
    // A yes/no question; replaced by tests.
    void SetQuestion(std::function<int(const QString &, const QString &)> ask)
    {
        m_ask = std::move(ask);
    }

    CDlgWebConfList *ListPage() const { return m_list; }
    CDlgWebAddressBook *AddressBookPage() const { return m_addressBook.get(); }
    CDlgWebBookPage *BookPage() const { return m_bookPage.get(); }
    CQvPngButton *Tab(int id) const;
    QSystemTrayIcon *TrayIcon() const { return m_tray.get(); }
    QString TrayTip() const { return m_trayTip; }
    BCMenu *GetTrayMenu() const { return m_trayMenu.get(); }
    bool IsTrayShown() const { return m_trayShown; }
    void ShowTray(bool shown);

protected:
    void OnInitDialog() override;
    void changeEvent(QEvent *event) override;
    void OnTimer(UINT_PTR id) override;
    void showEvent(QShowEvent *event) override;
    void PaintBackground(QPainter &painter) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The title, the tabs and the tray menu in the program's language.
    void UpdateTexts();
    void SetImState(int state, bool add);
    void OnExit();
    void OpenMainPanel();

    IWebPortalHost *m_host = nullptr;
    CStaticImage *m_logo;
    QImage m_ownLogo;   // the own logo file, when one is shown
    CTransparentStatic *m_title;
    CQvPngButton *m_minimise;
    CQvPngButton *m_close;
    CQvPngButton *m_tabs[3];
    CDlgWebConfList *m_list;
    std::unique_ptr<CDlgWebAddressBook> m_addressBook;
    std::unique_ptr<CDlgWebBookPage> m_bookPage;
    std::unique_ptr<CDlgUserlistMsg> m_tip;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<BCMenu> m_trayMenu;
    QString m_trayTip;
    bool m_trayShown = false;
    bool m_reloadPending = false;
    std::function<int(const QString &, const QString &)> m_ask;
};
