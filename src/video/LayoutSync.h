#pragma once

#include "video/SyncWndLayout.h"

#include "foundation/XCriticalSection.h"
#include "platform/WinTypes.h"

#include <QString>

#include <cstdint>
#include <set>

class CDlgVideo;
class XLayoutManager;

// Sends a command to the other clients of the conference (the conference manager).
class ISyncCommandSender
{
public:
    virtual ~ISyncCommandSender() = default;
    // Only the chair sends layouts.
    virtual bool IsChair() const = 0;
    // toUser 0 reaches everybody; true when the command went out.
    virtual bool SendConfCommand(uint16_t toUser, uint16_t code, const void *data,
                                 uint16_t length) = 0;
};

// The media objects of the sources (the media manager): render a source into a window, stop
// it, its caption handle and a user's audio.
class IMediaBinding
{
public:
    virtual ~IMediaBinding() = default;
    // Whether a media object exists for the id.
    virtual bool HasSource(uint16_t mediaId) const = 0;
    // Renders the id into the window; the window is told with `notifyMessage`
    // (WM_VIDEO_ARRIVED for a new window, WM_VIDEO_STOPPED when it switches participants).
    virtual void Render(uint16_t mediaId, uint32_t streamValue, HWND window,
                        UINT notifyMessage) = 0;
    virtual void Stop(uint16_t mediaId) = 0;
    // 0 when the source has no caption handle.
    virtual uintptr_t CaptionHandle(uint16_t mediaId) = 0;
    virtual void StartAudio(uint16_t userId, uint32_t streamValue) = 0;
};

// The rest of the room as the layout synchronisation needs it.
class ISyncRoom
{
public:
    virtual ~ISyncRoom() = default;
    virtual uint16_t OwnUserId() const = 0;
    // The participant who presents; 0 when nobody does.
    virtual uint16_t PresenterId() const = 0;
    // Who sent the layout this client follows (the chair); 0 when none came.
    virtual uint16_t LayoutSenderId() const = 0;
    // The chair changed his layout while another participant presents: it stays in his own
    // room, and he is told so.
    virtual void TellLayoutStaysOwn(uint16_t presenterId) = 0;
    virtual QString FormatUserName(uint16_t mediaId) const = 0;
    // Re-lays the room for a record's layout (local numbering); a room that only has its video
    // area calls XLayoutSync::ApplyVideoAreaLayout.
    virtual void ApplyRoomLayout(XLayoutManager &layout, const ST_SYNCWNDLAYOUT &record) = 0;
    virtual void FullVideo(uint16_t mediaId, bool on) = 0;
    virtual void SetControlBarFullScreen(uint8_t productType) = 0;
    virtual bool IsMonitorMode() const = 0;
    virtual int ViewState() const = 0;
    virtual bool IsRemoteControl() const = 0;
    virtual int MediaPlayState() const = 0;
    virtual uint16_t RoomValue2() const = 0;
    virtual bool IsAutoRotation() const = 0;
    // Rotation bookkeeping and the ordered list of shown ids.
    virtual void RotationSlot(uint16_t mediaId) = 0;       // automatic rotation
    virtual void RemoveFromRotation(uint16_t mediaId) = 0; // rotation thread's candidates
    virtual void ReturnToRotation(uint16_t mediaId) = 0;
    virtual void MarkShown(uint16_t mediaId, bool shown) = 0;
    // Frees an id from the preview windows of the user list and the device panel.
    virtual void CloseUserVideo(uint16_t mediaId) = 0;
    // Starting or stopping an id later, through the conference manager.
    virtual void DeferMedia(uint16_t mediaId, bool start) = 0;
    // Whether the broadcast's audio is to be started for this user.
    virtual bool WantsBroadcastAudio(uint16_t userId) const = 0;
};

// Which window shows which participant, and the layout record that keeps every client in step
// with the chair: the chair's client sends its record (0x102) when its layout changed, every
// other client applies what it receives. A presenter may hold the chair's role too; while
// somebody presents, only his client sends, so that two senders never apply each other's
// crossing records and end apart. A chair who lays his room out otherwise meanwhile keeps that
// layout to himself and is told so, once per presentation.
//
// Runs on the UI thread; the frame lock is held around the window choice and the render calls
// because the media library calls into the windows from its threads. It is the first lock in
// the order written in XLayoutManager.h.
class XLayoutSync
{
public:
    XLayoutSync(XLayoutManager &layout, ISyncCommandSender &sender, IMediaBinding &media,
                ISyncRoom &room);

    // ---- Records
    static ST_SYNCWNDLAYOUT EmptyRecord();
    // The first record of a room from the conference's layout kind and layout flag.
    static ST_SYNCWNDLAYOUT RecordFromConference(uint8_t layoutKind, uint8_t layoutFlag);
    static void LayoutRecordToWire(const ST_SYNCWNDLAYOUT *in, ST_SYNCWNDLAYOUT *out);
    static void LayoutRecordFromWire(const ST_SYNCWNDLAYOUT *in, ST_SYNCWNDLAYOUT *out);
    // Sets the video area's layout from a record of the video layout kind and places the
    // windows; records of the data-display kinds leave it alone.
    static void ApplyVideoAreaLayout(XLayoutManager &layout, const ST_SYNCWNDLAYOUT &record);

