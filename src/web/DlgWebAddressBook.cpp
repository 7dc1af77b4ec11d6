/*
 * Shows the portal's contacts or the pending contact requests in one window and sets up a
 * conference with a contact. Contacts flow from the host into m_items, are sorted there, and reach
 * the list through m_rows, whose pointers lead into m_items; a reload therefore has to renew both.
 * The request rows likewise point to records that m_friendItems owns. The conference calls run on
 * a separate thread that works on copies and reports back by a posted message, after which the
 * page continues on its own thread.
 */
#include "web/DlgWebAddressBook.h"

#include "conference/ConfListStore.h"
#include "conference/ProcessModules.h"
#include "foundation/AheadWork.h"
#include "foundation/AppSettings.h"
#include "platform/Colorref.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/IWebManager.h"
#include "interfaces/RecordText.h"
#include "ui/DlgPopMsg.h"
#include "ui/DlgUserlistMsg.h"
#include "ui/EditXP.h"
#include "ui/NoteListBox.h"
#include "ui/QvPngButton.h"
#include "ui/RoundStaticEdit.h"
#include "ui/StaticImage.h"
#include "ui/ToolkitMessages.h"
#include "ui/TransparentStatic.h"
#include "web/IWebPortalHost.h"
#include "web/WebListRefresher.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kRequestsFirst = 1;
constexpr int kRequestsCount = 15;
constexpr int kPointToPointUsers = 2;
// Holds the row's index into m_rows, not a contact id.
constexpr int kItemRole = Qt::UserRole + 7;

} // namespace

CDlgWebAddressBook::CDlgWebAddressBook(IWebPortalHost *host, QWidget *parent)
    : CWndT<QWidget>(parent)
    , m_host(host)
    , m_contacts(new CNoteListBox(this, IdContacts))
    , m_requests(new CListBoxFriends(this, IdRequests))
    , m_search(new CRoundStaticEdit(this, IdSearch))
    , m_requestsButton(new CQvPngButton(this, IdRequestsButton))
    , m_back(new CQvPngButton(this, IdBack))
    , m_emptyImage(new CStaticImage(this, IdEmptyImage))
    , m_emptyText(new CTransparentStatic(this, IdEmptyText))
    , m_show([this](const QString &caption, const QString &text) {
        // The default sink is a modal box, so a call to m_show returns only when the box is
        // closed.
        CDlgPopMsg box(caption, text, 0, 18, this, true);
        box.DoModal();
    })
{
    resize(Scaled(700), Scaled(468));
    CConfigManger &config = CConfigManger::Instance();
    m_search->Edit()->SetCueText(GetLangString(5072));
    m_requestsButton->SetExpandOnMove(false);
    m_requestsButton->SetShowText(true);
    m_requestsButton->SetWindowText(GetLangString(5339));
    m_requestsButton->SetImages(config.LoadPNG(1218), config.LoadPNG(1220));
    m_requestsButton->m_clrBackground = 0xED8533;
    m_requestsButton->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xED8533);
    m_back->SetExpandOnMove(false);
    m_back->SetShowText(true);
    m_back->SetWindowText(QStringLiteral("< ") + GetLangString(5339));
    m_back->SetImages(config.LoadPNG(1210), config.LoadPNG(1212));
    m_back->SetTextColors(0x666666, 0x666666, 0x666666, 0x8C8C8C);
    m_emptyImage->SetImage(config.LoadPNG(1168));
    m_emptyImage->SetBackColor(0xFFFFFF);
    m_emptyText->SetWindowText(GetLangString(5342));
    m_emptyText->SetTextColor(RGB(102, 102, 102));
    m_emptyText->SetAlignCenter();

    m_search->setGeometry(Scaled(18), Scaled(10), Scaled(260), Scaled(30));
    m_requestsButton->setGeometry(Scaled(583), Scaled(11), Scaled(80), Scaled(28));
    m_contacts->setGeometry(1, Scaled(59), Scaled(700) - 1, Scaled(468 - 59));
    m_back->setGeometry(Scaled(10), Scaled(10), Scaled(80), Scaled(22));
    // Both lists cover nearly the same area, so the mode switches must keep only one of them
    // visible.
    m_requests->setGeometry(1, Scaled(43), Scaled(700) - 1, Scaled(468 - 43));
    m_emptyImage->setGeometry(Scaled(323), Scaled(174), Scaled(55), Scaled(60));
    m_emptyText->setGeometry(Scaled(295), Scaled(256), Scaled(120), Scaled(20));
    m_back->hide();
    m_requests->hide();
    m_emptyImage->hide();
    m_emptyText->hide();
    m_tip = std::make_unique<CDlgUserlistMsg>(this);
    m_tip->SetImageId(1108);
    m_tip->Create();

    QObject::connect(m_requestsButton, &QAbstractButton::clicked, this, [this] { EnterRequestMode(); });
    QObject::connect(m_back, &QAbstractButton::clicked, this, [this] { BackToContacts(); });
    QObject::connect(m_contacts, &QListWidget::itemDoubleClicked, this, [this] { StartPointToPoint(); });
    OnMessage(WM_POINT_TO_POINT_DONE, &CDlgWebAddressBook::OnPointToPointDone);
    OnMessage(WM_REFRESH_LIST, [this](const Message &m) {
        // The list boxes' own notices carry their window; the refresh thread's none.
        if (m.wParam == 0) {
            ReloadContacts();
            update();
        }
        return LRESULT(1);
    });
    OnMessage(WM_SEARCH_ENTER, [this](const Message &) {
        Search(m_search->GetWindowText());
        return LRESULT(1);
    });
    // Shows all contacts again; the typed text is used only on WM_SEARCH_ENTER.
    OnMessage(WM_SEARCH_CHANGED, [this](const Message &) {
        Search(QString());
        return LRESULT(1);
    });
    OnMessage(CListBoxFriends::WM_CONTACT_ACTION, [this](const Message &m) {
        AnswerRequest(int(m.wParam));
        return LRESULT(1);
    });
}

