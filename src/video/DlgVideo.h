#pragma once

#include "video/LongPressTracker.h"
#include "video/VideoMenu.h"

#include "foundation/XCriticalSection.h"
#include "interfaces/IMediaWindowHost.h"
#include "platform/WndCore.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CDlgCameraCtrl;
class CDlgSpeek;
class CDlgUserName;
class CVideoDirectOutput;
class CDlgVideoStatus;
class ILayoutHost;
class XLayoutManager;
class CDlgPopSwitch;

// One video window of the layout manager. It shows one media source: the media library posts
// the source's pictures to the window's handle (WM_VIDEO_FRAME with a VideoFrame) and the
// window paints the newest one into its output rectangle; until a picture of its source has
// arrived it shows its placeholder. Over the picture lie the caption strip, the rotation marker
// or status badge and the speaking indicator; at its bottom the camera panel when it is open.
//
// Pointer: a pop-up window is moved by its client area; a press on a docked window with a
// source in a conference of mode 2 drags its video, and the drop goes to the controller
// (ILayoutHost::BeginDragMove / EndDragMove); a touch held for a second opens the menu.
//
// Locks: the window lock guards the source id, renderer, name, caption fields and the picture;
// the stream lock guards the stream id. Where both are held the stream lock is taken first,
// and neither is held while the window asks the controller to stop or switch a source (see
// XLayoutManager.h for the order of all locks).
class CDlgVideo : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 137;
    static constexpr UINT_PTR kOverlayTimer = 2010;
    static constexpr int kPopupMinWidth = 124;
    static constexpr int kPopupMinHeight = 93;
    enum DisplayMode { ModeFill = 1, ModeKeep43 = 2, ModeKeep169 = 3 };

    CDlgVideo(ILayoutHost *host, XLayoutManager *manager, QWidget *parent);
    ~CDlgVideo() override;

    // 1: a window with a status badge; anything else an ordinary window (rotation marker).
    void SetKind(int kind) { m_nKind = kind == 1 ? 1 : 0; }
    int GetKind() const { return m_nKind; }

    void SetSourceId(uint16_t id);
    // Read for every window in the layout's searches: kept inline.
    uint16_t GetSourceId() const { return m_wSourceId.load(); }
    void SetStreamId(uint16_t id, bool stop);
    uint16_t GetStreamId() const;
    // The caption handle the media object gave for the source; 0 clears.
    void SetRenderer(uintptr_t renderer);
    uintptr_t GetRenderer() const;
    void SetUserName(const QString &name);
    QString GetUserName() const;
    void SetCaptionFlag(bool flag);
    void SetCaptionText(COLORREF value);
    void SetHidden(bool hidden);
    bool GetHidden() const { return m_bHidden; }
    void SetRenderTag(uint32_t tag) { m_nRenderTag = tag; }
    uint32_t GetRenderTag() const { return m_nRenderTag; }
    void SetPlaceIndex(int index) { m_nPlaceIndex = index; }
    int GetPlaceIndex() const { return m_nPlaceIndex; }
    void SetMainFlag(bool on) { m_bMain = on; }
    bool GetMainFlag() const { return m_bMain; }
    void SetOptionValue(int value) { m_nOptionValue = value; }
    int GetOptionValue() const { return m_nOptionValue; }
    void SetHoldFlag(bool hold) { m_bHold = hold; }
    bool GetHoldFlag() const { return m_bHold; }
    bool GetRotationFlag() const { return m_bRotation; }
    bool GetVideoArrived() const { return m_bVideoArrived; }
    bool IsUsable() const { return m_bUsable; }
    bool IsSourceInConference() const;
    bool IsPopup() const;
    void SetPopup(bool on);
    int GetDisplayMode() const { return m_nDisplayMode; }
    bool IsCameraPanelOpen() const { return m_bCameraPanel; }
    // The pan/tilt/zoom panel of the source's camera, bound to the source id; its buttons
    // steer the camera through RouteCameraRequest (own camera or a request to its owner).
    void OpenCameraPanel();
    void CloseCameraPanel();
    CDlgCameraCtrl *CameraPanel() const;

    // Places the caption strip and the overlays and recomputes the output rectangle.
    void RelayoutChildren();
    // Reserves (on) or frees the window for rotation and shows or hides the marker.
    void MarkForRotation(bool on);
    // Ends everything the window shows; unreserve also leaves the rotation engine.
    void StopVideo(bool unreserve);
    // What the overlay timer does: creates the speaking indicator and the marker or badge.
    void CreateOverlays();
    // Repaints an empty window and redraws the rotation marker (language switch).
    void UpdateTexts();

    // The output rectangle inside a client area of `client`.
    static QRect ComputeOutputRect(const QSize &client, bool mainFlag, int kind, bool cameraPanel,
                                   int displayMode);
    QRect GetOutputRect() const { return m_outputRect; }
    // Where the picture is drawn inside the output rectangle: the whole of it in the keep-4:3
    // and keep-16:9 modes, and in fill mode the largest rectangle of the picture's own shape,
    // centred, so that a window of another shape does not stretch the video.
    static QRect FitPicture(const QRect &output, const QSize &picture);
    QRect GetPictureRect() const { return m_pictureRect; }
    // Where the camera panel lies: the bottom ninth of the area the picture fills.
    static QRect ComputeCameraPanelRect(const QSize &client, bool mainFlag, int kind);

    // The menu, as it would open now, and its commands.
    std::vector<VideoMenuItem> MenuItems() const;
    void OnMenuCommand(UINT id);
    // Opens the menu at a screen position (right button or long press) when the window has one.
    void OpenMenu(const QPoint &globalPos);
    // The menu panel (made at the first opening).
    CDlgPopSwitch *ActiveMenu() const;
    bool IsDraggingVideo() const { return m_bDragging; }
    // Saves the current picture as a snapshot; false (and a message) when it fails.
    bool TakeSnapshot(QString *savedPath = nullptr);

    // The picture shown, at `size` when one is given (the image painted when it has that
    // size, else a decoded picture converted at it), else at its own size.
    QImage CurrentFrame(QSize size = QSize()) const;
    // The decoded picture shown (null for an image).
    std::shared_ptr<const IVideoPicture> CurrentPicture() const;
    bool HasFrame() const;
    int FrameCount() const { return m_nFrames; }
    // The distinct pictures the window has shown, painted or put on the screen past the
    // backing store.
    std::int64_t PicturesShown() const { return m_nPicturesShown; }

    CDlgUserName *CaptionStrip() const { return m_pUserName; }
    CDlgSpeek *SpeakIndicator() const { return m_pSpeek; }
    CDlgVideoStatus *StatusBadge() const { return m_pStatus; }
    CDlgVideoStatus *RotationMarker() const { return m_pRotationMarker; }

