#pragma once

#include "interfaces/WebRecords.h"
#include "platform/WndCore.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CDlgEstablishConf;
class CDlgWebConfDetail;
class CDlgWebConflistChild;
class CQvPngButton;
class CStaticImage;
class CTransparentStatic;
class IWebPortalHost;

// The conference page of the web portal: copies the refreshed web conference list, shows one
// card per conference (kinds 3 and 4 are not listed), joins from a card and opens the detail
// window. Until the first fetch after a log-in has finished it shows a loading line and looks
// again every 100 ms (at most 101 times, then it shows what there is).
class CDlgWebConfList : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 232;
    static constexpr UINT WM_LIST_CHANGED = WM_USER + 252;
    static constexpr UINT WM_PAGE_CLOSED = WM_USER + 2;
    static constexpr UINT_PTR kLoadTimer = 1;
    static constexpr int kLoadPolls = 101;
    enum ControlId {
        IdNoConfImage = 1454,
        IdNoConfText = 1337,
        IdWebPage = 1238,
        IdBook = 1364,
        IdInstantConf = 1389,
    };

    explicit CDlgWebConfList(QWidget *parent = nullptr);
    ~CDlgWebConfList() override;

    void SetHandler(IWebPortalHost *host) { m_host = host; }
    // A message box (caption, text); replaced by tests.
    void SetMessageSink(std::function<void(const QString &, const QString &)> sink)
    {
        m_showMessage = std::move(sink);
    }

    // Hides (false) the portal's tray icon before a join and shows it again when it fails.
    void SetTraySink(std::function<void(bool shown)> sink) { m_tray = std::move(sink); }

    // Copies the handler's list (after its first fetch) and rebuilds the cards.
    void Reload();
    void ShowConfs();
    void ShowDetail(const ST_WEB_CONF_INFO &info);
    // Enters a conference: through the data server's record when it holds it, else by id.
    int OpenConference(uint32_t confId, uint8_t kind);
    // A card's join button.
    void JoinFromCard(int card);
    // The book button: an account that may not book is told so; in booking mode 2 the booking
    // page opens.
    void OnBookButton();
    // Whether this account may book: says why not (the account's booking check) otherwise.
    bool MayBook();
    // The booking page over the list.
    void OpenBooking();
    // The detail window's edit: a booking page of its own for that conference.
    void EditConference(const ST_WEB_CONF_INFO &info, const QString &memberText,
                        const std::vector<ST_WEB_CONF_MEMBER> &members);
    // A booked conference changed: the list is fetched again and its details show.
    void RefreshView(const ST_WEB_CONF_INFO &info);

    const std::vector<ST_WEB_CONF_INFO> &Records() const { return m_records; }
    bool IsLoading() const { return IsTimerRunning(kLoadTimer); }
    CDlgWebConflistChild *Child() const { return m_child; }
    CDlgWebConfDetail *Detail() const { return m_detail.get(); }
    CDlgEstablishConf *BookingPage() const { return m_booking.get(); }
    CDlgEstablishConf *EditPage() const { return m_editing.get(); }
    CQvPngButton *BookButton() const { return m_book; }
    CQvPngButton *InstantConfButton() const { return m_instant; }
    CQvPngButton *WebPageButton() const { return m_webPage; }
    CTransparentStatic *NoConfText() const { return m_noConfText; }

protected:
    void OnTimer(UINT_PTR id) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void LoadRecords();
    void OnDetailClosed();
    // The instant-conference button's caption, the button as wide as it needs.
    void SetInstantConfText();

    IWebPortalHost *m_host = nullptr;
    CDlgWebConflistChild *m_child;
    CStaticImage *m_noConfImage;
    CTransparentStatic *m_noConfText;
    CQvPngButton *m_webPage;
    CQvPngButton *m_book;
    CQvPngButton *m_instant;
    std::unique_ptr<CDlgWebConfDetail> m_detail;
    std::unique_ptr<CDlgEstablishConf> m_booking;
    std::unique_ptr<CDlgEstablishConf> m_editing;
    std::vector<ST_WEB_CONF_INFO> m_records;
    int m_polls = 0;
    std::function<void(const QString &, const QString &)> m_showMessage;
    std::function<void(bool)> m_tray;
};
