/*
 * Sends notify messages and pictures to windows through ::PostMessage. PostFrame and PostPicture
 * fill a CVideoFrame and hand it to Post, which counts it against the window, may convert it, and
 * then sends it or holds it in the calling thread's batch until EndBatch. m_mutex guards the two
 * maps, while each Window record has its own mutex for the lent pictures, so no conversion or post
 * runs under m_mutex.
 */
#include "media/VideoFramePoster.h"

#include "media/VideoFrame.h"
#include "media/VideoMessages.h"
#include "media/VideoPictureSlots.h"
#include "platform/XShmPicture.h"
#include "platform/WndCore.h"

BOOL CVideoFramePoster::PostNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(window, message, wParam, lParam);
}

BOOL CVideoFramePoster::PostFrame(HWND window, std::uint16_t mediaId, const QImage &frame,
                                  const QRect &target)
{
    CVideoFrame payload;
    payload.image = frame;
    payload.target = target;
    payload.mediaId = mediaId;
    return Post(window, std::move(payload));
}

BOOL CVideoFramePoster::PostPicture(HWND window, std::uint16_t mediaId,
                                    std::shared_ptr<const IVideoPicture> picture,
                                    const QImage &converted, const QRect &target)
{
    if (!picture)
        return FALSE;
    CVideoFrame payload;
    payload.image = converted;
    payload.picture = std::move(picture);
    payload.target = target;
    payload.mediaId = mediaId;
    return Post(window, std::move(payload));
}

BOOL CVideoFramePoster::Post(HWND window, CVideoFrame payload)
{
    std::shared_ptr<Window> record;
    // This thread's batch: only this thread adds to it and ends it, and other threads' batches
    // coming and going leave it where it is.
    std::vector<Held> *batch = nullptr;
    {
        std::lock_guard lock(m_mutex);
        auto &slot = m_windows[window];
        if (!slot)
            slot = std::make_shared<Window>();
        record = slot;
        if (const auto own = m_batches.find(std::this_thread::get_id()); own != m_batches.end())
            batch = &own->second;
    }
    // The count goes up first and is taken back on refusal, so two threads cannot both take the
    // last place. With a limit of 2, old values 0 and 1 pass and 2 drops the picture.
    if (record->inFlight.fetch_add(1) >= kMaxInFlight) {
        record->inFlight.fetch_sub(1);
        m_dropped.fetch_add(1);
        return FALSE;
    }
    // The pointer is null and only its deleter matters: it lowers the count when the last copy
    // goes, also after a failed post. It holds the record, which may have left m_windows by then.
    payload.inFlight =
        std::shared_ptr<void>(nullptr, [record](void *) { record->inFlight.fetch_sub(1); });
    if (payload.picture && payload.image.isNull())
        ConvertAhead(*record, payload);
    payload.lendPictures = [record](std::weak_ptr<CVideoPictureSlots> pool) {
        std::lock_guard lock(record->mutex);
        record->lent = std::move(pool);
    };
    if (batch) {
        batch->push_back({window, std::move(payload)});
        return TRUE;
    }
    return Send(window, std::move(payload));
}

void CVideoFramePoster::BeginBatch()
{
    std::lock_guard lock(m_mutex);
    // A second call on the same thread keeps the pictures held so far.
    m_batches.try_emplace(std::this_thread::get_id());
}

void CVideoFramePoster::EndBatch()
{
    std::vector<Held> held;
    {
        std::lock_guard lock(m_mutex);
        const auto batch = m_batches.find(std::this_thread::get_id());
        if (batch == m_batches.end())
            return;
        // Moved out here and sent after the lock ends, because Send locks m_mutex itself when a
        // post fails.
        held = std::move(batch->second);
        m_batches.erase(batch);
    }
    for (Held &picture : held)
        Send(picture.window, std::move(picture.payload));
}

BOOL CVideoFramePoster::Send(HWND window, CVideoFrame payload)
{
    // Read first, since the payload is moved away in the call below.
    const std::uint16_t mediaId = payload.mediaId;
    if (!::PostMessage(window, WM_VIDEO_FRAME, mediaId, 0, MakeMessageData(std::move(payload)))) {
        // The handle loses its record; a later Post to it starts a new one with a count of 0.
        std::lock_guard lock(m_mutex);
        m_windows.erase(window);
        return FALSE;
    }
    return TRUE;
}

void CVideoFramePoster::ConvertAhead(Window &window, CVideoFrame &payload)
{
    std::shared_ptr<CVideoPictureSlots> pool;
    {
        std::lock_guard lock(window.mutex);
        pool = window.lent.lock();
    }
    if (!pool)
        return;
    std::shared_ptr<CVideoPictureSlots::Loan> loan = pool->Borrow();
    if (!loan)
        return;
    CXShmPicture &picture = loan->Picture();
    // If the conversion fails, the loan ends here and frees its slot, and the payload goes on with
    // the decoded picture alone.
    if (payload.picture->ConvertInto(picture.Bits(), picture.BytesPerLine(), picture.Size()))
        payload.converted = std::move(loan);
}