protected:
    void OnTimer(UINT_PTR id) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    LRESULT OnVideoArrived(WPARAM wParam, LPARAM lParam);
    LRESULT OnVideoStopped(WPARAM wParam, LPARAM lParam);
    LRESULT OnChannelRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnSourceChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnVideoFrame(const Message &message);
    // The picture put on the screen last is not to be drawn again (another comes the old way).
    void ForgetDirectPicture();
    // Counts a picture shown unless it is the one shown last.
    void NoteShown(const std::shared_ptr<const IVideoPicture> &picture, const QImage &frame);

    bool CaptionConditions() const;
    void ShowCaptionIfAllowed();
    void UpdateOutputRect();
    void PlaceSpeakIndicator();
    void RequestRepaint();
    void PaintPlaceholder(class QPainter &painter);
    bool CanOpenMenu() const;
    void SendCameraRequest(uint16_t mediaId, int action);
    void StopCameraAction();
    void BeginWindowMove(const QPoint &globalPos);
    void BeginVideoDrag(const QPoint &point);
    void EndVideoDrag(const QPoint &point, bool dropped);

    ILayoutHost *m_pHost;
    XLayoutManager *m_pManager;
    int m_nKind = 0;
    // Changed under m_csWindow; read without it (the layout asks every window, often).
    std::atomic<uint16_t> m_wSourceId{0};
    uintptr_t m_renderer = 0;
    QString m_strUserName = QStringLiteral("Test");
    int m_nCaptionX = 6;
    int m_nCaptionY = 4;
    bool m_bCaptionVisible = true;
    COLORREF m_clrCaption = 0;
    bool m_bMain = false;
    bool m_bVideoArrived = false;
    int m_nPlaceIndex = 0;
    mutable XCriticalSection m_csWindow;
    uint32_t m_nRenderTag = 0;
    bool m_bUsable = false;
    bool m_bHold = false;
    uint16_t m_wStreamId = 0;
    bool m_bRotation = false;
    mutable XCriticalSection m_csStream;
    int m_nDisplayMode = ModeFill;
    int m_nOptionValue = 0;
    bool m_bCameraPanel = false;
    bool m_bHidden = false;
    QRect m_outputRect;
    QRect m_pictureRect;
    QSize m_pictureShape{16, 9}; // the shape of the source's pictures, until one arrives
    QImage m_frame;
    std::shared_ptr<const IVideoPicture> m_picture;     // a decoded picture m_frame shows
    QImage m_scratch;                                   // where it is converted when it must be
    std::unique_ptr<CVideoDirectOutput> m_direct;       // on X: pictures past the backing store
    std::weak_ptr<const IVideoPicture> m_lastShownPicture;
    qint64 m_lastShownImage = 0;                        // its cache key
    std::int64_t m_nPicturesShown = 0;
    int m_nFrames = 0;
    CDlgSpeek *m_pSpeek = nullptr;
    CDlgVideoStatus *m_pStatus = nullptr;
    CDlgVideoStatus *m_pRotationMarker = nullptr;
    CDlgUserName *m_pUserName = nullptr;
    QPointer<CDlgCameraCtrl> m_pCameraPanel;
    std::unique_ptr<CDlgPopSwitch> m_pMenu;
    LongPressTracker m_longPress;
    bool m_bMoving = false;
    QPoint m_moveOffset;
    bool m_bDragging = false;
    QPoint m_dragStart;
};
