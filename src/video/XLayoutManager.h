#pragma once

#include "video/DlgMediaPlay.h"
#include "video/DlgVideo.h"
#include "video/LayoutContentWnd.h"
#include "video/LayoutGeometry.h"
#include "video/SyncWndLayout.h"

#include "foundation/XCriticalSection.h"
#include "platform/WinTypes.h"

#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class ILayoutHost;
class IMediaPlayHost;
class IScreenPlayHost;
class CDlgScreenPlay;
class QWidget;

// The windows of the conference room's video area: 37 video windows and the document,
// media-play and screen-view windows. It decides which media source is shown in which video
// window, keeps the window entries of the layout record, swaps windows, shows one window full
// screen and places every window for the current layout (LayoutGeometry, then one apply step).
// Positions are in the coordinates of the parent (the room window).
//
// Every operation runs on the UI thread, except the list of handles in use (any thread).
//
// Lock order, everywhere in the video area: the controller's frame lock (XLayoutSync), then
// this manager's handle lock, then a window's stream lock, then that window's window lock.
// No code takes a lock of this list while it holds a later one: the handle lock is held only
// around the list itself, and a window calls the controller (which may take the frame lock)
// only with none of its own locks held. The rotation thread and the UI thread both follow it.
class XLayoutManager
{
public:
    static constexpr int kVideoWindows = LayoutGeometry::kVideoWindows;

    explicit XLayoutManager(ILayoutHost *host = nullptr);
    ~XLayoutManager();
    XLayoutManager(const XLayoutManager &) = delete;
    XLayoutManager &operator=(const XLayoutManager &) = delete;

    void SetHost(ILayoutHost *host) { m_pHost = host; }
    ILayoutHost *GetHost() const { return m_pHost; }

    // ---- Window life
    // Makes the document window of the next Create (none: a plain content window).
    void SetDocWindowFactory(std::function<CLayoutContentWnd *(QWidget *parent)> factory)
    {
        m_docFactory = std::move(factory);
    }
    void Create(QWidget *parent);
    void Destroy();
    void UpdateTexts();

    // ---- Modes and placement
    void SetWinMode(uint8_t pictureMode, uint8_t splitMode, uint8_t mainDisplayMode,
                    uint8_t contentKind);
    void SetRect(int index, int left, int top, int right, int bottom);
    void Relayout(bool sendSync);
    bool IsMultiScreenMode() const;
    void RelayoutIfSubLayoutChanged();
    int GetWinCount() const;
    void ShowAllVideos(bool show);
    void ResetAllChildren();
    void SetAllCaptionFlag(bool value);
    void SetAllCaptionOption(COLORREF value);

    uint8_t GetPictureMode() const { return m_bPictureMode; }
    uint8_t GetSplitMode() const { return m_bSplitMode; }
    uint8_t GetMainDisplayMode() const { return m_bMainDisplayMode; }
    uint8_t GetContentKind() const { return m_bContentKind; }
    int GetNominalCapacity() const { return m_nCapacity; }
    int GetPlacedCount() const { return m_nPlacedCount; }
    int GetAutoSubLayout() const { return m_nAutoSubLayout; }
    int GetRotationWindowCount() const { return m_nRotationCount; }
    bool IsFullScreen() const { return m_bFullScreen; }
    const LayoutRect &GetTargetRect(int index) const { return m_rects[size_t(index)]; }
    const LayoutRect &GetArea(int index) const { return m_areas[size_t(index)]; }
    // How often the apply step moved a window (for tests and measurements).
    int GetMoveCount() const { return m_nMoves; }

    // ---- Assignment
    // The window that shows the video from now on, or null. With null, keptShows (when given)
    // says whether a window kept for the rotation shows it, so that a caller needs no second
    // search of the windows (a crowd's newcomers mostly get none).
    HWND AddVideo(uint16_t mediaId, uint32_t renderTag, ST_SYNCWNDLAYOUT *record,
                  const ST_SYNCWNDLAYOUT &oldRecord, bool *keptShows = nullptr);
    bool DelVideo(uint16_t mediaId, ST_SYNCWNDLAYOUT *record);
    void SetVideoTitle(uint16_t mediaId, const QString &name, uintptr_t renderHandle);
    CDlgVideo *FindVideoByMediaId(uint16_t mediaId) const;
    // The window that shows the id on screen: one of the current layout's windows (a window
    // beyond the layout's count keeps its source but is not seen); null when none.
    CDlgVideo *FindShownVideoByMediaId(uint16_t mediaId) const;
    int IndexOfMediaId(int start, uint16_t mediaId) const;
    int IndexOfMediaIdOutsideRotation(uint16_t mediaId) const;
    CDlgVideo *GetVideoWnd(int n) const;
    uint16_t GetMediaIdAt(int n) const;
    int IndexOfWindow(const CDlgVideo *window) const;
    int LastUsedIndex() const;
    int LastActiveIndex() const;
    int FirstEmptyIndex() const;
    void CloseAllVideos();
    void SwitchAllSources(bool off);

