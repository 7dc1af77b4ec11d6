#include "video/DlgSpeek.h"

#include "video/LayoutHost.h"
#include "video/VideoMenu.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr unsigned kSpeakOn = 200;
constexpr unsigned kSpeakOff = 204;
constexpr unsigned kVideoOff = 198;
constexpr unsigned kVideoOn = 202;
} // namespace

CDlgSpeek::CDlgSpeek(ILayoutHost *host, QWidget *parent) : CWndT<QWidget>(parent), m_pHost(host)
{
    setAttribute(Qt::WA_NoSystemBackground);
    resize(Scaled(76), Scaled(37));
}

void CDlgSpeek::SetRect(int left, int top, int right, int bottom)
{
    m_ownerRect = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void CDlgSpeek::StartHoverTimer()
{
    SetTimer(kHoverTimer, 100);
}

void CDlgSpeek::StopHoverTimer()
{
    KillTimer(kHoverTimer);
}

void CDlgSpeek::SetSpeakState(bool on)
{
    if (m_bSpeak == on)
        return;
    m_bSpeak = on;
    update();
}

void CDlgSpeek::SetHighlight(bool on)
{
    if (m_bVideo == on)
        return;
    m_bVideo = on;
    update();
}

void CDlgSpeek::RefreshState()
{
    if (!m_pHost)
        return;
    const ParticipantState p = m_pHost->Participant(m_wMediaId & 0xFFF8);
    SetSpeakState(p.speakState == 2);
    const int channel = m_wMediaId & 7;
    if (p.valid && (p.videoMask >> channel) & 1)
        SetHighlight((p.receivedMask >> channel) & 1);
}

void CDlgSpeek::OnSpeakButton()
{
    if (!m_pHost)
        return;
    const uint16_t userId = m_wMediaId & 0xFFF8;
    const ParticipantState p = m_pHost->Participant(userId);
    if (!p.valid)
        return;
    const uint8_t state = p.speakState != 2 ? 2 : 0;
    if (state == 2 && p.request != 0 && m_pHost->SpeakerCount() >= m_pHost->SpeakerMaximum()) {
        QString text = GetLangString(VideoTexts::kSpeakerLimit);
        text.replace(QStringLiteral("%d"), QString::number(m_pHost->SpeakerMaximum()));
        m_pHost->ShowMessage(text);
        return;
    }
    m_pHost->AwardSpeak(userId, state);
}

void CDlgSpeek::OnVideoButton()
{
    if (!m_pHost)
        return;
    const ParticipantState p = m_pHost->Participant(m_wMediaId & 0xFFF8);
    const int channel = m_wMediaId & 7;
    if (!p.valid || !((p.videoMask >> channel) & 1))
        return;
    if ((p.receivedMask >> channel) & 1)
        m_pHost->SwitchVideo(m_wMediaId, false);
    else if (m_pHost->ReceivedVideoCount() < m_pHost->VideoMaximum())
        m_pHost->SwitchVideo(m_wMediaId, true);
}

int CDlgSpeek::ButtonAt(const QPoint &point) const
{
    const int size = Scaled(36);
    if (QRect(0, 0, size, size).contains(point))
        return kSpeakButton;
    if (QRect(Scaled(40), 0, size, size).contains(point))
        return kVideoButton;
    return 0;
}

void CDlgSpeek::OnTimer(UINT_PTR id)
{
    if (id != kHoverTimer)
        return;
    const QWidget *owner = parentWidget();
    const QPoint cursor = owner ? owner->mapFromGlobal(QCursor::pos()) : QCursor::pos();
    if (!m_ownerRect.contains(cursor)) {
        hide();
        StopHoverTimer();
    }
}

void CDlgSpeek::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int size = Scaled(36);
    CConfigManger &config = CConfigManger::Instance();
    if (const QImage *speak = config.LoadPNG(m_bSpeak ? kSpeakOn : kSpeakOff))
        painter.drawImage(QRect(0, 0, size, size), *speak);
    if (const QImage *video = config.LoadPNG(m_bVideo ? kVideoOn : kVideoOff))
        painter.drawImage(QRect(Scaled(36 + 4), 0, size, size), *video);
}

void CDlgSpeek::mousePressEvent(QMouseEvent *event)
{
    const int button = ButtonAt(event->position().toPoint());
    if (button == kSpeakButton)
        OnSpeakButton();
    else if (button == kVideoButton)
        OnVideoButton();
    else
        QWidget::mousePressEvent(event);
}
