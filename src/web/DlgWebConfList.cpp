/*
 * Shows the web conferences as cards and switches between them, the details, the booking form and
 * the edit form, which all lie over the same area. Reload waits, if needed, for the background
 * fetch, then LoadRecords takes a copy of the list and ShowConfs builds the cards. Opening one of
 * the other pages hides the list's own controls, and OnDetailClosed shows them again. Joining goes
 * through the host, either from a card or from the details.
 */
#include "web/DlgWebConfList.h"

#include "conference/ConfListStore.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "platform/Colorref.h"
#include "ui/DlgCommon.h"
#include "ui/DlgPopMsg.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/ShellOpen.h"
#include "ui/StaticImage.h"
#include "ui/TransparentStatic.h"
#include "web/DlgEstablishConf.h"
#include "web/DlgWebConfDetail.h"
#include "web/DlgWebConflistChild.h"
#include "web/IWebPortalHost.h"
#include "web/WebListRefresher.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

CDlgWebConfList::CDlgWebConfList(QWidget *parent)
    : CWndT<QWidget>(parent)
    , m_child(new CDlgWebConflistChild(this))
    , m_noConfImage(new CStaticImage(this, IdNoConfImage))
    , m_noConfText(new CTransparentStatic(this, IdNoConfText))
    , m_webPage(new CQvPngButton(this, IdWebPage))
    , m_book(new CQvPngButton(this, IdBook))
    , m_instant(new CQvPngButton(this, IdInstantConf))
    , m_showMessage([this](const QString &caption, const QString &text) {
        CDlgPopMsg box(caption, text, 0, 0, this, true);
        box.DoModal();
    })
{
    resize(Scaled(700), Scaled(468));
    m_noConfImage->setGeometry(Scaled(322), Scaled(177), Scaled(55), Scaled(60));
    m_noConfImage->SetImage(CConfigManger::Instance().LoadPNG(224));
    m_noConfImage->SetBackColor(0xFFFFFF);
    m_noConfText->setGeometry(Scaled(270), Scaled(257), Scaled(180), Scaled(20));
    m_noConfText->SetAlignCenter();
    m_noConfText->SetTextColor(0x9B9B9B);
    m_child->setGeometry(1, Scaled(40), Scaled(700) - 1, Scaled(468 - 40));
    m_webPage->MoveWindow(Scaled(591), Scaled(12), Scaled(92), Scaled(16));
    m_webPage->SetShowText(true);
    m_webPage->SetWindowText(QStringLiteral("www"));
    m_webPage->SetTextColors(0xED8533, 0xED8533, 0xED8533, 0x9B9B9B);
    m_webPage->hide();
    // The handlers look at m_host when they run, not when they are connected, so the page can be
    // built before it has a host.
    QObject::connect(m_webPage, &QAbstractButton::clicked, this, [this] {
        if (m_host)
            ShellOpen::OpenWebAddress(m_host->WebPageAddress());
    });
    m_book->SetExpandOnMove(false);
    m_book->SetShowText(true);
    m_book->SetWindowText(GetLangString(10415));
    m_book->m_clrBackground = 0xED8533;
    m_book->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xDDDDDD);
    // The button gets 130 units instead of 100 when the UI value is 1. The instant button is
    // placed from this geometry, so this move has to come before SetInstantConfText.
    m_book->MoveWindow(Scaled(10), Scaled(4), Scaled(CConfigManger::Instance().GetUiValue() == 1 ? 130 : 100),
                       Scaled(32));
    QObject::connect(m_book, &QAbstractButton::clicked, this, [this] { OnBookButton(); });
    // Beside the book button: picks people and starts a conference with them at once.
    m_instant->SetExpandOnMove(false);
    m_instant->SetShowText(true);
    m_instant->m_clrBackground = 0xED8533;
    m_instant->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xDDDDDD);
    SetInstantConfText();
    QObject::connect(m_instant, &QAbstractButton::clicked, this, [this] {
        if (m_host)
            m_host->ShowInstantConf(this);
    });
    m_child->SetOnJoin([this](int card) { JoinFromCard(card); });
    m_child->SetOnDetails([this](int card) {
        if (card >= 0 && card < int(m_records.size())) {
            // Card indexes follow the listed records, which skip kinds 3 and 4.
            int n = 0;
            for (const ST_WEB_CONF_INFO &info : m_records) {
                if (info.confType == 3 || info.confType == 4)
                    continue;
                // With records of kinds 1, 3 and 2, the second is skipped, so card 1 is the third
                // record. The skip rule must match the one in ShowConfs, or a click opens the
                // details of another conference.
                if (n++ == card) {
                    ShowDetail(info);
                    return;
                }
            }
        }
    });
    OnMessage(WM_LIST_CHANGED, [this](const Message &) {
        Reload();
        return LRESULT(1);
    });
    OnMessage(WM_PAGE_CLOSED, [this](const Message &) {
        OnDetailClosed();
        return LRESULT(1);
    });
    m_noConfImage->hide();
    m_noConfText->hide();
}

