/*
 * Keeps the arrangement of the video windows in step between the chair's room and the others.
 * m_current is the working record that the methods share: the layout mode plus the media id of
 * each window, changed whenever a video is opened, closed or moved. The sending path fills it from
 * the layout manager, drops repeats by comparing with m_lastSent and sends a converted copy. The
 * receiving path goes through OnNetSyncLayout, at once or later from the copy held in m_synced,
 * and sets the mode before ApplySyncedIds moves, opens and closes videos. Sending is barred while
 * a received record is applied, so following a layout does not send one back.
 */
#include "video/LayoutSync.h"

#include "media/VideoMessages.h"
#include "video/DlgVideo.h"
#include "video/LayoutContentWnd.h"
#include "video/XLayoutManager.h"

#include "foundation/Log.h"
#include "foundation/XAutoMutex.h"

#include <cstring>

namespace {
constexpr uint32_t kSwitchStreamValue = 888888;
constexpr int kSyncedWindows = 36; // windows 0..35; 36 is the broadcast entry
} // namespace

XLayoutSync::XLayoutSync(XLayoutManager &layout, ISyncCommandSender &sender, IMediaBinding &media,
                         ISyncRoom &room)
    : m_layout(layout), m_sender(sender), m_media(media), m_room(room)
{
    StartWork();
}

// ---- Records -------------------------------------------------------------------------------

ST_SYNCWNDLAYOUT XLayoutSync::EmptyRecord()
{
    return ST_SYNCWNDLAYOUT{};
}

// Any layoutFlag but 1 gives a pure video layout, and layoutKind picks its split mode. The local
// values are the inverse of LayoutRecordToWire's table: kind 9 becomes winmode 5, which goes out
// as 9 again, and kind 16 becomes 2, which goes out as 16. A change to one mapping has to be made
// in the other and in LayoutRecordFromWire.
ST_SYNCWNDLAYOUT XLayoutSync::RecordFromConference(uint8_t layoutKind, uint8_t layoutFlag)
{
    ST_SYNCWNDLAYOUT record = EmptyRecord();
    record.panelsHidden = 0;
    if (layoutFlag != 1) {
        record.productType = 0;
        record.mainDisplay = 2;
        record.dataDisplay = 0;
        switch (layoutKind) {
        case 0:
            record.winmode = 1;
            break;
        case 1:
            record.winmode = 3;
            break;
        case 8:
            record.winmode = 4;
            break;
        case 9:
            record.winmode = 5;
            break;
        case 16:
            record.winmode = 2;
            break;
        default:
            record.winmode = 8;
            break;
        }
    } else {
        // winmode keeps the empty record's value here. That does no harm on sending, because
        // LayoutRecordToWire sets winmode itself for product types 1 and 2.
        record.mainDisplay = 4;
        const bool single = layoutKind == 0 || layoutKind == 7;
        record.productType = single ? 1 : 2;
        record.dataDisplay = single ? 1 : 0;
    }
    return record;
}

// Changes the mode fields from local numbering to the one sent; the ids and other fields are
// copied as they are. in and out may be the same record, so each branch must read a field of in
// before it writes the same field of out.
void XLayoutSync::LayoutRecordToWire(const ST_SYNCWNDLAYOUT *in, ST_SYNCWNDLAYOUT *out)
{
    if (out != in)
        *out = *in;
    switch (in->productType) {
    case 1:
        if (in->mainDisplay == 8) {
            out->winmode = 0;
        } else {
            out->mainDisplay = 4;
            out->winmode = 7;
        }
        break;
    // The value 2 is read back by way of mainDisplay: with 4 or 8 it means product type 2, while
    // with 2 LayoutRecordFromWire takes it for split mode 3.
    case 2:
        out->winmode = 2;
        out->mainDisplay = in->mainDisplay == 8 ? 8 : 4;
        break;
    default: {
        // Indexed by the local split mode: 1 gives 0, 4 gives 8. It cannot be undone for every
        // value, since 6, 7 and 8 go out as 3, 5 and 13 and all come back as 8. A mode past the
        // end of the table goes out as 5.
        static constexpr uint8_t kWire[] = {5, 0, 16, 1, 8, 9, 3, 5, 13, 13};
        const uint8_t local = in->winmode;
        out->mainDisplay = 2;
        out->winmode = local < sizeof(kWire) ? kWire[local] : 5;
        break;
    }
    }
}