    // ---- Swaps
    bool ExchangeDlgVideoEx(CDlgVideo *a, CDlgVideo *b, ST_SYNCWNDLAYOUT *record);
    // Both indices in 0..36 and different, else nothing (false).
    bool SwapVideoWnd(int i, int j, ST_SYNCWNDLAYOUT *record);
    // Drag and drop between two points of the parent; a swap asks the controller to send the
    // layout.
    bool SwapVideoByPoint(int x1, int y1, int x2, int y2, ST_SYNCWNDLAYOUT *record);
    CDlgVideo *HitTest(int x, int y) const;
    void SwapVideoByMediaId(uint16_t mediaId, ST_SYNCWNDLAYOUT *record);
    int MoveVideoToIndex(int index, ST_SYNCWNDLAYOUT *record);
    void CompactVideos();
    void CompactIfNeeded();

    // ---- Full screen
    void SetFullScreen(uint16_t mediaId, bool on, int index);
    CDlgVideo *GetMainDisplayWnd() const { return m_pMainDisplay; }
    uint16_t GetMainDisplayId() const { return m_wMainDisplayId; }
    bool IsRotationRunning() const;
    void SetRotationRunning(bool running) { m_bRotationRunning = running; }
    // Reserves windows for the video rotation ([appinfo] cyclecount of them) and starts it;
    // false, with a message, when nothing can rotate. StopRotation frees them again.
    bool StartRotation();
    void StopRotation();
    void SetTransparency(QWidget *window, int alpha);

    // ---- Windows besides the video windows
    CLayoutContentWnd *GetDocDlg() const { return m_pDoc; }
    // The media-play window, hidden until a file plays, is made on its first use (or by the
    // room once its first frame is drawn): null only outside Create .. Destroy.
    CDlgMediaPlay *GetMediaPlayDlg();
    // True from Create to Destroy, whether the media-play window is made yet or not.
    bool HasMediaPlayDlg() const { return m_pMediaPlay || m_bMediaPlayDue; }
    // The controller the media-play window broadcasts through; kept for the window's life.
    void SetMediaPlayHost(IMediaPlayHost *host);
    void SetScreenPlayHost(IScreenPlayHost *host);
    // The screen-view window as the remote-screen viewer.
    CDlgScreenPlay *GetScreenPlay() const;
    CLayoutContentWnd *GetScreenPlayDlg() const { return m_pScreenPlay; }

    // ---- Handles in use (any thread)
    bool IsHandleInUse(HWND hwnd) const;
    void AddHandle(HWND hwnd);
    void RemoveHandle(HWND hwnd);

private:
    bool IsReserved(const CDlgVideo *window) const;
    bool IsActive(const CDlgVideo *window) const;
    bool IsAutoCycle() const;
    bool IsSyncedLayout() const;
    void Assign(int index, uint16_t mediaId, uint32_t tag, ST_SYNCWNDLAYOUT *record);
    void PlaceWindows();
    void Apply();
    void ExchangeIndices(int i, int j, ST_SYNCWNDLAYOUT *record);
    ST_SYNCWNDLAYOUT *CurrentRecord() const;
    std::array<CLayoutContentWnd *, 3> ContentWindows() const;

    ILayoutHost *m_pHost;
    QWidget *m_pParent = nullptr;
    int m_nCapacity = 0;
    int m_nPlacedCount = 0;
    bool m_bFullScreen = false;
    int m_nRotationCount = 0;
    int m_nAutoSubLayout = 0;
    std::array<QPointer<CDlgVideo>, kVideoWindows> m_videos{};
    std::array<LayoutRect, LayoutGeometry::kRectCount> m_rects{};
    std::array<LayoutRect, 3> m_areas{};
    QPointer<CLayoutContentWnd> m_pDoc;
    std::function<CLayoutContentWnd *(QWidget *)> m_docFactory;
    QPointer<CDlgMediaPlay> m_pMediaPlay;
    bool m_bMediaPlayDue = false;   // created, its media-play window not made yet
    IMediaPlayHost *m_pMediaPlayHost = nullptr;
    IScreenPlayHost *m_pScreenPlayHost = nullptr;
    QPointer<CLayoutContentWnd> m_pScreenPlay;
    QPointer<CDlgVideo> m_pMainDisplay;
    uint16_t m_wMainDisplayId = 0;
    bool m_bRotationRunning = false;
    std::vector<HWND> m_handles;
    mutable XCriticalSection m_csHandles;
    uint16_t m_wLastPipId = 0;
    uint8_t m_bPictureMode = LayoutGeometry::PictureSplit;
    uint8_t m_bSplitMode = LayoutGeometry::Auto17;
    uint8_t m_bMainDisplayMode = 2;
    uint8_t m_bContentKind = 0;
    int m_nMoves = 0;
};