CDlgWebAddressBook::~CDlgWebAddressBook()
{
    // The members, m_friendItems among them, are destroyed before QWidget deletes its child
    // widgets. The row buttons are cleared while the records behind the rows still exist.
    m_requests->ClearRowButtons();
}

CQvPngButton *CDlgWebAddressBook::Button(int id) const
{
    return id == IdBack ? m_back : id == IdRequestsButton ? m_requestsButton : nullptr;
}

// Later calls only ask for a fetch and keep the rows as they are; new data arrives through
// WM_REFRESH_LIST with a wParam of 0.
void CDlgWebAddressBook::ShowPage()
{
    if (m_host)
        m_host->WebLists().SignalAddrBook();
    if (m_firstShow) {
        m_firstShow = false;
        ReloadContacts();
    }
}

// Rebuilds everything from what the host holds at this moment, without waiting for a fetch. A
// search in effect is lost, since all contacts are listed again.
void CDlgWebAddressBook::ReloadContacts()
{
    m_items.clear();
    // These pointers lead into m_items and are invalid once it is emptied. The early return for an
    // empty book also relies on this clear.
    m_rows.clear();
    m_contacts->clear();
    if (m_host) {
        for (const ST_WEB_CONTACT &contact : m_host->WebLists().AddressBook())
            m_items.push_back(AddrBookOrder::ItemOf(contact));
        // An id of 0 means there is no own entry to add. It joins before the sorting, so it takes
        // its place among the contacts.
        const ST_WEB_CONTACT own = m_host->WebLists().OwnEntry();
        if (own.contactId != 0)
            m_items.push_back(AddrBookOrder::ItemOf(own));
    }
    QV_LOG_INFO("通讯录初始化数据，共%d人", int(m_items.size()));
    if (m_items.empty()) {
        m_contacts->hide();
        m_requests->hide();
        m_emptyImage->show();
        m_emptyText->show();
        return;
    }
    m_emptyImage->hide();
    m_emptyText->hide();
    // A refresh can arrive while the requests are shown; the contact list is then refilled but
    // stays hidden.
    if (m_mode == ModeContacts)
        m_contacts->show();
    // Must come before Matching, whose result points into m_items: sorting or removing entries
    // afterwards would leave the rows with the wrong contacts.
    AddrBookOrder::SortAndDedupe(m_items);
    FillContacts(AddrBookOrder::Matching(m_items, QString()));
}

// The pointers must lead into m_items and stay valid until the next fill.
void CDlgWebAddressBook::FillContacts(const std::vector<const AddrBookItem *> &rows)
{
    m_contacts->clear();
    m_rows = rows;
    const QImage *icon = CConfigManger::Instance().LoadPNG(858);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const int row = m_contacts->AddNote(m_rows[i]->displayName, icon, 0);
        // The index counts the rows shown: if a search leaves 3 of 40 contacts, they carry 0 to 2
        // and m_rows[2] is the third match.
        m_contacts->item(row)->setData(kItemRole, int(i));
    }
}

// With nothing selected currentRow is -1, for which Qt returns no item, so the result is null. The
// index is checked against m_rows before use.
const AddrBookItem *CDlgWebAddressBook::ItemOfRow(int row) const
{
    const QListWidgetItem *item = m_contacts->item(row);
    if (!item)
        return nullptr;
    const int index = item->data(kItemRole).toInt();
    return index >= 0 && std::size_t(index) < m_rows.size() ? m_rows[std::size_t(index)] : nullptr;
}