CDlgWebConfList::~CDlgWebConfList() = default;

// Loads at once if the list thread is idle. Otherwise it clears the cards, shows the waiting text
// and leaves the loading to the timer. A new call starts the count of polls again.
void CDlgWebConfList::Reload()
{
    QV_LOG_DEBUG("CDlgWebConfList::InitConfData 开始等待后台线程初始化数据");
    m_polls = 0;
    if (m_host && !m_host->WebLists().IsConfListIdle()) {
        m_child->RemoveAll();
        m_noConfImage->hide();
        m_noConfText->SetWindowText(GetLangString(5369));
        // The waiting text gets a box of 300 units instead of 180; LoadRecords puts the normal one
        // back.
        m_noConfText->setGeometry(Scaled(200), Scaled(257), Scaled(300), Scaled(20));
        m_noConfText->show();
        SetTimer(kLoadTimer, 100);
        return;
    }
    // A wait an earlier reload began ends here: it would build the cards again a moment later,
    // under the pointer of a user who is clicking one.
    KillTimer(kLoadTimer);
    LoadRecords();
}

void CDlgWebConfList::OnTimer(UINT_PTR id)
{
    if (id != kLoadTimer)
        return;
    ++m_polls;
    // Polling stops at kLoadPolls even if the fetch is still running, and the page then shows the
    // list as the refresher has it at that moment.
    if (m_host && !m_host->WebLists().IsConfListIdle() && m_polls < kLoadPolls)
        return;
    KillTimer(kLoadTimer);
    LoadRecords();
}

void CDlgWebConfList::LoadRecords()
{
    QV_LOG_DEBUG("CDlgWebConfList::InitConfData 等待后台线程初始化数据结束 等待次数=%d", m_polls);
    m_webPage->setVisible(m_host && ShellOpen::IsWebAddress(m_host->WebPageAddress()));
    // The page works on its own copy, so a later fetch does not change the records behind the
    // cards until the next load. Without a host the list is empty.
    m_records = m_host ? m_host->WebLists().ConfList() : std::vector<ST_WEB_CONF_INFO>{};
    QV_LOG_DEBUG("CDlgWebConfList InitConfData count:%d", int(m_records.size()));
    m_noConfText->setGeometry(Scaled(270), Scaled(257), Scaled(180), Scaled(20));
    ShowConfs();
}

void CDlgWebConfList::ShowConfs()
{
    m_child->RemoveAll();
    if (m_records.empty()) {
        m_child->Layout();
        m_noConfImage->show();
        m_noConfText->SetWindowText(GetLangString(3493));
        m_noConfText->show();
        return;
    }
    m_noConfImage->hide();
    m_noConfText->hide();
    int index = 0;
    for (const ST_WEB_CONF_INFO &info : m_records) {
        if (info.confType == 3 || info.confType == 4)
            continue;
        // The index grows only for records that get a card, so card numbers have no gaps. The
        // details handler counts the same way to get back from a card to its record.
        m_child->AddCard(index++, info);
    }
    m_child->Layout();
}