void XLayoutSync::LayoutRecordFromWire(const ST_SYNCWNDLAYOUT *in, ST_SYNCWNDLAYOUT *out)
{
    // The copy is taken before anything is written, because OnNetSyncLayout converts a record in
    // place and the branches test the values as they arrived.
    const ST_SYNCWNDLAYOUT src = *in;
    if (out != in)
        *out = src;
    switch (src.winmode) {
    case 0:
        if (src.mainDisplay == 2) {
            out->productType = 0;
            out->winmode = 1;
            out->dataDisplay = 0;
            out->mainDisplay = 2;
        } else {
            out->productType = 1;
            out->dataDisplay = 1;
            out->mainDisplay = src.mainDisplay == 8 ? 8 : 4;
        }
        break;
    // winmode stays 7 and mainDisplay stays as it arrived. For product types 1 and 2 the local
    // record therefore holds a wire number in winmode, not a split mode.
    case 7:
        out->productType = 1;
        out->dataDisplay = 1;
        break;
    case 2:
        if (src.mainDisplay == 2) {
            out->productType = 0;
            out->winmode = 3;
        } else {
            out->productType = 2;
        }
        out->dataDisplay = 0;
        break;
    default:
        switch (src.winmode) {
        case 1:
            out->winmode = 3;
            break;
        case 8:
            out->winmode = 4;
            break;
        case 9:
            out->winmode = 5;
            break;
        case 16:
            out->winmode = 2;
            break;
        default:
            out->winmode = 8;
            break;
        }
        out->productType = 0;
        out->dataDisplay = 0;
        out->mainDisplay = 2;
        break;
    }
}

// Acts only on a pure video layout. For records with a document or media-play display it returns
// without touching the windows.
void XLayoutSync::ApplyVideoAreaLayout(XLayoutManager &layout, const ST_SYNCWNDLAYOUT &record)
{
    if (record.mainDisplay != 2 || record.productType != 0)
        return;
    layout.SetWinMode(LayoutGeometry::PictureSplit, record.winmode, 2, 0);
    layout.Relayout(false);
}

// Puts all records back to empty. An empty m_lastSent also has a meaning of its own:
// SendToNewcomers reads it as "nothing was sent yet".
void XLayoutSync::StartWork()
{
    m_current = m_received = m_sending = m_lastSent = m_synced = EmptyRecord();
    m_bPending = false;
    m_bPendingReceived = false;
    m_bSendAllowed = true;
    m_bNewcomerWaiting = false;
    m_startsForReceived.clear();
    m_seatedSender = 0;
}

void XLayoutSync::KeepCurrentAsSynced()
{
    // m_synced is held in wire form, because ApplyPendingSync hands it to OnNetSyncLayout, which
    // converts it from the wire again.
    LayoutRecordToWire(&m_current, &m_synced);
    // The copy is applied again as a received one: as the sender sent it.
    if (m_seatedSender != 0 && !m_sender.IsChair())
        ReplaceUser(m_synced, m_seatedSender, m_room.OwnUserId() & 0xFFF8);
    m_bPending = false;
    m_bPendingReceived = false;
}

void XLayoutSync::FillVideoIds(ST_SYNCWNDLAYOUT &record) const
{
    for (int i = 0; i < ST_SYNCWNDLAYOUT::kVideoIds; ++i) {
        const uint16_t id = m_layout.GetMediaIdAt(i);
        // An empty ordinary window clears its entry. The broadcast entry is kept when its window
        // reports no id, because ShowUserVideo writes that id straight into the record.
        if (i < ST_SYNCWNDLAYOUT::kBroadcastSlot || id != 0)
            record.wVideoUserID[i] = id;
    }
}

