/*
 * Shows one video channel in a window and lets the user drag, enlarge, photograph and control it.
 * Frames arrive as WM_VIDEO_FRAME, are kept under m_csWindow if their media id is the current
 * source, and reach the screen either at once through m_direct or by update() and paintEvent.
 * UpdateOutputRect derives the rectangles both paths draw into. In rotation, SetStreamId notes the
 * next stream and OnVideoStopped makes it the source. Where both locks are needed, m_csStream is
 * taken before m_csWindow. Decisions on layout, rotation and media are left to ILayoutHost.
 */
#include "video/DlgVideo.h"

#include "media/VideoMessages.h"
#include "video/DlgSpeek.h"
#include "video/DlgUserName.h"
#include "video/DlgVideoStatus.h"
#include "video/LayoutHost.h"
#include "video/VideoDirectOutput.h"
#include "video/VideoPress.h"
#include "video/VideoSnapshot.h"
#include "video/XLayoutManager.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/SkinTheme.h"
#include "foundation/XAutoMutex.h"
#include "platform/Colorref.h"
#include "platform/Profile.h"

#include "camera/CameraRequest.h"
#include "camera/DlgCameraCtrl.h"
#include "interfaces/VideoPictureImage.h"
#include "media/VideoPicturePaint.h"
#include "ui/DlgPopSwitch.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPointingDevice>
#include <QRegion>
#include <QScreen>

#include <cmath>
#include <QThread>
#include <QWindow>

namespace {
constexpr unsigned kPlaceholderImage = 196;

// Mouse events that Qt made from a touch carry the touch screen as their device.
bool IsFromTouch(const QMouseEvent *event)
{
    const QPointingDevice *device = event->pointingDevice();
    return device && device->type() == QInputDevice::DeviceType::TouchScreen;
}
} // namespace

CDlgVideo::CDlgVideo(ILayoutHost *host, XLayoutManager *manager, QWidget *parent)
    : CWndT<QWidget>(parent), m_pHost(host), m_pManager(manager)
{
    setObjectName(QStringLiteral("VideoWindow"));
    // Qt erases nothing before paintEvent, which therefore has to fill the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    const QString ini = CConfigManger::Instance().GetClientIniPath();
    const auto channel = [&ini](const char *key) {
        // A missing key gives 0, so the caption is black by default. The mask keeps a larger
        // number within one byte: 300 becomes 44.
        return Profile::GetPrivateProfileInt(QStringLiteral("VideoTextColor"),
                                             QString::fromLatin1(key), 0, ini) &
               0xFF;
    };
    m_clrCaption = RGB(channel("red"), channel("green"), channel("blue"));
    m_pUserName = new CDlgUserName(this);
    m_pUserName->SetColour(m_clrCaption);
    m_pUserName->hide();
    // Without direct output m_direct stays null, which its users test for, and pictures are drawn
    // by paintEvent alone.
    if (CVideoDirectOutput::Available())
        m_direct = std::make_unique<CVideoDirectOutput>(*this);

    OnMessage(WM_VIDEO_ARRIVED, &CDlgVideo::OnVideoArrived);
    OnMessage(WM_VIDEO_STOPPED, &CDlgVideo::OnVideoStopped);
    OnMessage(WM_VIDEO_CHANNEL_REQ, &CDlgVideo::OnChannelRequest);
    OnMessage(WM_VIDEO_SOURCE_CHANGED, &CDlgVideo::OnSourceChanged);
    OnMessage(WM_VIDEO_FRAME, &CDlgVideo::OnVideoFrame);
    // The overlays are made on the first tick, unless MarkForRotation needs them sooner.
    SetTimer(kOverlayTimer, 2000);
}

CDlgVideo::~CDlgVideo()
{
    // A camera held moving or a drag in progress must not outlive the window.
    StopCameraAction();
    // Passing the start point with dropped false ends the drag as cancelled and takes the override
    // cursor off again.
    if (m_bDragging)
        EndVideoDrag(m_dragStart, false);
    XAutoMutex lock(&m_csWindow);
    m_renderer = 0;
    m_wSourceId = 0;
}

// ---- Source, stream, caption ---------------------------------------------------------------

void CDlgVideo::SetSourceId(uint16_t id)
{
    {
        XAutoMutex lock(&m_csWindow);
        // The renderer is dropped even when the id stays the same, so SetRenderer has to follow
        // SetSourceId, not precede it.
        m_renderer = 0;
        // Only a different source discards the picture; setting the same id again keeps the last
        // one on the screen instead of the placeholder.
        if (id != m_wSourceId) {
            m_frame = QImage();
            m_picture.reset();
            m_bVideoArrived = false;
        }
        m_wSourceId = id;
        // An emptied window goes back to its defaults, so the next source does not inherit the
        // hidden flag or the display mode.
        if (id == 0) {
            m_bVideoArrived = false;
            m_nRenderTag = 0;
            m_bHidden = false;
            m_nOptionValue = 0;
            m_nDisplayMode = ModeFill;
        }
    }
    // Widgets may be touched only in the window's own thread. A caller from another thread changes
    // the state above and queues a repaint; the work on panel, indicator and caption below is left
    // out.
    if (QThread::currentThread() != thread()) {
        RequestRepaint();
        return;
    }
    if (id == 0) {
        CloseCameraPanel();
        if (m_pSpeek)
            m_pSpeek->hide();
        if (m_pStatus)
            m_pStatus->hide();
        m_pUserName->hide();
        UpdateOutputRect();
    } else {
        if (m_pSpeek)
            m_pSpeek->SetUserId(id);
        if (m_pCameraPanel && m_pCameraPanel->GetMediaId() != id) {
            // A move still held on the old source is stopped before the panel changes hands.
            StopCameraAction();
            m_pCameraPanel->SetTarget(id, this);
        }
        ShowCaptionIfAllowed();
    }
    update();
}