void CDlgWebConfList::ShowDetail(const ST_WEB_CONF_INFO &info)
{
    m_child->hide();
    m_webPage->hide();
    m_book->hide();
    m_instant->hide();
    // The details pane is created once and reused. It receives the host as it is at that moment,
    // so the host has to be set before the first conference is opened.
    if (!m_detail) {
        m_detail = std::make_unique<CDlgWebConfDetail>(this);
        m_detail->SetHost(m_host, [this](uint32_t confId, uint8_t kind) {
            return OpenConference(confId, kind);
        });
        m_detail->SetEdit([this](const ST_WEB_CONF_INFO &record, const QString &memberText,
                                 const std::vector<ST_WEB_CONF_MEMBER> &members) {
            EditConference(record, memberText, members);
        });
        m_detail->setGeometry(0, 0, Scaled(700), Scaled(468));
    }
    m_detail->SetConfInfo(info);
    m_detail->show();
    // The pane covers the same area as the list's controls, so it is brought to the front of its
    // siblings.
    m_detail->raise();
}

void CDlgWebConfList::OnBookButton()
{
    if (MayBook())
        OpenBooking();
}

// Tells whether the account may book. A booking flag of 0 is explained to the user in a message; a
// mode other than 2 is only logged, so the button then seems to do nothing. Without a host the
// answer is no.
bool CDlgWebConfList::MayBook()
{
    if (!m_host)
        return false;
    if (m_host->BookingFlag() == 0) {
        if (m_showMessage)
            m_showMessage(GetLangString(1), GetLangString(5051));
        return false;
    }
    if (m_host->BookingMode() != 2) {
        QV_LOG_INFO("booking is not open to this account (mode %d)", m_host->BookingMode());
        return false;
    }
    return true;
}

void CDlgWebConfList::OpenBooking()
{
    // The form offers the address book, so it is not opened while that is being fetched; the click
    // has no effect then.
    if (m_host && !m_host->WebLists().IsAddrBookIdle())
        return;
    // Created on the first booking and shown again for later ones, unlike the edit form, which is
    // made anew for each conference.
    if (!m_booking)
        m_booking = std::make_unique<CDlgEstablishConf>(this, m_host);
    m_child->hide();
    m_webPage->hide();
    m_book->hide();
    m_instant->hide();
    m_noConfImage->hide();
    m_noConfText->hide();
    m_booking->show();
    m_booking->raise();
    m_booking->Edit(CDlgEstablishConf::IdName)->setFocus();
}

void CDlgWebConfList::EditConference(const ST_WEB_CONF_INFO &info, const QString &memberText,
                                     const std::vector<ST_WEB_CONF_MEMBER> &members)
{
    // While the address book is still being fetched the page cannot offer it: the details
    // stay on screen, and Edit works once the fetch is over.
    if (m_host && !m_host->WebLists().IsAddrBookIdle()) {
        QV_LOG_INFO("the address book is being fetched: editing waits");
        return;
    }
    if (m_detail)
        m_detail->hide();
    // A fresh form each time, so no input from an earlier edit remains; the previous form is
    // destroyed by the assignment. It is filled before it is shown.
    m_editing = std::make_unique<CDlgEstablishConf>(this, m_host);
    m_editing->LoadConference(info, memberText, members);
    m_child->hide();
    m_webPage->hide();
    m_book->hide();
    m_instant->hide();
    m_editing->show();
    m_editing->raise();
}

// Asks for a new list but does not wait for it: the given record is shown at once, with the
// waiting text as a tip on top. ShowDetail must come first, because it creates m_detail if there
// is none yet.
void CDlgWebConfList::RefreshView(const ST_WEB_CONF_INFO &info)
{
    if (m_host)
        m_host->WebLists().SignalConfList();
    ShowDetail(info);
    m_detail->ShowTipText();
}