// Fits a received record to this participant. If the sender's windows show this participant but
// not the sender, this participant's ids are replaced by the sender's, so he sees the sender where
// the sender sees him. Returns the sender's id if ids were replaced and 0 otherwise;
// KeepCurrentAsSynced needs it to undo the change.
uint16_t XLayoutSync::SeatReceivedIds(ST_SYNCWNDLAYOUT &record) const
{
    const uint16_t own = m_room.OwnUserId() & 0xFFF8;
    const uint16_t sender = m_room.LayoutSenderId() & 0xFFF8;
    if (own == 0 || sender == 0 || own == sender)
        return 0;
    const auto holds = [&](uint16_t user) {
        for (int i = 0; i < kSyncedWindows; ++i) {
            const uint16_t id = record.wVideoUserID[i];
            if (id != 0 && (id & 7) != 7 && (id & 0xFFF8) == user)
                return true;
        }
        return false;
    };
    // A sender who shows himself shows everybody the same layout.
    if (holds(sender) || !holds(own))
        return 0;
    ReplaceUser(record, own, sender);
    return sender;
}

// Replaces the user part of matching ids and keeps the channel in the low three bits. With from
// 0x0120 and to 0x0200, the id 0x0121 becomes 0x0201. Channel 7 ids and empty entries stay as they
// are, and to must have its low three bits clear, or they would mix with the channel.
void XLayoutSync::ReplaceUser(ST_SYNCWNDLAYOUT &record, uint16_t from, uint16_t to)
{
    const auto replace = [&](uint16_t &id) {
        if (id != 0 && (id & 7) != 7 && (id & 0xFFF8) == from)
            id = uint16_t(to | (id & 7));
    };
    for (int i = 0; i < kSyncedWindows; ++i)
        replace(record.wVideoUserID[i]);
    replace(record.fullSizeId);
}

// Channel 7 of a user is his broadcast, so the own one is the own user id plus 7. An own id of 0
// matches nothing.
bool XLayoutSync::IsOwnBroadcast(uint16_t mediaId) const
{
    const uint16_t own = m_room.OwnUserId();
    return own != 0 && mediaId == uint16_t(own + 7);
}

// ---- Showing sources -----------------------------------------------------------------------

bool XLayoutSync::ShowInWindow(uint16_t mediaId, uint32_t streamValue, bool sendAfterChoice)
{
    if (m_room.IsAutoRotation())
        m_room.RotationSlot(mediaId);
    else
        m_room.RemoveFromRotation(mediaId);
    m_room.MarkShown(mediaId, true);
    bool keptShows = false;
    const HWND window = m_layout.AddVideo(mediaId, streamValue, &m_current, m_received, &keptShows);
    // No window is not always a failure: AddVideo reports through keptShows whether the id still
    // counts as shown, and the caller gets that answer.
    if (!window)
        return keptShows;
    if (sendAfterChoice)
        SendSyncWndLayout(true);
    if (m_media.HasSource(mediaId)) {
        const QString name = m_room.FormatUserName(mediaId).left(140);
        if (m_bNoRender) {
            m_layout.SetVideoTitle(mediaId, name, 0);
        } else {
            m_media.Render(mediaId, streamValue, window, WM_VIDEO_ARRIVED);
            if (const uintptr_t caption = m_media.CaptionHandle(mediaId))
                m_layout.SetVideoTitle(mediaId, name, caption);
        }
    }
    // The answer comes from looking the id up in the windows, not from the rendering. An id whose
    // source is not there yet still counts as shown once it has a window.
    return m_layout.IndexOfMediaId(0, mediaId) >= 0;
}

// Shows a source without sending the layout, which is why ApplySyncedIds uses it to open the
// videos of a received record. Broadcast ids are refused, as they do not belong in the ordinary
// windows.
void XLayoutSync::UpdateVideoWnd(uint16_t mediaId)
{
    XAutoMutex lock(&m_csFrame);
    if (mediaId == 0 || IsOwnBroadcast(mediaId) || (mediaId & 7) == 7)
        return;
    ShowInWindow(mediaId, m_nStreamValue, false);
}