void CDlgVideo::SetStreamId(uint16_t id, bool stop)
{
    uint16_t previous = 0;
    {
        XAutoMutex lock(&m_csStream);
        // Reading the old id and storing the new one under one lock means that of two callers
        // clearing the stream only one gets the old id, so it is not stopped twice.
        previous = m_wStreamId;
        m_wStreamId = id;
    }
    // The controller is called with no lock of this window held (lock order).
    if (previous != 0 && stop && m_pHost) {
        m_pHost->StopMedia(previous);
        m_pHost->ReturnToRotation(previous);
        m_pHost->ClearShownId(m_nPlaceIndex);
    }
}

uint16_t CDlgVideo::GetStreamId() const
{
    XAutoMutex lock(&m_csStream);
    return m_wStreamId;
}

void CDlgVideo::SetRenderer(uintptr_t renderer)
{
    {
        XAutoMutex lock(&m_csWindow);
        if (renderer == 0) {
            m_renderer = 0;
            return;
        }
        // A renderer is refused while the window has no source; whoever sets both has to set the
        // source first.
        if (m_wSourceId == 0)
            return;
        m_renderer = renderer;
    }
    // Called after the lock is released, as it takes the same lock again and calls the host. It
    // has to follow the assignment too: the host is told the picture rectangle only while a
    // renderer is set.
    UpdateOutputRect();
    if (m_nKind == 1)
        m_pUserName->hide();
}

uintptr_t CDlgVideo::GetRenderer() const
{
    XAutoMutex lock(&m_csWindow);
    return m_renderer;
}

void CDlgVideo::SetUserName(const QString &name)
{
    {
        XAutoMutex lock(&m_csWindow);
        m_strUserName = name;
    }
    m_pUserName->SetName(name);
    m_pUserName->Draw();
    // Whom the window shows, named for assistive technology.
    setAccessibleName(name);
}

QString CDlgVideo::GetUserName() const
{
    XAutoMutex lock(&m_csWindow);
    return m_strUserName;
}

void CDlgVideo::SetCaptionFlag(bool flag)
{
    if (flag)
        ShowCaptionIfAllowed();
    else
        m_pUserName->hide();
}

void CDlgVideo::SetCaptionText(COLORREF value)
{
    QString name;
    {
        XAutoMutex lock(&m_csWindow);
        m_clrCaption = value;
        name = m_strUserName;
    }
    m_pUserName->SetName(name);
    m_pUserName->SetColour(value);
    m_pUserName->Draw();
    ShowCaptionIfAllowed();
}

void CDlgVideo::SetHidden(bool hidden)
{
    m_bHidden = hidden;
    // The caption is hidden in both cases; on showing again ShowCaptionIfAllowed decides whether
    // it returns.
    m_pUserName->hide();
    if (!hidden) {
        // Until the next arrival sets this again TakeSnapshot refuses, so a picture from before
        // the hiding is not saved.
        m_bVideoArrived = false;
        ShowCaptionIfAllowed();
    }
}

bool CDlgVideo::IsSourceInConference() const
{
    return m_pHost && m_pHost->IsConferenceMember(GetSourceId());
}

bool CDlgVideo::IsPopup() const
{
    return isWindow();
}

void CDlgVideo::SetPopup(bool on)
{
    if (on == IsPopup())
        return;
    // Changing the window flags makes Qt hide the widget, so the visibility is noted before and
    // restored after.
    const bool visible = isVisible();
    setWindowFlag(Qt::Window, on);
    setWindowFlag(Qt::FramelessWindowHint, on);
    // A pop-up has a lower bound on its size; back in the layout it is lifted, so that the window
    // can take a place of any size.
    setMinimumSize(on ? QSize(kPopupMinWidth, kPopupMinHeight) : QSize(0, 0));
    setVisible(visible);
}

// Every condition has to hold. m_bUsable comes from UpdateOutputRect and is false when the output
// is under 10 pixels wide or high, so the geometry has to be current before this is asked.
bool CDlgVideo::CaptionConditions() const
{
    return g_AppInfo.nShowDefault != 0 && m_nKind != 1 && m_nKind != 2 &&
           !(m_pHost && m_pHost->IsRoomMinimized()) && !m_bHidden && m_bUsable;
}

void CDlgVideo::ShowCaptionIfAllowed()
{
    if (GetSourceId() != 0 && m_bCaptionVisible && CaptionConditions()) {
        m_pUserName->Draw();
        m_pUserName->show();
        m_pUserName->raise();
    } else {
        m_pUserName->hide();
    }
}

// ---- Geometry ------------------------------------------------------------------------------

