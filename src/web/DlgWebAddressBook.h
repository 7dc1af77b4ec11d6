#pragma once

#include "platform/WndCore.h"
#include "web/AddrBookOrder.h"
#include "web/ListBoxFriends.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CDlgUserlistMsg;
class CNoteListBox;
class CQvPngButton;
class CRoundStaticEdit;
class CStaticImage;
class CTransparentStatic;
class IWebPortalHost;

// The address book page of the web portal. Contact mode: the account's contacts, sorted and
// searchable, and a point-to-point conference with the selected one. Request mode: the
// contact requests, each answered with its accept or refuse button.
class CDlgWebAddressBook : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 233;
    static constexpr UINT WM_REFRESH_LIST = WM_USER + 252;
    // The point-to-point conference's set-up ended on its thread (a PointToPointOutcome).
    static constexpr UINT WM_POINT_TO_POINT_DONE = WM_USER + 0x7A1;
    enum Mode { ModeContacts = 1, ModeRequests = 2 };
    enum ControlId {
        IdContacts = 1268, IdRequestsButton = 1389, IdBack = 1015, IdRequests = 1414,
        IdSearch = 1470, IdEmptyImage = 1473, IdEmptyText = 1474, IdPointToPoint = 999
    };
    // A message (caption, text); replaced by tests.
    using MessageSink = std::function<void(const QString &, const QString &)>;

    explicit CDlgWebAddressBook(IWebPortalHost *host, QWidget *parent = nullptr);
    ~CDlgWebAddressBook() override;

    void SetMessage(MessageSink show) { m_show = std::move(show); }

    // The portal brings the page up: a fresh fetch is asked for; the first time the list
    // is filled at once from what there is.
    void ShowPage();
    void ReloadContacts();
    void Search(const QString &text);
    void EnterRequestMode();
    void BackToContacts();
    // A request's button (command id 1000 + 2 × row accepts, + 1 refuses).
    void AnswerRequest(int command);
    // A point-to-point conference with the selected contact: made, its two users assigned and
    // the data server's list fetched on a thread of their own; the page goes on when they end.
    void StartPointToPoint();
    bool IsPointToPointUnderWay() const { return m_bPointToPoint; }

    int GetMode() const { return m_mode; }
    const std::vector<AddrBookItem> &Items() const { return m_items; }
    CNoteListBox *ContactList() const { return m_contacts; }
    CListBoxFriends *RequestList() const { return m_requests; }
    CRoundStaticEdit *SearchBox() const { return m_search; }
    CQvPngButton *Button(int id) const;
    CStaticImage *EmptyImage() const { return m_emptyImage; }
    CTransparentStatic *EmptyText() const { return m_emptyText; }
    CDlgUserlistMsg *Tip() const { return m_tip.get(); }
    // The contact of a row of the contact list (null for none).
    const AddrBookItem *ItemOfRow(int row) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct PointToPointOutcome;
    LRESULT OnPointToPointDone(const Message &message);
    void FillContacts(const std::vector<const AddrBookItem *> &rows);
    void ShowTip(const QString &text);

    IWebPortalHost *m_host;
    int m_mode = ModeContacts;
    bool m_firstShow = true;
    std::vector<AddrBookItem> m_items;
    std::vector<const AddrBookItem *> m_rows;   // the rows shown, in order
    std::vector<std::unique_ptr<FriendRowItem>> m_friendItems;
    CNoteListBox *m_contacts;
    CListBoxFriends *m_requests;
    CRoundStaticEdit *m_search;
    CQvPngButton *m_requestsButton;
    CQvPngButton *m_back;
    CStaticImage *m_emptyImage;
    CTransparentStatic *m_emptyText;
    std::unique_ptr<CDlgUserlistMsg> m_tip;
    MessageSink m_show;
    bool m_bPointToPoint = false;
};