bool XLayoutSync::ShowUserVideo(uint16_t mediaId, uint32_t streamValue)
{
    m_room.CloseUserVideo(mediaId);
    XAutoMutex lock(&m_csFrame);
    if (mediaId == 0 || IsOwnBroadcast(mediaId))
        return false;
    if ((mediaId & 7) != 7) {
        // ApplySyncedIds noted the ids it asked for. Such a start is part of following a layout,
        // so it is not sent on; erasing the note makes this hold for one start only, and a later
        // start by choice is sent.
        const bool forReceived = m_startsForReceived.erase(mediaId) != 0;
        return ShowInWindow(mediaId, streamValue, !forReceived);
    }
    // Channel 7 goes to the media-play window and takes no ordinary video window.
    CLayoutContentWnd *play = m_layout.GetMediaPlayDlg();
    if (!play)
        return false;
    if (m_media.HasSource(mediaId)) {
        m_media.Render(mediaId, streamValue, play->GetSafeHwnd(), WM_VIDEO_ARRIVED);
        if (const uintptr_t caption = m_media.CaptionHandle(mediaId))
            m_layout.SetVideoTitle(mediaId, m_room.FormatUserName(mediaId), caption);
    }
    m_current.wVideoUserID[ST_SYNCWNDLAYOUT::kBroadcastSlot] = mediaId;
    const uint16_t userId = mediaId & 0xFFF8;
    if (m_room.WantsBroadcastAudio(userId) && m_media.HasSource(mediaId))
        m_media.StartAudio(userId, streamValue);
    m_wBroadcastUser = userId;
    return true;
}

void XLayoutSync::OpenVideoInWnd(CDlgVideo *window, uint16_t mediaId, uint16_t *previousId)
{
    if (!window)
        return;
    XAutoMutex lock(&m_csFrame);
    const uint16_t oldId = window->GetSourceId();
    // The old id is handed out before the checks below, so the caller gets it even when nothing is
    // switched.
    if (previousId)
        *previousId = oldId;
    // Nothing happens if the window already shows the id, if the new id has no source, or if the
    // old id has lost its source.
    if (oldId == mediaId || !m_media.HasSource(mediaId) ||
        (oldId != 0 && !m_media.HasSource(oldId)))
        return;
    const int index = m_layout.IndexOfWindow(window);
    // Notes the new id in m_current at once, also in the delayed switch, where the window's source
    // id is still the old one. The index is negative for a window the layout manager does not
    // hold, and then there is no entry to write.
    auto record = [&] {
        if (index >= 0)
            m_current.wVideoUserID[index] = mediaId;
        if (window->GetMainFlag())
            m_current.fullSizeId = mediaId;
    };
    const uint16_t own = m_room.OwnUserId();
    const bool ownId = own != 0 && (mediaId & 0xFFF8) == own;
    if (!ownId && oldId != 0) {
        // The window keeps showing the old participant until the new one's picture is ready.
        m_media.Render(mediaId, kSwitchStreamValue, window->GetSafeHwnd(), WM_VIDEO_STOPPED);
        window->SetStreamId(mediaId, false);
        record();
        return;
    }
    // Own video, or a window that was empty, is switched directly. The old source is taken off the
    // window before it is stopped and handed back to the rotation.
    if (oldId != 0) {
        window->SetSourceId(0);
        m_media.Stop(oldId);
        m_room.ReturnToRotation(oldId);
    }
    m_media.Render(mediaId, kSwitchStreamValue, window->GetSafeHwnd(), WM_VIDEO_ARRIVED);
    window->SetSourceId(mediaId);
    window->SetRenderTag(kSwitchStreamValue);
    record();
    if (const uintptr_t caption = m_media.CaptionHandle(mediaId)) {
        window->SetRenderer(caption);
        window->SetUserName(m_room.FormatUserName(mediaId).left(140));
    }
}

void XLayoutSync::CloseVideoWndByMediaId(uint16_t mediaId)
{
    if (mediaId == 0)
        return;
    // The windows are placed again only if one was really emptied, and not while a video is shown
    // full size.
    if (CloseVideo(mediaId) && m_current.fullSizeId == 0 && m_layout.IsMultiScreenMode())
        m_layout.Relayout(true);
}