QRect CDlgVideo::ComputeOutputRect(const QSize &client, bool mainFlag, int kind, bool cameraPanel,
                                   int displayMode)
{
    int left = 0;
    int top = 0;
    int right = client.width();
    int bottom = client.height();
    // A window that is neither the main one nor of kind 1 leaves a margin of one pixel on each
    // side, which paintEvent fills.
    if (!mainFlag && kind != 1) {
        ++left;
        ++top;
        --right;
        --bottom;
    }
    // The ninth is taken from the whole client height, as ComputeCameraPanelRect does, so that
    // picture and panel meet without a gap: at 320 x 180 with margins the output ends at 159 (179
    // - 20) and the panel begins at 159 (1 + 178 - 20).
    if (cameraPanel)
        bottom -= client.height() / 9;
    const int width = right - left;
    const int height = bottom - top;
    if (displayMode == ModeKeep43 || displayMode == ModeKeep169) {
        const int rx = displayMode == ModeKeep43 ? 4 : 16;
        const int ry = displayMode == ModeKeep43 ? 3 : 9;
        // The ratios are compared by cross-multiplying, which avoids rounding. An area of 400 x
        // 200 in 4:3 gives 1200 > 800, so it is too wide: the width becomes 266, the excess is
        // 134, and 67 go from each side.
        if (width * ry > height * rx) {
            const int excess = width - height * rx / ry;
            left += excess / 2;
            // This side takes the remainder of an odd excess: 133 splits into 66 and 67.
            right -= excess - excess / 2;
        } else if (width * ry < height * rx) {
            const int excess = height - width * ry / rx;
            top += excess / 2;
            bottom -= excess - excess / 2;
        }
    }
    // A tiny client can give a negative size: 1 x 1 with margins has left 1 and right 0. It is cut
    // to zero, so the rectangle is empty.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// Gives the largest rectangle of the picture's proportions centred in the output. A 640 x 480
// picture in 400 x 200 is limited by the height: the width is 200 * 640 / 480 = 266, with 67 left
// free on either side. With no picture shape known, the output comes back unchanged.
QRect CDlgVideo::FitPicture(const QRect &output, const QSize &picture)
{
    if (output.isEmpty() || picture.isEmpty())
        return output;
    // 64-bit operands keep the products from overflowing an int.
    const qint64 w = output.width();
    const qint64 h = output.height();
    if (w * picture.height() > h * picture.width()) {
        const int width = int(h * picture.width() / picture.height());
        return QRect(output.left() + (output.width() - width) / 2, output.top(), width,
                     output.height());
    }
    const int height = int(w * picture.height() / picture.width());
    return QRect(output.left(), output.top() + (output.height() - height) / 2, output.width(),
                 height);
}

QRect CDlgVideo::ComputeCameraPanelRect(const QSize &client, bool mainFlag, int kind)
{
    // The area is computed without the panel and in fill mode, so the strip lies along the bottom
    // inside the margins whatever the display mode, even where the picture itself is narrower.
    const QRect area = ComputeOutputRect(client, mainFlag, kind, false, ModeFill);
    const int height = client.height() / 9;
    return QRect(area.left(), area.top() + area.height() - height, area.width(), height);
}

void CDlgVideo::UpdateOutputRect()
{
    const QRect oldOutput = m_outputRect;
    const QRect oldPicture = m_pictureRect;
    m_outputRect = ComputeOutputRect(size(), m_bMain, m_nKind, m_bCameraPanel, m_nDisplayMode);
    // In fill mode the picture keeps its own proportions and bars may remain beside it. In the two
    // fixed modes the output already has the chosen ratio and the picture is stretched to it.
    m_pictureRect = m_nDisplayMode == ModeFill ? FitPicture(m_outputRect, m_pictureShape)
                                               : m_outputRect;
    // A new picture repaints only its own rectangle: margins and bars that moved are drawn
    // again here.
    if (m_outputRect != oldOutput || m_pictureRect != oldPicture)
        update();
    m_bUsable = m_outputRect.width() >= 10 && m_outputRect.height() >= 10;
    // The source's pictures are made (or converted as they are painted) at the size they are
    // drawn.
    uint16_t source = 0;
    {
        XAutoMutex lock(&m_csWindow);
        // With no renderer the source stays 0 and the host is not told; SetRenderer calls this
        // method again once there is one. The host call itself is made after the lock is released.
        if (m_renderer != 0)
            source = m_wSourceId;
    }
    if (source != 0 && m_pHost && !m_pictureRect.isEmpty())
        m_pHost->SetVideoRect(source, m_pictureRect);
}

void CDlgVideo::PlaceSpeakIndicator()
{
    if (!m_pSpeek)
        return;
    const int h = Scaled(37);
    m_pSpeek->move(10, height() - 10 - h);
    // The pointer rectangle is the whole window, not the indicator, so the indicator stays while
    // the pointer is anywhere over the video.
    m_pSpeek->SetRect(0, 0, width(), height());
}

void CDlgVideo::RelayoutChildren()
{
    // Comes first because the caption test at the end reads m_bUsable, which is set here.
    UpdateOutputRect();
    m_pUserName->setGeometry(0, 0, Scaled(170), Scaled(30));
    if (m_pRotationMarker) {
        m_pRotationMarker->setGeometry(width() - 10 - Scaled(50), 10, Scaled(50), Scaled(21));
        m_pRotationMarker->raise();
    }
    if (m_pStatus)
        m_pStatus->setGeometry(width() - Scaled(22), 0, Scaled(22), Scaled(22));
    if (m_pCameraPanel && m_bCameraPanel)
        m_pCameraPanel->setGeometry(ComputeCameraPanelRect(size(), m_bMain, m_nKind));
    PlaceSpeakIndicator();
    ShowCaptionIfAllowed();
}

void CDlgVideo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (IsPopup() && (width() < kPopupMinWidth || height() < kPopupMinHeight)) {
        // The resize brings another resizeEvent with the corrected size, and the children are laid
        // out then.
        resize(std::max(width(), kPopupMinWidth), std::max(height(), kPopupMinHeight));
        return;
    }
    RelayoutChildren();
}

void CDlgVideo::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    PlaceSpeakIndicator();
}

// ---- Overlays ------------------------------------------------------------------------------

void CDlgVideo::OnTimer(UINT_PTR id)
{
    if (id != kOverlayTimer)
        return;
    // SetTimer repeats, so the timer is stopped to make this happen once.
    KillTimer(kOverlayTimer);
    CreateOverlays();
}

void CDlgVideo::CreateOverlays()
{
    KillTimer(kOverlayTimer);
    // The tests for existing widgets let this method run again without making a second set. Kind 1
    // gets a badge and kind 0 a rotation marker; other kinds get only the speaking indicator.
    if (!m_pSpeek) {
        m_pSpeek = new CDlgSpeek(m_pHost, this);
        m_pSpeek->SetUserId(GetSourceId());
        m_pSpeek->hide();
    }
    if (m_nKind == 1 && !m_pStatus) {
        m_pStatus = new CDlgVideoStatus(this);
        m_pStatus->SetKind(CDlgVideoStatus::KindBadge);
        m_pStatus->SetClickHandler([this] {
            // The source is read at the click, not captured when the handler is made, as the
            // window may show somebody else by then.
            const uint16_t source = GetSourceId();
            if (source != 0 && m_pHost)
                m_pHost->LocateUser(source & 0xFFF8);
        });
        m_pStatus->Refresh();
        m_pStatus->hide();
    } else if (m_nKind == 0 && !m_pRotationMarker) {
        m_pRotationMarker = new CDlgVideoStatus(this);
        m_pRotationMarker->SetKind(CDlgVideoStatus::KindRotationMarker);
        m_pRotationMarker->Refresh();
        // The window may have been marked before the marker existed, so the marker starts from the
        // stored flag.
        m_pRotationMarker->setVisible(m_bRotation);
    }
    RelayoutChildren();
}

