/*
 * Runs the floating playback bar: button clicks, slider messages and quality commands become calls
 * on the owner, and the owner pushes play state and times back through the setters.
 * DrawChildControls paints the whole face into one layered image, taking places and state from the
 * child controls, so a changed state shows only after a repaint. The setters therefore finish with
 * RedrawAll, which does nothing until the window is created. The quality selector exists only from
 * OnInitDialog on, and the code that may run earlier tests for it.
 */
#include "video/DlgMediaControl.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/ButtonCheck.h"
#include "ui/QVBitSlider.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitTheme.h"
#include "video/DlgPopMediaSel.h"
#include "video/IMediaControlOwner.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kImageVolume = 610;
constexpr unsigned kImageMuted = 626;
constexpr unsigned kImagePlay = 916;
constexpr unsigned kImagePause = 614;
constexpr unsigned kImageOpen = 612;
constexpr unsigned kTextLow = 10136;
constexpr unsigned kTextMedium = 10139;
constexpr unsigned kTextHigh = 10142;
constexpr unsigned kTipMute = 10145;
constexpr unsigned kTipOpen = 10148;
constexpr unsigned kTipQuality = 10151;

// The last volume the mute button took away; 49 until one was.
int g_lastVolume = 49;

} // namespace

CDlgMediaControl::CDlgMediaControl(QWidget *parent) : CQVDialogEx(kTemplateId, parent)
{
    // NoFocus keeps a click on the bar from taking the keyboard focus.
    const auto button = [this](int id) {
        auto *b = new CButtonCheck(this, id);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    m_pMute = button(IdMute);
    m_pPlay = button(IdPlay);
    m_pQuality = button(IdQuality);
    m_pOpen = button(IdOpen);
    QObject::connect(m_pMute, &QPushButton::clicked, [this] { OnMute(); });
    QObject::connect(m_pPlay, &QPushButton::clicked, [this] { OnPlayPause(); });
    QObject::connect(m_pQuality, &QPushButton::clicked, [this] { OnQualityButton(); });
    QObject::connect(m_pOpen, &QPushButton::clicked, [this] { OnOpen(); });

    const auto slider = [&](int id, int range, int pos) {
        auto *s = new CQVBitSlider(Qt::Horizontal, this);
        s->SetDlgCtrlID(id);
        s->SetRange(0, range);
        s->SetPos(pos);
        return s;
    };
    // The volume starts at full and the seek thumb at the left end. The media window reads this
    // volume when it starts a file.
    m_pVolume = slider(IdVolume, kVolumeRange, kVolumeRange);
    m_pSeek = slider(IdSeek, kSeekRange, 0);
    OnMessage(WM_SLIDER_POS, &CDlgMediaControl::OnSliderPos);
    OnMessage(WM_COMMAND, &CDlgMediaControl::OnCommand);
    UpdateTexts();
}

CDlgMediaControl::~CDlgMediaControl() = default;

QString CDlgMediaControl::TimeText(double seconds)
{
    // NaN, infinity and negative times count as 0, because converting the first two to an integer
    // is undefined. 3725.9 seconds is cut to 3725, which gives 1 hour, 62 % 60 = 2 minutes and 5
    // seconds: "01:02:05".
    const long long whole = std::isfinite(seconds) && seconds > 0 ? (long long)seconds : 0;
    return QString::asprintf("%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
}

int CDlgMediaControl::SeekValue(double position, double duration)
{
    // The negated test also catches a NaN duration, which a plain "duration < 1" would let
    // through. Position 30 of 120 seconds gives 30 * 10000 / 120 = 2500, and a position past the
    // end stops at 10000.
    if (!(duration >= 1) || !std::isfinite(position))
        return 0;
    return std::clamp(int(position * kSeekRange / duration), 0, kSeekRange);
}

BOOL CDlgMediaControl::OnInitDialog()
{
    CQVDialogEx::OnInitDialog();
    // The selector is created once and kept hidden, so a click on the quality button only has to
    // place and show it.
    m_pSelector = std::make_unique<CDlgPopMediaSel>(this);
    m_pSelector->SetBackgroundImage(CDlgPopMediaSel::kBackgroundImage, false);
    m_pSelector->Create();
    m_pSelector->SetSelection(m_nQuality);
    m_pSelector->SetOwner(this);
    m_pSelector->ShowWindow(SW_HIDE);
    Redraw(TRUE);
    return TRUE;
}

void CDlgMediaControl::SetDuration(double seconds)
{
    // SetPosition divides by this value, so a new file's duration has to be set before its first
    // position. The seek thumb itself does not move until that next SetPosition.
    m_dDuration = seconds;
    m_strDuration = TimeText(seconds);
    RedrawAll();
}

void CDlgMediaControl::SetPosition(double seconds)
{
    m_strPosition = TimeText(seconds);
    m_pSeek->SetPos(SeekValue(seconds, m_dDuration));
    m_pSeek->update();
    RedrawAll();
}

void CDlgMediaControl::SetPlayState(bool playing)
{
    // Only records the state and never calls the owner, so the owner can report from inside its
    // own Pause or Resume without a loop.
    if (m_bPlaying == playing)
        return;
    m_bPlaying = playing;
    RedrawAll();
}

void CDlgMediaControl::ShowOpenButton(bool show)
{
    m_pOpen->setVisible(show);
    RedrawAll();
}

bool CDlgMediaControl::IsOpenButtonShown() const
{
    // isHidden reads the button's own flag. isVisible would also be false whenever the bar itself
    // is hidden.
    return !m_pOpen->isHidden();
}

int CDlgMediaControl::GetVolume() const
{
    return m_pVolume->GetPos();
}

bool CDlgMediaControl::IsMuted() const
{
    return m_pMute->GetCheck() != 0;
}

int CDlgMediaControl::SeekPos() const
{
    return m_pSeek->GetPos();
}

// The quality caption is looked up during painting, so the closing repaint is what brings it into
// a new language.
void CDlgMediaControl::UpdateTexts()
{
    m_pMute->setToolTip(GetLangString(kTipMute));
    m_pOpen->setToolTip(GetLangString(kTipOpen));
    m_pQuality->setToolTip(GetLangString(kTipQuality));
    if (m_pSelector)
        m_pSelector->UpdateTexts();
    RedrawAll();
}

void CDlgMediaControl::OnMute()
{
    // The slider's value decides the direction, not the button's check. At 70 a click stores 70
    // and sets 0, and the next click brings 70 back. A volume dragged to zero is not stored, so
    // the button then restores the last value it took away itself, or 49. The stored value is
    // shared by all instances.
    int value = m_pVolume->GetPos();
    if (value != 0) {
        g_lastVolume = value;
        value = 0;
    } else {
        value = g_lastVolume;
    }
    m_pVolume->SetPos(value);
    m_pVolume->update();
    m_pMute->SetCheck(value == 0 ? 1 : 0);
    if (m_pOwner)
        m_pOwner->SetVolume(value);
    RedrawAll();
}

void CDlgMediaControl::OnPlayPause()
{
    // m_bPlaying is not touched here. It changes when the owner answers through SetPlayState.
    if (!m_pOwner)
        return;
    if (m_bPlaying)
        m_pOwner->Pause();
    else
        m_pOwner->Resume();
}

void CDlgMediaControl::OnQualityButton()
{
    if (!m_pSelector)
        return;
    // Above the button: from its left edge up to its top.
    const QPoint topLeft = m_pQuality->mapToGlobal(QPoint(0, 0));
    const int h = Scaled(CDlgPopMediaSel::kHeight);
    m_pSelector->setGeometry(topLeft.x(), topLeft.y() - h, Scaled(CDlgPopMediaSel::kWidth), h);
    m_pSelector->SetSelection(m_nQuality);
    m_pSelector->ShowWindow(SW_SHOW);
    m_pSelector->Redraw(TRUE);
}

void CDlgMediaControl::OnOpen()
{
    if (m_pOwner)
        m_pOwner->StartBroadcastWithTimer();
}

void CDlgMediaControl::OnVolumeReleased(int value)
{
    // The clamped value is written back to the slider, and the mute check follows it, so dragging
    // to zero shows the muted picture and dragging up again clears it.
    value = std::clamp(value, 0, kVolumeRange);
    m_pVolume->SetPos(value);
    m_pMute->SetCheck(value == 0 ? 1 : 0);
    if (m_pOwner)
        m_pOwner->SetVolume(value);
    RedrawAll();
}

void CDlgMediaControl::OnSeekReleased(int value)
{
    // The flag is up while the owner handles the seek, so a position refresh reached from inside
    // that call leaves the thumb alone. Value 2500 of a 120 second file gives 2500 * 120 / 10000 =
    // 30 seconds.
    m_bDragging = true;
    value = std::clamp(value, 0, kSeekRange);
    m_pSeek->SetPos(value);
    const double seconds = double(value) * m_dDuration / kSeekRange;
    m_strPosition = TimeText(seconds);
    if (m_pOwner)
        m_pOwner->Seek(seconds);
    m_bDragging = false;
    RedrawAll();
}

void CDlgMediaControl::OnQuality(int mode)
{
    // The new mode is stored before the owner is called, so QualityMode() already gives it during
    // SetQualityMode.
    if (mode < 0 || mode > 2 || mode == m_nQuality)
        return;
    m_nQuality = mode;
    RedrawAll();
    if (m_pOwner)
        m_pOwner->SetQualityMode(mode);
}

LRESULT CDlgMediaControl::OnSliderPos(WPARAM wParam, LPARAM)
{
    // wParam carries the control id of the slider. The value is read from the slider itself.
    CQVBitSlider *slider = int(wParam) == IdSeek ? m_pSeek : int(wParam) == IdVolume ? m_pVolume
                                                                                     : nullptr;
    if (!slider)
        return 0;
    // A held slider sends nothing to the owner. Volume and seek both take effect on release.
    if (slider->IsDragging()) {
        // While the seek thumb is held, the owner's position refresh leaves it alone.
        if (slider == m_pSeek) {
            m_bDragging = true;
            SetTimer(kDragTimer, 100);
        }
        return 0;
    }
    // The release path ends the pointer polling before the seek is carried out.
    KillTimer(kDragTimer);
    if (slider == m_pSeek)
        OnSeekReleased(slider->GetPos());
    else
        OnVolumeReleased(slider->GetPos());
    return 0;
}

LRESULT CDlgMediaControl::OnCommand(WPARAM wParam, LPARAM)
{
    // The command id is in the low 16 bits, and any notification code above it is ignored.
    switch (UINT(wParam & 0xFFFF)) {
    case CmdQualityLow:
        OnQuality(0);
        return 1;
    case CmdQualityMedium:
        OnQuality(1);
        return 1;
    case CmdQualityHigh:
        OnQuality(2);
        return 1;
    default:
        return 0;
    }
}

void CDlgMediaControl::OnTimer(UINT_PTR id)
{
    if (id == kDragTimer) {
        // The pointer left the seek slider without a release: the drag is over.
        if (!m_pSeek->rect().contains(m_pSeek->mapFromGlobal(QCursor::pos()))) {
            m_bDragging = false;
            KillTimer(kDragTimer);
        }
        return;
    }
    CQVDialogEx::OnTimer(id);
}

void CDlgMediaControl::hideEvent(QHideEvent *event)
{
    // The selector is placed in screen coordinates beside the bar, so it is hidden explicitly
    // along with it.
    if (m_pSelector)
        m_pSelector->ShowWindow(SW_HIDE);
    CQVDialogEx::hideEvent(event);
}

void CDlgMediaControl::RedrawAll()
{
    if (IsCreated())
        UpdateLayered(TRUE, 100);
}

QRect CDlgMediaControl::PositionTextRect() const
{
    // Unscaled, the text covers x 16 to 81 and the seek slider begins at 83. The duration text
    // mirrors this at the right edge.
    return QRect(Scaled(16), height() - Scaled(30), Scaled(65), Scaled(20));
}

QRect CDlgMediaControl::DurationTextRect() const
{
    return QRect(width() - Scaled(81), height() - Scaled(30), Scaled(65), Scaled(20));
}

void CDlgMediaControl::LayoutChildControls()
{
    const int w = width();
    const int h = height();
    // Takes edges rather than sizes and keeps at least one pixel each way. The pictures are
    // painted from these rectangles, so moving a control here moves its picture too.
    const auto place = [](QWidget *widget, int left, int top, int right, int bottom) {
        widget->setGeometry(left, top, std::max(1, right - left), std::max(1, bottom - top));
    };
    place(m_pMute, Scaled(45), Scaled(25), Scaled(66), Scaled(44));
    place(m_pPlay, (w - Scaled(34)) / 2, Scaled(16), (w + Scaled(34)) / 2, Scaled(53));
    place(m_pOpen, w - Scaled(54), Scaled(24), w - Scaled(31), Scaled(43));
    place(m_pQuality, w - Scaled(127), Scaled(22), w - Scaled(84), Scaled(46));
    place(m_pVolume, Scaled(82), Scaled(26), Scaled(169) + 16, Scaled(42));
    place(m_pSeek, Scaled(83), h - Scaled(29), w - Scaled(83), h - Scaled(13));
}

void CDlgMediaControl::DrawChildControls(BOOL)
{
    if (Layer().isNull())
        return;
    // The whole bar each time: a dark rounded strip under the parts.
    QPainter painter(&Layer());
    painter.setRenderHint(QPainter::Antialiasing);
    // Source mode replaces the old pixels. Blending would pile the translucent strip up with each
    // repaint. SourceOver has to be back before the pictures and texts are drawn over the strip.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(Layer().rect(), Qt::transparent);
    QPainterPath strip;
    strip.addRoundedRect(QRectF(rect()), Scaled(8), Scaled(8));
    painter.fillPath(strip, QColor(20, 20, 20, 200));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    CConfigManger &config = CConfigManger::Instance();
    const auto icon = [&](QWidget *widget, unsigned id) {
        if (widget->isHidden())
            return;
        const QImage *image = config.LoadPNG(id);
        const QRect r = widget->geometry();
        if (!image || image->isNull())
            return;
        // The picture is a centred square on the shorter edge: the open button, 23 by 19 unscaled,
        // gets a 19 pixel picture.
        const int side = std::min(r.width(), r.height());
        painter.drawImage(QRect(r.center().x() - side / 2 + 1, r.center().y() - side / 2 + 1,
                                side, side),
                          *image);
    };
    painter.setFont(ToolkitTheme::DefaultFont());
    painter.setPen(Qt::white);
    painter.drawText(PositionTextRect(), Qt::AlignVCenter | Qt::AlignLeft, m_strPosition);
    painter.drawText(DurationTextRect(), Qt::AlignVCenter | Qt::AlignRight, m_strDuration);
    icon(m_pPlay, m_bPlaying ? kImagePause : kImagePlay);
    icon(m_pOpen, kImageOpen);
    const QRect quality = m_pQuality->geometry();
    painter.setPen(QColor(0x33, 0x85, 0xED));
    // The half pixel inset puts the one pixel outline on pixel centres and inside the button's
    // rectangle.
    painter.drawRoundedRect(QRectF(quality).adjusted(0.5, 0.5, -0.5, -0.5), Scaled(4), Scaled(4));
    painter.setPen(Qt::white);
    const unsigned text = m_nQuality == 0 ? kTextLow : m_nQuality == 2 ? kTextHigh : kTextMedium;
    painter.drawText(quality, Qt::AlignCenter | Qt::TextSingleLine, GetLangString(text));
    icon(m_pMute, IsMuted() ? kImageMuted : kImageVolume);
    PushLayer(254, true);
}