void XLayoutSync::CloseUserVideos(uint16_t userId)
{
    // His channels' windows in one look through the windows (a crowd leaving looked through
    // them seven times for each). What he showed is not handed back to the rotation: he has
    // left, and handing it back looked him up again.
    const uint16_t first = uint16_t(userId & 0xFFF8);
    bool found = false;
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        CDlgVideo *window = m_layout.GetVideoWnd(i);
        const uint16_t source = window ? window->GetSourceId() : 0;
        if (source != 0 && (source & 0xFFF8) == first && (source & 7) != 7) {
            ClearWindow(i, *window);
            found = true;
        }
    }
    // Every channel is stopped, also those without a window, because a source may run or be
    // awaited without one. Channel 7 is left out here as in the loop above.
    for (uint16_t channel = 0; channel < 7; ++channel) {
        const uint16_t mediaId = uint16_t(first + channel);
        if (mediaId != 0)
            StopSource(mediaId);
    }
    // The windows are placed again once, after the last of his channels.
    if (found && m_current.fullSizeId == 0 && m_layout.IsMultiScreenMode())
        m_layout.Relayout(true);
}

// Stops the source even when no window shows it; the result says only whether a window was
// emptied. mediaId must not be 0, since 0 would match the first empty window.
bool XLayoutSync::CloseVideo(uint16_t mediaId)
{
    bool found = false;
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        CDlgVideo *window = m_layout.GetVideoWnd(i);
        if (!window || window->GetSourceId() != mediaId)
            continue;
        ClearWindow(i, *window);
        found = true;
        break;
    }
    StopSource(mediaId);
    m_room.ReturnToRotation(mediaId);
    return found;
}

// index must be the window's own place, because it selects the entry cleared in m_current.
// Clearing the stream id as well drops a switch that OpenVideoInWnd began but that has not
// finished.
void XLayoutSync::ClearWindow(int index, CDlgVideo &window)
{
    window.SetSourceId(0);
    window.SetStreamId(0, true);
    m_layout.RemoveHandle(window.GetSafeHwnd());
    m_current.wVideoUserID[index] = 0;
    window.SetOptionValue(0);
}

void XLayoutSync::StopSource(uint16_t mediaId)
{
    // Forgets that a received layout asked for this id. Otherwise a later start by the user's own
    // choice would be taken for part of that layout and not sent.
    m_startsForReceived.erase(mediaId);
    if (m_media.HasSource(mediaId))
        m_media.Stop(mediaId);
    m_room.MarkShown(mediaId, false);
}

// ---- Synchronisation -----------------------------------------------------------------------

bool XLayoutSync::SendSyncWndLayout(bool send)
{
    // Only the chair sends, and not while OnNetSyncLayout is applying a record. Calls made by the
    // layout manager or the room during that time end here.
    if (!m_sender.IsChair() || !send || !m_bSendAllowed)
        return false;
    const uint16_t presenter = m_room.PresenterId();
    // While somebody else presents, the layout of this room stays its own and the user may be told
    // so.
    if (presenter != 0 && presenter != m_room.OwnUserId()) {
        KeepForPresenter(presenter);
        return false;
    }
    m_toldPresenter = 0;
    // The mode goes as the windows are placed: the room's layout commands set it on the
    // layout manager, not on this record.
    m_current.productType = m_layout.GetPictureMode();
    m_current.winmode = m_layout.GetSplitMode();
    m_current.mainDisplay = m_layout.GetMainDisplayMode();
    m_current.dataDisplay = m_layout.GetContentKind();
    FillVideoIds(m_current);
    m_sending = m_current;
    // From here on this room's own layout counts, so KeepForPresenter compares with m_lastSent and
    // no longer with an older received record.
    m_received = EmptyRecord();
    if (m_sending == m_lastSent)
        return false;
    ST_SYNCWNDLAYOUT wire;
    LayoutRecordToWire(&m_sending, &wire);
    QV_LOG_INFO("发送同步布局命令SUBCOMMAND_SYNCWNDLAYOUT");
    // m_lastSent is set only after a successful send. After a failure the same layout still
    // differs from it, so the next call tries again.
    if (!m_sender.SendConfCommand(0, SUBCOMMAND_SYNCWNDLAYOUT, &wire, sizeof(wire))) {
        QV_LOG_WARN("layout not sent");
        return false;
    }
    m_lastSent = m_sending;
    m_synced = wire;
    m_bNewcomerWaiting = false;
    return true;
}