void CDlgVideo::UpdateTexts()
{
    if (m_pRotationMarker)
        m_pRotationMarker->Refresh();
    if (GetSourceId() == 0)
        update();
}

void CDlgVideo::MarkForRotation(bool on)
{
    m_bRotation = on;
    // A window marked before the overlay timer has fired gets its marker now, not at the tick.
    if (on && !m_pRotationMarker && m_nKind == 0)
        CreateOverlays();
    if (m_pRotationMarker) {
        RelayoutChildren();
        m_pRotationMarker->setVisible(on);
    }
}

void CDlgVideo::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (GetSourceId() == 0)
        return;
    if (m_pStatus)
        m_pStatus->show();
    const bool privileged = m_pHost && m_pHost->IsSelfPrivileged();
    // The indicator is offered to a privileged user only, and kept away while the camera panel is
    // open, during rotation, and in a pop-up of kind 0.
    if (m_pSpeek && privileged && !m_bCameraPanel && !m_bRotation && !(IsPopup() && m_nKind == 0)) {
        PlaceSpeakIndicator();
        // The state is read before showing, so the buttons do not appear with the state of an
        // earlier visit. From then on the hover timer, not leaveEvent, takes the indicator away.
        m_pSpeek->RefreshState();
        m_pSpeek->show();
        m_pSpeek->raise();
        m_pSpeek->StartHoverTimer();
    }
}

void CDlgVideo::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

// ---- Messages from the media library -------------------------------------------------------

LRESULT CDlgVideo::OnVideoArrived(WPARAM, LPARAM)
{
    m_bVideoArrived = true;
    return 0;
}

LRESULT CDlgVideo::OnVideoFrame(const Message &message)
{
    const CVideoFrame *frame = message.Data<CVideoFrame>();
    if (!frame || (frame->image.isNull() && !frame->picture))
        return 0;
    bool first = false;
    {
        XAutoMutex lock(&m_csWindow);
        // A frame sent before a change of source can arrive after it. Its id no longer matches,
        // and it is dropped with 0; an accepted frame returns 1.
        if (frame->mediaId == 0 || frame->mediaId != m_wSourceId)
            return 0;
        // Has to be read before the new frame is stored: it tells whether the placeholder may
        // still be on the screen and the whole window needs painting.
        first = m_frame.isNull() && !m_picture;
        m_frame = frame->image;
        m_picture = frame->picture;
        ++m_nFrames;
    }
    m_bVideoArrived = true;
    // The decoding thread converts the next pictures into the window's own where it can.
    if (m_direct && frame->picture && frame->lendPictures)
        frame->lendPictures(m_direct->Slots());
    // A picture of another shape than the last (more than 1 % apart) places the picture again;
    // an image made at the picture rectangle's size keeps it.
    const QSize shape = frame->picture ? frame->picture->Size() : frame->image.size();
    // From 640 x 480 to 1280 x 720 the products are 614400 and 460800; their difference of 153600
    // is above the limit of 4608, so the picture is placed anew. From 640 x 480 to 320 x 240 the
    // difference is 0 and the rectangle stays.
    if (!shape.isEmpty()
        && std::abs(double(shape.width()) * m_pictureShape.height()
                    - double(m_pictureShape.width()) * shape.height())
               > 0.01 * double(m_pictureShape.width()) * shape.height()) {
        m_pictureShape = shape;
        UpdateOutputRect();
        ForgetDirectPicture();
        update();
        return 1;
    }
    // The margins and bars stay as they were drawn: only the picture is new. The placeholder
    // showed until the first picture, which replaces all of it.
    if (first) {
        ForgetDirectPicture();
        update();
        return 1;
    }
    // A decoded picture goes to the screen at once where it can; the window repaints it
    // otherwise.
    if (m_direct && frame->picture && frame->image.size() != m_pictureRect.size() && !m_bHidden
        && m_direct->Show(*frame->picture, m_pictureRect, frame->converted)) {
        // paintEvent does not run for a picture shown this way, so it is counted here.
        NoteShown(frame->picture, QImage());
        return 1;
    }
    ForgetDirectPicture();
    // Qt ignores an update of an empty rectangle, so the output rectangle stands in while there is
    // no picture rectangle.
    update(m_pictureRect.isEmpty() ? m_outputRect : m_pictureRect);
    return 1;
}

void CDlgVideo::ForgetDirectPicture()
{
    if (m_direct)
        m_direct->Forget();
}

// Hands a rotation window over to the stream waiting in m_wStreamId. The waiting id is noted under
// the lock, the old source is stopped with the lock released, and the id is compared again before
// it becomes the source, because another thread may have changed it in between. A window outside
// rotation, or with nothing waiting, is left alone.
LRESULT CDlgVideo::OnVideoStopped(WPARAM, LPARAM)
{
    QV_LOG_INFO("OnStopRecForeVideo接收到底层消息1，hwnd=%llx",
                (unsigned long long)(uintptr_t)GetSafeHwnd());
    uint16_t newSource = 0;
    {
        XAutoMutex streamLock(&m_csStream);
        if (!m_bRotation || m_wStreamId == 0)
            return 0;
        newSource = m_wStreamId;
    }
    // The controller is called with no lock of this window held (lock order).
    const uint16_t oldSource = GetSourceId();
    if (oldSource != 0 && m_pHost) {
        // The window gives up its renderer before the media behind it is stopped.
        SetRenderer(0);
        QV_LOG_INFO("OnStopRecForeVideo 停止接收视频 ID=%d", oldSource);
        m_pHost->StopMedia(oldSource);
        m_pHost->ReturnToRotation(oldSource);
    }
    QV_LOG_INFO("OnStopRecForeVideo接收到底层消息2，hwnd=%llx",
                (unsigned long long)(uintptr_t)GetSafeHwnd());
    {
        // Stream lock, then the window lock inside SetSourceId.
        XAutoMutex streamLock(&m_csStream);
        if (m_wStreamId != newSource)
            return 0; // another stream was started meanwhile; its own hand-over follows
        SetSourceId(newSource);
        // The stream is now the source. With 0 here a further stop message returns early until
        // SetStreamId names the next stream.
        m_wStreamId = 0;
    }
    if (newSource != oldSource && m_pHost)
        m_pHost->TakeFromRotation(newSource);
    if (m_pHost)
        SetUserName(m_pHost->DisplayName(newSource & 0xFFF8).left(140));
    m_bVideoArrived = true;
    QV_LOG_INFO("OnStopRecForeVideo接收到底层消息3，hwnd=%llx",
                (unsigned long long)(uintptr_t)GetSafeHwnd());
    return 0;
}