void CDlgWebAddressBook::Search(const QString &text)
{
    FillContacts(AddrBookOrder::Matching(m_items, text));
}

// Fetches the requests anew on each entry. The call runs on the page's own thread, so the window
// waits for it; on failure a warning is logged and the mode still changes.
void CDlgWebAddressBook::EnterRequestMode()
{
    // The hint for an empty address book would otherwise lie over the requests.
    if (m_items.empty()) {
        m_emptyImage->hide();
        m_emptyText->hide();
    }
    m_mode = ModeRequests;
    // The rows hold plain pointers to the records in m_friendItems, so the rows and their buttons
    // go before the records do.
    m_requests->clear();
    m_requests->ClearRowButtons();
    m_friendItems.clear();
    std::vector<ST_WEB_FRIEND> list;
    if (g_pWebManager && g_pWebManager->GetAddressBook(kRequestsFirst, kRequestsCount, list) != 0)
        QV_LOG_WARN("the contact requests could not be fetched");
    AddrBookOrder::SortRequests(list);
    const QImage *icon = CConfigManger::Instance().LoadPNG(858);
    for (const ST_WEB_FRIEND &request : list) {
        auto item = std::make_unique<FriendRowItem>();
        item->icon = icon;
        item->contactId = request.contactId;
        item->direction = request.direction;
        item->state = request.state;
        // The row gets a plain pointer while m_friendItems keeps ownership. Moving the unique_ptr,
        // or the vector growing, does not move the record itself.
        m_requests->AddRow(RecordText::Wide(request.displayName), item.get());
        m_friendItems.push_back(std::move(item));
    }
    m_requestsButton->hide();
    m_contacts->hide();
    m_search->hide();
    m_requests->show();
    m_back->show();
    m_requests->LayoutRowButtons();
    update();
}

// Shows the contacts already loaded and asks for a fresh fetch. The request records stay in
// m_friendItems until the next EnterRequestMode.
void CDlgWebAddressBook::BackToContacts()
{
    m_mode = ModeContacts;
    if (m_host)
        m_host->WebLists().SignalAddrBook();
    m_requestsButton->show();
    m_contacts->setVisible(!m_items.empty());
    m_search->show();
    m_back->hide();
    m_requests->hide();
    m_requests->ClearRowButtons();
    update();
}

void CDlgWebAddressBook::AnswerRequest(int command)
{
    // Each row has two command ids. With a first command of 1000, 1004 and 1005 both give row 2;
    // the even one accepts (answer 2) and the odd one refuses (answer 3).
    const int row = (command - CListBoxFriends::kFirstCommand) / 2;
    const int answer = command % 2 == 0 ? 2 : 3;
    FriendRowItem *item = m_requests->RowItem(row);
    if (!item || !g_pWebManager)
        return;
    // The row changes only after the web manager reports success (0); on failure it keeps its
    // state and no tip appears.
    if (g_pWebManager->ContactAction(item->contactId, answer, item->direction) != 0)
        return;
    // Changes the record the row points to, so repainting and laying out the buttons again is
    // enough, with no refill.
    item->state = uint8_t(answer);
    m_requests->viewport()->update();
    m_requests->LayoutRowButtons();
    // The text depends on direction and answer: accepting with direction 0 gives 5354, refusing
    // with another direction gives 5351.
    unsigned text;
    if (item->direction == 0)
        text = answer == 2 ? 5354 : 5357;
    else
        text = answer == 2 ? 5348 : 5351;
    ShowTip(GetLangString(text));
}

void CDlgWebAddressBook::ShowTip(const QString &text)
{
    m_tip->SetText(text);
    // The text's size plus a margin: at a scale of 1, a text of 120 x 16 gives a tip of 160 x 32,
    // whose corner lies 80 left of and 16 above the page's centre.
    const QSize size = QFontMetrics(font()).size(0, text) + QSize(Scaled(40), Scaled(16));
    const QPoint centre = mapToGlobal(rect().center());
    m_tip->MoveWindow(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                      size.height());
    m_tip->ShowTip(0);
}

// Carries the results from the thread to the page. A result of 0 is success; -1 stays where a step
// was not reached because an earlier one failed.
struct CDlgWebAddressBook::PointToPointOutcome
{
    uint32_t contactId = 0;
    int created = -1;
    uint32_t confId = 0;
    int assigned = -1;
    int listed = -1;
    ConfListStore list;
};