// Sends the present layout once more for those who joined since the last send. The waiting flag is
// cleared first, so a failed attempt is not repeated until the flag is set again.
bool XLayoutSync::SendToNewcomers()
{
    if (!m_bNewcomerWaiting)
        return false;
    m_bNewcomerWaiting = false;
    // Nothing was ever sent: the others have no layout of this room's to follow either.
    const ST_SYNCWNDLAYOUT last = m_lastSent;
    if (last == EmptyRecord())
        return false;
    // With an unchanged layout SendSyncWndLayout would stop at its comparison with m_lastSent.
    // Emptying that record lets it through, and the old value is put back if nothing was sent.
    m_lastSent = EmptyRecord();
    if (SendSyncWndLayout(true))
        return true;
    m_lastSent = last;
    return false;
}

// Tells the user once for each presenter that his layout change stays in this room.
// SendSyncWndLayout clears the note once no other presenter stands in the way.
void XLayoutSync::KeepForPresenter(uint16_t presenterId)
{
    if (presenterId == m_toldPresenter)
        return;
    // What the presenter laid out last (or, before he sent anything, what this room sent last):
    // a room that still shows it only follows him.
    const bool received = !(m_received == EmptyRecord());
    const ST_SYNCWNDLAYOUT &followed = received ? m_received : m_lastSent;
    // Only the mode is compared, not the ids. The split mode counts for picture mode 0 alone,
    // because a received record of another kind has 0, 2 or 7 from the wire in winmode.
    const uint8_t picture = m_layout.GetPictureMode();
    if (picture == followed.productType && m_layout.GetMainDisplayMode() == followed.mainDisplay &&
        (picture != 0 || m_layout.GetSplitMode() == followed.winmode))
        return;
    m_toldPresenter = presenterId;
    m_room.TellLayoutStaysOwn(presenterId);
}

bool XLayoutSync::OnNetSyncLayout(const void *data, size_t length, bool applyNow)
{
    // The bytes are copied straight into the record, so the length must match exactly.
    if (!data || length != sizeof(ST_SYNCWNDLAYOUT)) {
        QV_LOG_WARN("layout record of %zu bytes ignored", length);
        return false;
    }
    ST_SYNCWNDLAYOUT copy;
    std::memcpy(&copy, data, sizeof(copy));
    const uint16_t seated = SeatReceivedIds(copy);
    if (copy == m_current)
        return false;
    // Must stay off until the end of the method: moving and opening windows below can lead to
    // SendSyncWndLayout, which would send a half-applied layout. A new early return after this
    // line would have to set it again.
    m_bSendAllowed = false;
    m_seatedSender = seated;
    m_current.layoutValue = copy.layoutValue;
    LayoutRecordFromWire(&copy, &copy);

    if (copy.winmode != m_current.winmode || copy.mainDisplay != m_current.mainDisplay ||
        copy.dataDisplay != m_current.dataDisplay || copy.productType != m_current.productType) {
        m_current.winmode = copy.winmode;
        m_current.mainDisplay = copy.mainDisplay;
        m_current.dataDisplay = copy.dataDisplay;
        m_current.productType = copy.productType;
        m_room.SetControlBarFullScreen(copy.productType);
        // The media-play layout is kept only while this room shows a broadcast.
        if (m_current.mainDisplay == 8 && m_room.MediaPlayState() == 0)
            m_current.mainDisplay = 4;
        // The mode is already noted in m_current even when the view state or remote control keeps
        // it from being applied here.
        if (m_room.ViewState() != 2 && !m_room.IsRemoteControl()) {
            QV_LOG_INFO("收到网络同步布局mainDisplay:%d  productType:%d winmode:%d",
                        m_current.mainDisplay, m_current.productType, m_current.winmode);
            m_room.ApplyRoomLayout(m_layout, m_current);
        }
    }
    bool idsDiffer = false;
    for (int i = 0; i < ST_SYNCWNDLAYOUT::kVideoIds; ++i)
        idsDiffer = idsDiffer || copy.wVideoUserID[i] != m_current.wVideoUserID[i];
    m_received = copy;
    if (idsDiffer) {
        QV_LOG_INFO("收到网络同步布局，处理视频接收与停止");
        // When the ids differ, the full-size id is not looked at in this call; the branch below
        // handles it only for records with equal ids.
        ApplySyncedIds(applyNow);
    } else if (copy.fullSizeId != m_current.fullSizeId) {
        const uint16_t id = copy.fullSizeId;
        const bool shown = m_layout.IndexOfMediaId(0, id) >= 0;
        const bool oldShown = m_layout.IndexOfMediaId(0, m_current.fullSizeId) >= 0;
        // Under automatic rotation the windows may show other videos than the sender's. The change
        // is followed only if the id is in a window here or, when full size ends with id 0, if the
        // old one is.
        if (!m_room.IsAutoRotation() || (id != 0 ? shown : oldShown)) {
            m_current.fullSizeId = id;
            if (m_room.ViewState() != 2 && !m_room.IsRemoteControl())
                m_room.FullVideo(id, id != 0);
        }
    }
    m_bSendAllowed = true;
    return true;
}