LRESULT CDlgVideo::OnChannelRequest(WPARAM, LPARAM)
{
    // The media id is sent in its two parts: 0x1235 goes out as participant 0x1230 and channel 5.
    const uint16_t source = GetSourceId();
    if (source != 0 && m_pHost)
        m_pHost->SendChannelRequest(source & 0xFFF8, uint8_t(source & 7));
    return 1;
}

LRESULT CDlgVideo::OnSourceChanged(WPARAM, LPARAM)
{
    // Also what the camera panel's close button sends.
    CloseCameraPanel();
    return 0;
}

// ---- Camera panel --------------------------------------------------------------------------

void CDlgVideo::OpenCameraPanel()
{
    const uint16_t source = GetSourceId();
    if (source == 0)
        return;
    // The panel is made once and only hidden on closing; a later opening gives it the present
    // source.
    if (!m_pCameraPanel) {
        m_pCameraPanel = new CDlgCameraCtrl(this);
        m_pCameraPanel->SetRequestHandler(
            [this](uint16_t mediaId, int action) { SendCameraRequest(mediaId, action); });
    }
    m_pCameraPanel->SetTarget(source, this);
    // Has to be set before RelayoutChildren, which takes the panel's strip from the picture and
    // places the panel only while this flag is true.
    m_bCameraPanel = true;
    if (m_pSpeek) {
        // enterEvent does not show the indicator while the panel is open, but one already visible
        // has to be taken away here together with its timer.
        m_pSpeek->StopHoverTimer();
        m_pSpeek->hide();
    }
    RelayoutChildren();
    m_pCameraPanel->show();
    m_pCameraPanel->raise();
    update();
}

CDlgCameraCtrl *CDlgVideo::CameraPanel() const
{
    return m_pCameraPanel;
}

void CDlgVideo::CloseCameraPanel()
{
    // Cleared before UpdateOutputRect, so that the picture gets the panel's strip back.
    m_bCameraPanel = false;
    if (m_pCameraPanel) {
        StopCameraAction();
        m_pCameraPanel->hide();
    }
    UpdateOutputRect();
    update();
}