void CDlgWebConfList::SetInstantConfText()
{
    m_instant->SetWindowText(GetLangString(10487));
    // QRect::right() is the last pixel inside, hence the + 1. At scale 1 a book button at 10 with
    // a width of 100 has its right at 109, so this one starts at 120. It is at least as wide as
    // the book button and grows with its text, so it is measured again after a language change.
    m_instant->MoveWindow(
        m_book->geometry().right() + 1 + Scaled(10), Scaled(4),
        std::max(m_book->width(),
                 m_instant->fontMetrics().horizontalAdvance(m_instant->text()) + Scaled(20)),
        Scaled(32));
}

void CDlgWebConfList::OnDetailClosed()
{
    m_webPage->setVisible(m_host && ShellOpen::IsWebAddress(m_host->WebPageAddress()));
    m_book->show();
    m_instant->show();
    m_child->show();
    // The picture and text for an empty list come back only if there are no records; otherwise
    // they would lie over the cards.
    if (m_records.empty()) {
        m_noConfImage->show();
        m_noConfText->show();
    }
}

int CDlgWebConfList::OpenConference(uint32_t confId, uint8_t kind)
{
    if (!m_host)
        return -1;
    // The kind is set before entering on both paths. A conference the host already knows is
    // entered by EnterConfRoom, which takes no id, and any other directly by its id. Without a
    // host the result is -1.
    m_host->SetWebConfKind(kind);
    if (m_host->FindConfById(confId))
        return m_host->EnterConfRoom();
    return m_host->EnterConfRoomDirect(confId);
}

void CDlgWebConfList::JoinFromCard(int index)
{
    CWebConfControl *card = m_child->Card(index);
    if (!card || !m_host)
        return;
    // The card's join state is set for the whole attempt, and each exit that does not enter the
    // room has to reset it.
    card->ShowJoinButton(true);
    const uint32_t confId = card->ConfId();
    // This value stands for a card without a conference, so there is nothing to join.
    if (confId == 0xFFFFFFFFu) {
        card->ShowJoinButton(false);
        return;
    }
    m_host->SetWebConfKind(uint8_t(card->Kind()));
    const ST_CONF_ITEM *record = m_host->FindConfById(confId);
    // Unlike OpenConference, a card does not enter a conference the host cannot find; the attempt
    // just ends.
    if (!record) {
        card->ShowJoinButton(false);
        return;
    }
    // A message box or the room may replace this page's cards while they run: the card is
    // looked up again by its conference afterwards.
    const auto restoreJoinButton = [this, confId] {
        // Searching by id and not keeping the card pointer avoids touching a card that Reload has
        // deleted in the meantime. If the conference is gone, nothing is reset.
        for (int i = 0; i < m_child->CardCount(); ++i) {
            CWebConfControl *again = m_child->Card(i);
            if (again && again->ConfId() == confId)
                again->ShowJoinButton(false);
        }
    };
    if (record->joinable == 0) {
        m_showMessage(GetLangString(1), GetLangString(1696));
        restoreJoinButton();
        return;
    }
    // The tray callback gets false before the room is entered and true again only if entering
    // returns -1. With any other result both it and the card's join state stay as they are.
    if (m_tray)
        m_tray(false);
    const int result = m_host->EnterConfRoom();
    if (result == -1) {
        if (m_tray)
            m_tray(true);
        restoreJoinButton();
    }
}

void CDlgWebConfList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, width(), Scaled(40)), ColorFromRef(0xF3F3F3));
}

void CDlgWebConfList::keyPressEvent(QKeyEvent *event)
{
    // Accepting the key here ends its way, so it does not travel on to the parent window.
    if (CDlgCommon::IsSwallowedKey(event->key())) {
        event->accept();
        return;
    }
    CWndT<QWidget>::keyPressEvent(event);
}

void CDlgWebConfList::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Only the two buttons are renamed here. The text for an empty or loading list is looked
        // up each time it is shown.
        m_book->SetWindowText(GetLangString(10415));
        SetInstantConfText();
    }
    CWndT<QWidget>::changeEvent(event);
}