void XLayoutSync::ApplySyncedIds(bool applyNow)
{
    auto stop = [&](uint16_t id) {
        // In monitor mode no video is closed because of a received layout.
        if (id == 0 || m_room.IsMonitorMode())
            return;
        if (applyNow)
            CloseVideoWndByMediaId(id);
        else
            m_room.DeferMedia(id, false);
    };
    // Goes through the windows in order and prefers moving a video to restarting it. With A and B
    // shown and B and A wanted, window 0 finds B in window 1 and swaps; window 1 then already
    // matches. Under automatic rotation an empty wanted entry leaves the window alone.
    for (int i = 0; i < kSyncedWindows; ++i) {
        const uint16_t wanted = m_received.wVideoUserID[i];
        const uint16_t now = m_layout.GetMediaIdAt(i);
        if (wanted == now || (m_room.IsAutoRotation() && wanted == 0))
            continue;
        const int at = wanted != 0 ? m_layout.IndexOfMediaId(0, wanted) : -1;
        if (at >= 0) {
            m_layout.SwapVideoWnd(at, i, &m_current);
        } else {
            stop(now);
            if (wanted != 0) {
                if (applyNow) {
                    UpdateVideoWnd(wanted);
                    // The free window the source took may lie elsewhere: bring it here.
                    const int placed = m_layout.IndexOfMediaId(0, wanted);
                    if (placed >= 0 && placed != i)
                        m_layout.SwapVideoWnd(placed, i, &m_current);
                } else {
                    // Before asking: the conference manager starts an own channel at once.
                    m_startsForReceived.insert(wanted);
                    m_room.DeferMedia(wanted, true);
                }
            }
        }
        // The wanted id is noted even if its source is only asked for, so m_current can be ahead
        // of the windows until the video starts.
        m_current.wVideoUserID[i] = wanted;
    }
    // A swap or a newly opened source can leave a video in a window that has no entry, so all
    // windows are checked again at the end. A window passed over above for automatic rotation kept
    // its entry, so the received 0 alone does not close its video.
    for (int i = 0; i < kSyncedWindows; ++i) {
        const uint16_t shown = m_layout.GetMediaIdAt(i);
        if (shown != 0 && m_current.wVideoUserID[i] == 0)
            stop(shown);
    }
}

bool XLayoutSync::HoldPendingSync(const void *data, size_t length)
{
    if (!data || length != sizeof(ST_SYNCWNDLAYOUT))
        return false;
    // The record is kept as it arrived, in wire form and with the sender's ids. A newer one
    // replaces an older one that still waits.
    std::memcpy(&m_synced, data, sizeof(m_synced));
    m_bPending = true;
    m_bPendingReceived = true;
    return true;
}

void XLayoutSync::ApplyPendingSync(bool force)
{
    // A newcomer's room gets the chair's layout in its first moments, before the stream
    // server is connected: it is followed then, or the room would keep its own layout until
    // the chair changes his.
    if (!(force || m_bPendingReceived || m_room.RoomValue2() != 0) || !m_bPending)
        return;
    if (m_synced.mainDisplay == 8 && m_room.MediaPlayState() == 0)
        m_synced.mainDisplay = 4;
    const ST_SYNCWNDLAYOUT copy = m_synced;
    // force also decides how videos change: when set they are opened and closed at once, otherwise
    // they go through DeferMedia. The pending flags are cleared whatever the result, so a held
    // record is tried only once.
    OnNetSyncLayout(&copy, sizeof(copy), force);
    m_bPending = false;
    m_bPendingReceived = false;
}