void CDlgVideo::StopCameraAction()
{
    // An action of -1 means no movement is under way, so there is nothing to release.
    if (!m_pCameraPanel || m_pCameraPanel->GetAction() == -1)
        return;
    // The panel sends stop when its held button is released; release it as the user would.
    QWidget *target = m_pCameraPanel;
    // The button still held down receives the release; if none is down, the panel itself receives
    // it.
    for (int id :
         {CDlgCameraCtrl::IDC_UP, CDlgCameraCtrl::IDC_DOWN, CDlgCameraCtrl::IDC_LEFT,
          CDlgCameraCtrl::IDC_RIGHT, CDlgCameraCtrl::IDC_ZOOM_A, CDlgCameraCtrl::IDC_ZOOM_B}) {
        auto *button = qobject_cast<QAbstractButton *>(m_pCameraPanel->GetDlgItem(id));
        if (button && button->isDown())
            target = button;
    }
    // A push button treats a release as a click only inside its own area, hence the centre.
    const QPointF centre = QRectF(target->rect()).center();
    QMouseEvent release(QEvent::MouseButtonRelease, centre, target->mapToGlobal(centre),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack.
    QCoreApplication::sendEvent(target, &release);
}

void CDlgVideo::SendCameraRequest(uint16_t mediaId, int action)
{
    // The callbacks capture the host pointer alone and so do not depend on this window.
    ILayoutHost *host = m_pHost;
    if (!host)
        return;
    // Both ways out are handed over as callbacks: a command sent to a user, or direct control of a
    // channel of the own camera.
    RouteCameraRequest(
        mediaId, uint8_t(action), host->OwnUserId(),
        [host](uint16_t userId, uint16_t subCommand, const QByteArray &data) {
            return host->SendCameraCommand(userId, subCommand, data);
        },
        [host](unsigned channel, int cameraAction) {
            host->ControlOwnCamera(channel, cameraAction);
        });
}

// ---- Painting ------------------------------------------------------------------------------

void CDlgVideo::RequestRepaint()
{
    // The queued call makes this usable from any thread: update() runs later in the window's own
    // thread, and Qt discards the call if the window is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { update(); }, Qt::QueuedConnection);
}

QImage CDlgVideo::CurrentFrame(QSize size) const
{
    std::shared_ptr<const IVideoPicture> picture;
    QImage frame;
    {
        // Under the lock only a shared pointer and an implicitly shared image are copied.
        // Converting and scaling follow outside it, so that they do not hold up other users of the
        // lock.
        XAutoMutex lock(&m_csWindow);
        picture = m_picture;
        frame = m_frame;
    }
    // A decoded picture usually comes with the image it was converted into for this window.
    if (picture && (!size.isValid() || frame.size() != size))
        return VideoPictureImage(*picture, size);
    // An invalid size asks for the image as it is, and a null image is handed back as null.
    if (!size.isValid() || frame.isNull() || frame.size() == size)
        return frame;
    return frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::shared_ptr<const IVideoPicture> CDlgVideo::CurrentPicture() const
{
    XAutoMutex lock(&m_csWindow);
    return m_picture;
}

bool CDlgVideo::HasFrame() const
{
    XAutoMutex lock(&m_csWindow);
    return !m_frame.isNull() || m_picture;
}

void CDlgVideo::PaintPlaceholder(QPainter &painter)
{
    const QRect client = rect();
    painter.fillRect(client, ColorFromRef(0xF8F8F8));
    const QImage *image = CConfigManger::Instance().LoadPNG(kPlaceholderImage);
    const QString text = GetLangString(VideoTexts::kNoVideo);
    const QFontMetrics metrics(g_fontDefault);
    int top = client.height() / 2;
    // Image and text are centred as one block: in a height of 300, an image of 100 and a line of
    // 20 start at 90, with the text at 190. A window too small for both shows the text alone.
    if (image && image->width() <= client.width() &&
        image->height() + metrics.height() < client.height()) {
        const int y = (client.height() - image->height() - metrics.height()) / 2;
        painter.drawImage(QPoint((client.width() - image->width()) / 2, y), *image);
        top = y + image->height();
    } else {
        top = (client.height() - metrics.height()) / 2;
    }
    painter.setFont(g_fontDefault);
    painter.setPen(QColor(0x99, 0x99, 0x99));
    painter.drawText(QRect(0, top, client.width(), metrics.height() + 4), Qt::AlignCenter, text);
    painter.setPen(ColorFromRef(0xE8E8E8));
    // drawRect's outline reaches one pixel beyond the given width and height, so the rectangle is
    // reduced by one to keep the right and bottom lines inside.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
}

void CDlgVideo::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QImage frame;
    std::shared_ptr<const IVideoPicture> picture;
    uint16_t source = 0;
    {
        // The members are copied and the lock released before drawing, as SetSourceId may clear
        // them from another thread.
        XAutoMutex lock(&m_csWindow);
        frame = m_frame;
        picture = m_picture;
        source = m_wSourceId;
    }
    // A hidden video shows the placeholder although its frames are still received and stored.
    if (source == 0 || (frame.isNull() && !picture) || m_bHidden) {
        PaintPlaceholder(painter);
        return;
    }
    const COLORREF back = g_SkinColors.clrPlayBack;
    const QColor fill = ColorFromRef(m_nDisplayMode == ModeFill ? 0xE8E8E8 : back);
    // An opaque picture covers its rectangle: only the margins around it are filled, the
    // bars beside a picture of another shape than the window in the play-back colour.
    if (!picture && frame.hasAlphaChannel()) {
        // An image with transparency lets the ground show through, so the whole window and the
        // output area are filled beneath it first.
        painter.fillRect(rect(), fill);
        painter.fillRect(m_outputRect, ColorFromRef(back));
    } else {
        // Only where this paint needs them (a new picture repaints its own rectangle alone).
        const QRegion needed = event->region();
        for (const QRect &margin : QRegion(rect()).subtracted(m_outputRect).intersected(needed))
            painter.fillRect(margin, fill);
        for (const QRect &bar : QRegion(m_outputRect).subtracted(m_pictureRect).intersected(needed))
            painter.fillRect(bar, ColorFromRef(back));
    }
    // A decoded picture is converted here, at the picture rectangle's size, straight into the
    // window's place on the screen where nothing is in the way; an image made at that size is
    // copied.
    if (picture && frame.size() != m_pictureRect.size()) {
        // The picture last put on the screen is already converted.
        const QImage *shown =
            m_direct ? m_direct->Latest(picture.get(), m_pictureRect.size()) : nullptr;
        if (shown)
            painter.drawImage(m_pictureRect.topLeft(), *shown);
        else
            PaintVideoPicture(painter, *picture, m_pictureRect, m_scratch);
    } else {
        // An image that came without a decoded picture may have another size; drawImage then
        // scales it to the rectangle.
        painter.drawImage(m_pictureRect, frame);
    }
    NoteShown(picture, frame);
}

// Counts the different pictures shown, not the paints: a repaint of the last one, after an overlay
// has moved for instance, returns before the counter.
void CDlgVideo::NoteShown(const std::shared_ptr<const IVideoPicture> &picture, const QImage &frame)
{
    if (picture) {
        // The same picture by its owner: a recycled picture comes back with an owner of its own.
        if (!m_lastShownPicture.owner_before(picture) && !picture.owner_before(m_lastShownPicture))
            return;
        m_lastShownPicture = picture;
        m_lastShownImage = 0;
    } else {
        // Copies of one QImage share their cache key, so the copy paintEvent took is recognised as
        // the same image.
        if (frame.cacheKey() == m_lastShownImage)
            return;
        m_lastShownPicture.reset();
        m_lastShownImage = frame.cacheKey();
    }
    ++m_nPicturesShown;
}

// ---- Mouse and menu ------------------------------------------------------------------------

void CDlgVideo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (m_nKind != 0 || !m_pHost || IsPopup())
        return;
    // The chair's (or an administrator's) enlargement goes to everybody with his layout, and
    // not while the layout follows another's; anybody else enlarges a video in his own room
    // only, which the chair's layout never hears of.
    if (m_pHost->IsSelfPrivileged() && m_pHost->IsConfOpen() && m_pHost->IsSyncedLayout())
        return;
    const uint16_t source = GetSourceId();
    // An empty window cannot be enlarged, but an enlarged one that has lost its source can still
    // be set back.
    if (source == 0 && !m_bMain)
        return;
    // The flag changes at once, while the room hears of it by a posted message and rearranges
    // later: 1 for enlarged, 0 for back.
    m_bMain = !m_bMain;
    ::PostMessage(m_pHost->RoomWindow(), WM_VIDEO_DBLCLICK, source, m_bMain ? 1 : 0);
}

std::vector<VideoMenuItem> CDlgVideo::MenuItems() const
{
    VideoMenuState state;
    const uint16_t source = GetSourceId();
    state.hasSource = source != 0;
    if (m_pHost) {
        state.confOpen = m_pHost->IsConfOpen();
        state.conferenceMode = m_pHost->ConferenceMode();
        state.ownOrPrivileged = m_pHost->IsOwnMediaId(source) || m_pHost->IsSelfPrivileged();
    }
    state.cameraPanelOpen = m_bCameraPanel;
    state.displayMode = m_nDisplayMode;
    return BuildVideoMenu(state);
}