    // Clears every record (the start of the room's work).
    void StartWork();
    ST_SYNCWNDLAYOUT &Current() { return m_current; }
    const ST_SYNCWNDLAYOUT &Received() const { return m_received; }
    const ST_SYNCWNDLAYOUT &LastSent() const { return m_lastSent; }
    bool IsPending() const { return m_bPending; }
    bool IsSendAllowed() const { return m_bSendAllowed; }
    void SetSendAllowed(bool allowed) { m_bSendAllowed = allowed; }
    // The last synchronised copy (wire numbering); MarkPending has ApplyPendingSync apply it.
    const ST_SYNCWNDLAYOUT &Synced() const { return m_synced; }
    void MarkPending() { m_bPending = true; }
    // The current layout, in wire numbering, becomes the synchronised copy and nothing is
    // pending (the room's work is suspended).
    void KeepCurrentAsSynced();
    XCriticalSection &FrameLock() { return m_csFrame; }

    void SetStreamValue(uint32_t value) { m_nStreamValue = value; }
    void SetNoRender(bool noRender) { m_bNoRender = noRender; }

    // ---- Showing sources
    void UpdateVideoWnd(uint16_t mediaId);
    // Shows a participant's source; true when a layout window shows it now (a channel 7 source:
    // when the media-play window took it).
    bool ShowUserVideo(uint16_t mediaId, uint32_t streamValue);
    void OpenVideoInWnd(CDlgVideo *window, uint16_t mediaId, uint16_t *previousId);
    void CloseVideoWndByMediaId(uint16_t mediaId);
    // A participant who left: his channels 0..6 as CloseVideoWndByMediaId closes each, none of
    // them handed back to the rotation.
    void CloseUserVideos(uint16_t userId);

    // ---- Synchronisation
    // Sends the current layout when this client is the chair, `send` is set, sending is
    // allowed and the layout changed since the last one sent; true when it went out.
    bool SendSyncWndLayout(bool send);
    // Someone came into the conference: a layout sent before he came never reached him.
    void NewcomerEntered() { m_bNewcomerWaiting = true; }
    // Sends the layout last sent once more when a newcomer has had none since he came in (at
    // most once for a crowd); true when it went out. Rooms that show it already keep it as is.
    bool SendToNewcomers();
    // A received 0x102; records of another length than 100 bytes are ignored.
    bool OnNetSyncLayout(const void *data, size_t length, bool applyNow);
    void ApplySyncedIds(bool applyNow);
    // Keeps a received record until the stream server is connected.
    bool HoldPendingSync(const void *data, size_t length);
    // Applies the pending copy when forced, when the room's second value is set, or when it
    // is a received record held until the stream server was connected.
    void ApplyPendingSync(bool force);
    uint16_t GetBroadcastUserId() const { return m_wBroadcastUser; }
    void SetBroadcastUserId(uint16_t userId) { m_wBroadcastUser = userId; }

private:
    // The window part of CloseVideoWndByMediaId without the relayout; true when a window
    // showed the id.
    bool CloseVideo(uint16_t mediaId);
    // Empties the window of that index.
    void ClearWindow(int index, CDlgVideo &window);
    // Stops the source of the id, no longer shown.
    void StopSource(uint16_t mediaId);
    bool IsOwnBroadcast(uint16_t mediaId) const;
    // A received record as this client's seat sees it: a sender's layout that keeps his own
    // cameras out shows this client the sender's camera where it shows this client's own. The
    // sender so seated; 0 when the record stays as it came.
    uint16_t SeatReceivedIds(ST_SYNCWNDLAYOUT &record) const;
    // The channels of one user in the record's windows and full-size entry become another's.
    static void ReplaceUser(ST_SYNCWNDLAYOUT &record, uint16_t from, uint16_t to);
    // Whether a window shows the video afterwards.
    bool ShowInWindow(uint16_t mediaId, uint32_t streamValue, bool sendAfterChoice);
    void FillVideoIds(ST_SYNCWNDLAYOUT &record) const;
    // While another presents: tells the chair once when his layout left the presenter's.
    void KeepForPresenter(uint16_t presenterId);

    XLayoutManager &m_layout;
    ISyncCommandSender &m_sender;
    IMediaBinding &m_media;
    ISyncRoom &m_room;
    XCriticalSection m_csFrame;
    ST_SYNCWNDLAYOUT m_current;
    ST_SYNCWNDLAYOUT m_received;
    ST_SYNCWNDLAYOUT m_sending;
    ST_SYNCWNDLAYOUT m_lastSent;
    ST_SYNCWNDLAYOUT m_synced;
    bool m_bPending = false;
    // The pending copy is a chair's record that came before the stream server was connected.
    bool m_bPendingReceived = false;
    bool m_bSendAllowed = true;
    uint32_t m_nStreamValue = 0;
    bool m_bNoRender = false;
    uint16_t m_wBroadcastUser = 0;
    // The presenter whose presentation the chair was told about (0: none).
    uint16_t m_toldPresenter = 0;
    // Someone came in since the layout was last sent.
    bool m_bNewcomerWaiting = false;
    // Sources this client asked the conference manager to start because a received layout
    // shows them. Their start arrives later, through ShowUserVideo, once sending is allowed
    // again; the layout it completes is the sender's, not a change of this client's, and is
    // not sent back (two sending clients would otherwise bounce an old layout between them).
    std::set<uint16_t> m_startsForReceived;
    // The sender whose cameras the last received layout showed in this client's places.
    uint16_t m_seatedSender = 0;
};