void CDlgWebAddressBook::StartPointToPoint()
{
    // Does nothing without a selected contact, a host or a web manager, or while an earlier set-up
    // is still running.
    const AddrBookItem *contact = ItemOfRow(m_contacts->currentRow());
    if (!contact || !m_host || !g_pWebManager || m_bPointToPoint)
        return;
    const uint32_t own = m_host->OwnWebUserId();
    // Calling oneself would make a conference of one.
    if (contact->contactId == own)
        return;
    m_host->SetWebConfKind(4);
    QString name = GetLangString(5120);
    name.replace(QLatin1String("%s"), RecordText::Wide(m_host->WebLists().OwnEntry().displayName));
    // The web calls and the data server's list go to a thread of their own: against a server
    // that does not answer the portal stays usable. What they bring comes back by a message.
    m_bPointToPoint = true;
    // The thread gets the window handle instead of this, because the page may be destroyed before
    // the calls end; posting to a dead handle merely fails.
    const HWND page = GetSafeHwnd();
    // The captures are evaluated here, on the page's thread. The contact's id is copied because a
    // reload may drop the item, and the texts and the fetch function are taken now so that the
    // thread touches neither page nor host.
    AheadWork::StartDetached([page, manager = g_pWebManager, contactId = contact->contactId, own,
                              name = CTextConvert::ToMultiByte(name).toStdString(),
                              confPwd = g_AppInfo.instantConfPwd.toStdString(),
                              chairPwd = g_AppInfo.instantChairPwd.toStdString(),
                              fetch = m_host->MakeDsListFetch()] {
        PointToPointOutcome outcome;
        outcome.contactId = contactId;
        outcome.created = manager->CreateConf(&outcome.confId, name, confPwd, chairPwd,
                                              kPointToPointUsers, "2", "4", "1", nullptr);
        // Each step runs only if the one before succeeded. A created conference also needs an id
        // other than 0, the same test that OnPointToPointDone makes.
        if (outcome.created == 0 && outcome.confId != 0)
            outcome.assigned = manager->AssignConfUsers(outcome.confId, {own, contactId}, 1);
        // The conference is new: the data server's list is asked again before it is looked up.
        if (outcome.assigned == 0 && fetch)
            outcome.listed = fetch(outcome.list);
        // Posted after failures too, since the page clears its busy flag only on this message. The
        // outcome travels with the message, so nothing is shared between the threads.
        if (!::PostMessage(page, WM_POINT_TO_POINT_DONE, 0, 0,
                           MakeMessageData(std::move(outcome))))
            QV_LOG_INFO("the address book closed before its point-to-point conference was set up");
    });
}

LRESULT CDlgWebAddressBook::OnPointToPointDone(const Message &message)
{
    // Cleared before any early return; otherwise one failed set-up would block all later ones.
    m_bPointToPoint = false;
    PointToPointOutcome *outcome = message.Data<PointToPointOutcome>();
    if (!outcome || !m_host)
        return 0;
    // Results 27 and 31 have texts of their own, and any other failure gives 10430, as does a
    // result of 0 with a conference id of 0.
    if (outcome->created != 0 || outcome->confId == 0) {
        const int result = outcome->created;
        const unsigned text = result == 27 ? 5051 : result == 31 ? 5054 : 10430;
        if (m_show)
            m_show(GetLangString(1), GetLangString(text));
        return 0;
    }
    if (outcome->assigned != 0) {
        if (m_show)
            m_show(GetLangString(1), GetLangString(10484));
        return 0;
    }
    // The contact is invited before the room takes over the screen.
    m_host->SetConfByte275(1);
    m_host->InviteToConf(outcome->confId, outcome->contactId);
    // A failed list does not end the set-up: the lookup below then uses what the host already
    // knows. A fetched list must be handed over before that lookup to count.
    if (outcome->listed == 0)
        m_host->TakeDsConfList(outcome->list);
    else
        QV_LOG_WARN("the data server's list could not be fetched for the point-to-point conference");
    // The room opens only if the host finds the conference; by then the contact has already been
    // invited.
    if (m_host->FindConfById(outcome->confId))
        m_host->EnterConfRoom();
    else
        QV_LOG_INFO("点对点会议，暂时禁止进入");
    return 0;
}

void CDlgWebAddressBook::showEvent(QShowEvent *event)
{
    CWndT<QWidget>::showEvent(event);
    setFocus();
}

void CDlgWebAddressBook::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The separator sits just above the list of the current mode: at a scale of 1, at 50 over
    // contacts starting at 59, or at 39 over requests starting at 43. As it depends on the mode,
    // both mode switches call update.
    const int y = m_mode == ModeContacts ? Scaled(50) : Scaled(34) + 5;
    painter.fillRect(QRect(0, y, width(), 1), QColor(238, 238, 238));
}