bool CDlgVideo::CanOpenMenu() const
{
    // Only kind 0 has a menu; without a host nothing counts as reserved.
    return m_nKind == 0 && !(m_pHost && m_pHost->IsReservedForRotation(this));
}

void CDlgVideo::contextMenuEvent(QContextMenuEvent *event)
{
    OpenMenu(event->globalPos());
}

CDlgPopSwitch *CDlgVideo::ActiveMenu() const
{
    return m_pMenu.get();
}

void CDlgVideo::OpenMenu(const QPoint &globalPos)
{
    if (!CanOpenMenu())
        return;
    if (!m_pMenu) {
        // Mode 3: the chosen item comes back as WM_COMMAND.
        m_pMenu = std::make_unique<CDlgPopSwitch>(this);
        m_pMenu->setObjectName(QStringLiteral("VideoMenu"));
        m_pMenu->SetMode(3);
        m_pMenu->SetOwner(this);
        m_pMenu->Create();
        m_pMenu->hide();
        // Registered only when the menu is made, so reopening does not add another handler. The
        // low word of wParam carries the item id.
        OnMessage(WM_COMMAND, [this](const Message &m) {
            OnMenuCommand(UINT(m.wParam & 0xFFFF));
            return LRESULT(0);
        });
    }
    const std::vector<VideoMenuItem> items = MenuItems();
    // The menu object is kept but its items are rebuilt at each opening, as texts, checks and
    // enabled items depend on the present state.
    m_pMenu->RemoveAllItems();
    for (const VideoMenuItem &item : items) {
        QString text = GetLangString(item.textId);
        if (item.id == IDM_VIDEO_KEEP169)
            text += QStringLiteral("  ");
        m_pMenu->AddItem(item.id, text);
        m_pMenu->EnableItem(item.id, item.enabled);
        m_pMenu->SetItemCheck(item.id, item.checked);
    }
    m_pMenu->UpdateLayout();
    // At the pointer; up when it would pass the screen's bottom, right when it would start
    // left of the screen.
    const int h = Scaled((int(items.size()) - 1) * 38 + 45);
    const int w = Scaled(CConfigManger::Instance().GetUiValue() == 1 ? 160 : 139);
    const QScreen *screen = QGuiApplication::screenAt(globalPos);
    // A point outside the known screens is treated as lying on one of 1920 x 1080.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    QPoint at = globalPos;
    if (at.y() + h > area.bottom())
        at.ry() -= h;
    if (at.x() < 1)
        at.rx() += w;
    m_pMenu->setGeometry(at.x(), at.y(), w, h);
    // The menu shows its layer: lay the items out and draw it at the size just given (a hidden
    // window hears of its new size only when shown; the layer was never drawn, which showed
    // black, or nothing under a compositing manager).
    m_pMenu->UpdateLayout();
    m_pMenu->Redraw(TRUE);
    // Shown active, as every pop-up panel: it hides once it loses activation, when the user
    // clicks elsewhere (shown without it, it stayed until one of its items was chosen).
    m_pMenu->ShowPanel(SW_SHOW);
}

// ---- Pointer: moving a pop-up, dragging a video, long press --------------------------------

void CDlgVideo::mousePressEvent(QMouseEvent *event)
{
    // Comes before the button is handled, because the move and drag cases below return early and
    // the start of a long press would be lost.
    if (IsFromTouch(event))
        m_longPress.Down(event->timestamp());
    if (event->button() == Qt::LeftButton) {
        VideoPressState state;
        state.popup = IsPopup();
        state.client = size();
        state.point = event->position().toPoint();
        state.hasSource = GetSourceId() != 0;
        state.conferenceMode = m_pHost ? m_pHost->ConferenceMode() : 0;
        switch (DecideVideoPress(state)) {
        case VideoPressAction::MoveWindow:
            BeginWindowMove(event->globalPosition().toPoint());
            event->accept();
            return;
        case VideoPressAction::DragVideo:
            BeginVideoDrag(state.point);
            event->accept();
            return;
        case VideoPressAction::None:
            break;
        }
    }
    QWidget::mousePressEvent(event);
}

