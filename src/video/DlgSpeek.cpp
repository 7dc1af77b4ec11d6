/*
 * Shows two picture buttons over a video window and turns a click on them into a request to the
 * host. The low three bits of the media id are the channel and the other bits the participant,
 * whose record is read afresh from ILayoutHost for each click or refresh. StartHoverTimer begins a
 * poll that hides the widget once the pointer is outside the rectangle from SetRect, so that
 * rectangle has to be set first: an empty one hides the indicator on the first tick.
 */
#include "video/DlgSpeek.h"

#include "video/LayoutHost.h"
#include "video/VideoMenu.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"

#include <QAbstractButton>
#include <QCursor>
#include <QPainter>

namespace {
constexpr unsigned kSpeakOn = 200;
constexpr unsigned kSpeakOff = 204;
constexpr unsigned kVideoOff = 198;
constexpr unsigned kVideoOn = 202;

// One of the indicator's check buttons: the skin image of its state.
class IndicatorButton : public QAbstractButton
{
public:
    IndicatorButton(unsigned on, unsigned off, QWidget *parent)
        : QAbstractButton(parent), m_on(on), m_off(off)
    {
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // The participant's record checks it, not the click.
    void nextCheckState() override {}

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A null image leaves the button unpainted.
        if (const QImage *image = CConfigManger::Instance().LoadPNG(isChecked() ? m_on : m_off))
            painter.drawImage(rect(), *image);
    }

private:
    unsigned m_on;
    unsigned m_off;
};
} // namespace

CDlgSpeek::CDlgSpeek(ILayoutHost *host, QWidget *parent) : CWndT<QWidget>(parent), m_pHost(host)
{
    setAttribute(Qt::WA_NoSystemBackground);
    resize(Scaled(76), Scaled(37));
    const int size = Scaled(36);
    m_pSpeakButton = new IndicatorButton(kSpeakOn, kSpeakOff, this);
    m_pSpeakButton->setObjectName(QStringLiteral("SpeakButton"));
    m_pSpeakButton->setGeometry(0, 0, size, size);
    m_pVideoButton = new IndicatorButton(kVideoOn, kVideoOff, this);
    m_pVideoButton->setObjectName(QStringLiteral("VideoButton"));
    m_pVideoButton->setGeometry(Scaled(36 + 4), 0, size, size);
    QObject::connect(m_pSpeakButton, &QAbstractButton::clicked, this, [this] { OnSpeakButton(); });
    QObject::connect(m_pVideoButton, &QAbstractButton::clicked, this, [this] { OnVideoButton(); });
}

void CDlgSpeek::SetRect(int left, int top, int right, int bottom)
{
    // QRect's corner constructor includes both points, so the exclusive right and bottom lose one:
    // 0, 0, 320, 240 ends at 319, 239 and is 320 wide.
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
    m_pSpeakButton->setChecked(on);
}

void CDlgSpeek::SetHighlight(bool on)
{
    m_pVideoButton->setChecked(on);
}

bool CDlgSpeek::GetSpeakState() const
{
    return m_pSpeakButton->isChecked();
}

bool CDlgSpeek::GetHighlight() const
{
    return m_pVideoButton->isChecked();
}

void CDlgSpeek::RefreshState()
{
    if (!m_pHost)
        return;
    // Media id 0x1235 splits into participant 0x1230 and channel 5.
    const ParticipantState p = m_pHost->Participant(m_wMediaId & 0xFFF8);
    SetSpeakState(p.speakState == 2);
    const int channel = m_wMediaId & 7;
    // An invalid record, or a channel missing from videoMask, leaves the video button as it was.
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
    // State 2 turns into 0 and any other state into 2.
    const uint8_t state = p.speakState != 2 ? 2 : 0;
    // The limit holds only for granting, and only with a non-zero request: at 4 speakers of 4 the
    // message appears and nothing is awarded.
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
    // Switching off is not limited; switching on at the maximum does nothing.
    if ((p.receivedMask >> channel) & 1)
        m_pHost->SwitchVideo(m_wMediaId, false);
    else if (m_pHost->ReceivedVideoCount() < m_pHost->VideoMaximum())
        m_pHost->SwitchVideo(m_wMediaId, true);
}

void CDlgSpeek::OnTimer(UINT_PTR id)
{
    if (id != kHoverTimer)
        return;
    const QWidget *owner = parentWidget();
    // The rectangle is in the parent's coordinates, so the cursor is mapped there first.
    const QPoint cursor = owner ? owner->mapFromGlobal(QCursor::pos()) : QCursor::pos();
    if (!m_ownerRect.contains(cursor)) {
        hide();
        StopHoverTimer();
    }
}
