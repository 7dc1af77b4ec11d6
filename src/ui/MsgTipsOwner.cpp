#include "ui/MsgTipsOwner.h"

#include "foundation/DisplayScale.h"
#include "ui/MsgTipsDlg.h"
#include "ui/ToolkitRoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

CMsgTipsOwner::CMsgTipsOwner(QWidget *room) : m_pRoom(room)
{
    m_spareTimer.setSingleShot(true);
    m_spareTimer.setInterval(0);
    QObject::connect(&m_spareTimer, &QTimer::timeout, [this] { MakeSpare(); });
}

CMsgTipsOwner::~CMsgTipsOwner()
{
    Destroy();
}

QRect CMsgTipsOwner::TipRect(const QRect &room)
{
    const int bottom = room.top() + room.height(); // the edge below the last row
    return QRect(room.left() + Scaled(16), bottom - Scaled(44) - Scaled(16) - Scaled(52),
                 Scaled(200), Scaled(52));
}

void CMsgTipsOwner::ShowMsgTip(const QString &text)
{
    ShowMsgTip(text, nullptr, QString());
}

void CMsgTipsOwner::ShowMsgTip(const QString &text, std::function<void()> onClick,
                               const QString &hint)
{
    IToolkitRoom *room = ToolkitRoom::Get();
    if ((room && room->AreTipsSuppressed()) || text.isEmpty())
        return;
    if (m_nHold > 0) {
        m_held = HeldMessage{text, std::move(onClick), hint};
        return;
    }
    if (m_pTip) {
        m_pTip->SetText(text);
        m_pTip->SetClickAction(std::move(onClick), hint);
        return;
    }
    CMsgTipsDlg *tip = m_pSpare;
    m_pSpare.clear();
    if (tip)
        tip->SetText(text);
    else
        tip = new CMsgTipsDlg(text, this, m_pRoom); // owned by the room window, deleted by us
    m_pTip = tip;
    tip->SetBackgroundImage(m_pBackground);
    tip->Create();
    tip->SetClickAction(std::move(onClick), hint);
    // A tip often comes at the end of a burst of the room's work, while the X server still
    // draws what the burst changed: mapping the window then stopped the UI thread until it
    // was done.
    if (!m_catchUp.Start([this] { ShowTip(); }))
        ShowTip();
}

void CMsgTipsOwner::ShowTip()
{
    if (!m_pTip || m_pTip->isVisible())
        return;
    QRect roomRect;
    if (m_pRoom)
        roomRect = m_pRoom->window()->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        roomRect = screen->availableGeometry();
    m_pTip->MoveTo(TipRect(roomRect)); // shows it
    m_pTip->SetTimer(CMsgTipsDlg::kGrowTimer, CMsgTipsDlg::kStepMs);
    m_pTip->show();
}

void CMsgTipsOwner::HoldMessages()
{
    ++m_nHold;
}

void CMsgTipsOwner::ReleaseMessages()
{
    if (m_nHold == 0 || --m_nHold > 0 || !m_held)
        return;
    HeldMessage held = std::move(*m_held);
    m_held.reset();
    ShowMsgTip(held.text, std::move(held.onClick), held.hint);
}

void CMsgTipsOwner::Destroy()
{
    m_held.reset();
    OnTipClosed(nullptr);
    m_spareTimer.stop();
    delete m_pSpare.data();
}

void CMsgTipsOwner::MakeSpareSoon()
{
    if (m_pRoom && !m_spareTimer.isActive())
        m_spareTimer.start();
}

void CMsgTipsOwner::MakeSpare()
{
    if (m_pTip || m_pSpare || !m_pRoom)
        return;
    // Owned like a shown tip; its text and plate are given when it shows.
    auto *tip = new CMsgTipsDlg(QString(), this, m_pRoom);
    tip->Create();
    tip->winId(); // its window, hidden
    m_pSpare = tip;
}

void CMsgTipsOwner::OnTipClosed(CMsgTipsDlg *tip)
{
    // A tip that slid away is followed by the next one's window; one taken away is not.
    const bool slidAway = tip != nullptr;
    if (!tip || tip == m_pTip) {
        tip = m_pTip;
        m_pTip = nullptr;
        m_catchUp.Cancel();
    }
    if (!tip)
        return;
    // The tip may be in the middle of its own timer handling: it goes once that is over.
    tip->Detach();
    tip->hide();
    tip->deleteLater();
    if (slidAway && !m_pTip)
        MakeSpareSoon();
}