void CDlgVideo::mouseMoveEvent(QMouseEvent *event)
{
    // Used only where the system did not take over the move. The button is tested as well, so a
    // lost release does not leave the window following the pointer.
    if (m_bMoving && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_moveOffset);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CDlgVideo::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_bMoving = false;
        // The end point is mapped to the parent, the same coordinates as the start point.
        if (m_bDragging)
            EndVideoDrag(mapToParent(event->position().toPoint()), true);
    }
    // Comes after the drag has ended, so the menu does not open with the drag still active.
    if (IsFromTouch(event) && m_longPress.Up(event->timestamp()))
        OpenMenu(event->globalPosition().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void CDlgVideo::hideEvent(QHideEvent *event)
{
    // A hidden window may not receive the release, so a move, a long press or a drag in progress
    // is ended here.
    m_bMoving = false;
    m_longPress.Cancel();
    if (m_bDragging)
        EndVideoDrag(m_dragStart, false);
    QWidget::hideEvent(event);
}

void CDlgVideo::BeginWindowMove(const QPoint &globalPos)
{
    // The window manager moves the window where it can; elsewhere the window follows the
    // pointer itself.
    if (QWindow *handle = windowHandle(); handle && handle->startSystemMove())
        return;
    m_bMoving = true;
    // The offset is the grip inside the window: pressed at 500, 400 with the window at 480, 350 it
    // is 20, 50, and a pointer at 600, 450 then puts the window at 580, 400.
    m_moveOffset = globalPos - pos();
}

void CDlgVideo::BeginVideoDrag(const QPoint &point)
{
    m_bDragging = true;
    // Kept in the parent's coordinates, where positions in different windows of the layout can be
    // compared.
    m_dragStart = mapToParent(point);
    QGuiApplication::setOverrideCursor(Qt::DragMoveCursor);
    if (m_pHost)
        m_pHost->BeginDragMove(m_dragStart);
}

// Qt stacks override cursors, so each BeginVideoDrag needs exactly one call here. The callers test
// m_bDragging first, and it is cleared before the host is told.
void CDlgVideo::EndVideoDrag(const QPoint &point, bool dropped)
{
    m_bDragging = false;
    QGuiApplication::restoreOverrideCursor();
    if (m_pHost)
        m_pHost->EndDragMove(m_dragStart, point, dropped);
}

void CDlgVideo::OnMenuCommand(UINT id)
{
    // Read before a command can close the video, so that the message to the room below still names
    // the source that was shown.
    const uint16_t source = GetSourceId();
    switch (id) {
    case IDM_VIDEO_CLOSE:
        // A window in rotation is taken out of it by StopVideo; any other leaves the closing to
        // the host.
        if (!m_bRotation) {
            if (m_pHost && source != 0)
                m_pHost->CloseVideo(source);
        } else {
            StopVideo(true);
        }
        // Closing an enlarged video also ends its enlargement, with the same message as a second
        // double click.
        if (m_bMain) {
            m_bMain = false;
            if (m_pHost)
                ::PostMessage(m_pHost->RoomWindow(), WM_VIDEO_DBLCLICK, source, 0);
        }
        break;
    case IDM_VIDEO_DEVICE:
        if (m_pHost && source != 0)
            m_pHost->ShowDeviceSettings(source);
        break;
    case IDM_VIDEO_CAPTION:
        // The caption can be switched only while there is a name to show and a renderer.
        if (!GetUserName().isEmpty() && GetRenderer() != 0) {
            m_bCaptionVisible = !m_bCaptionVisible;
            ShowCaptionIfAllowed();
        }
        break;
    case IDM_VIDEO_CAMERA:
        if (m_bCameraPanel)
            CloseCameraPanel();
        else
            OpenCameraPanel();
        break;
    case IDM_VIDEO_ROTATION:
        // The present video is closed before the place joins the rotation. Choosing the item again
        // leaves the rotation through StopVideo.
        if (!m_bRotation) {
            if (m_pHost && source != 0)
                m_pHost->CloseVideo(source);
            if (m_pHost)
                m_pHost->JoinRotation(this, m_nPlaceIndex);
            MarkForRotation(true);
        } else {
            StopVideo(true);
        }
        break;
    case IDM_VIDEO_SNAPSHOT:
        TakeSnapshot();
        break;
    case IDM_VIDEO_FILL:
    case IDM_VIDEO_KEEP43:
    case IDM_VIDEO_KEEP169:
        m_nDisplayMode = id == IDM_VIDEO_FILL     ? ModeFill
                         : id == IDM_VIDEO_KEEP43 ? ModeKeep43
                                                  : ModeKeep169;
        UpdateOutputRect();
        // UpdateOutputRect repaints only when a rectangle moved, but the margin colour depends on
        // the mode too, so the window is repainted in any case.
        update();
        break;
    default:
        break;
    }
}

void CDlgVideo::StopVideo(bool unreserve)
{
    // Cleared first, so that a stop message handled from now on does not put a waiting stream into
    // this window.
    m_bRotation = false;
    if (m_pRotationMarker)
        m_pRotationMarker->hide();
    if (m_pHost) {
        m_pHost->ClearShownId(m_nPlaceIndex);
        if (unreserve)
            m_pHost->LeaveRotation(this);
    }
    // A stream that was waiting but not yet shown is stopped too and given back to the rotation;
    // the source on the screen is dealt with below.
    SetStreamId(0, true);
    const uint16_t source = GetSourceId();
    ST_SYNCWNDLAYOUT *record = m_pHost ? m_pHost->CurrentRecord() : nullptr;
    if (source != 0) {
        if (m_pHost) {
            m_pHost->StopMedia(source);
            // During automatic cycling the source is not given back here.
            if (!m_pHost->IsAutoCycle())
                m_pHost->ReturnToRotation(source);
        }
        if (m_pManager)
            m_pManager->DelVideo(source, record);
    } else if (m_pManager) {
        // With no source there is no video to delete, so the manager is given the place's index
        // instead.
        m_pManager->MoveVideoToIndex(m_nPlaceIndex, record);
    }
}

// ---- Snapshot ------------------------------------------------------------------------------

bool CDlgVideo::TakeSnapshot(QString *savedPath)
{
    const QString folder = g_AppInfo.strPhotoPath;
    // An unset folder ends quietly with a log entry; a folder that cannot be made is also reported
    // to the user.
    if (folder.isEmpty()) {
        QV_LOG_INFO("g_AppInfo.strPhotoPath 为空");
        return false;
    }
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        QV_LOG_WARN("snapshot folder cannot be created: %s", folder.toUtf8().constData());
        if (m_pHost)
            m_pHost->ShowMessage(
                GetLangString(VideoTexts::kSnapshotFolder).replace(QStringLiteral("%s"), folder));
        return false;
    }
    const QImage frame = CurrentFrame();
    // A stored frame is not enough: the arrival flag has to be set as well.
    if (!m_bVideoArrived || frame.isNull())
        return false;
    const uint16_t source = GetSourceId();
    const QString name = m_pHost ? m_pHost->DisplayName(source & 0xFFF8) : QString();
    const QString path = VideoSnapshot::ChooseFileName(
        folder, name, uint8_t(source & 7), QDateTime::currentDateTime(),
        [](const QString &candidate) { return QFileInfo::exists(candidate); });
    // An empty path counts as a failure, and saving is then not tried.
    const bool saved = !path.isEmpty() && frame.save(path, "BMP");
    if (!saved) {
        QV_LOG_WARN("snapshot not saved: %s", path.toUtf8().constData());
        if (m_pHost)
            m_pHost->ShowMessage(
                GetLangString(VideoTexts::kSnapshotFailed).replace(QStringLiteral("%s"), path));
        return false;
    }
    // The caller's string is written only on success, and null is allowed for a caller that does
    // not need the path.
    if (savedPath)
        *savedPath = path;
    if (m_pHost)
        m_pHost->ShowMessage(
            GetLangString(VideoTexts::kSnapshotSaved).replace(QStringLiteral("%s"), path));
    return true;
}
