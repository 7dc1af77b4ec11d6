#pragma once

#include "interfaces/IMediaWindowHost.h"
#include "media/VideoFrame.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

class CVideoPictureSlots;

// The client's window host for the media library: posts notify messages and pictures to the
// windows of the platform layer. A window has at most kMaxInFlight pictures on their way at a
// time; a newer picture is dropped while the window is behind, so a slow window shows fewer
// pictures instead of queueing memory; a picture held by a batch counts as on its way. A
// decoded picture is converted here, on the thread that decoded it, when the window has lent
// pictures to convert into (CVideoPictureSlots) and one is free. A window the user cannot see
// (CVideoFrame::showPictures) costs nothing: its pictures are neither converted nor posted, only
// the newest is kept, and it goes to the window once it is shown again, so that a window shown
// while its stream is paused does not stay blank.
class CVideoFramePoster final : public IMediaWindowHost
{
public:
    static constexpr int kMaxInFlight = 2;

    CVideoFramePoster() = default;
    CVideoFramePoster(const CVideoFramePoster &) = delete;
    CVideoFramePoster &operator=(const CVideoFramePoster &) = delete;

    BOOL PostNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PostFrame(HWND window, std::uint16_t mediaId, const QImage &frame,
                   const QRect &target) override;
    BOOL PostPicture(HWND window, std::uint16_t mediaId,
                     std::shared_ptr<const IVideoPicture> picture, const QImage &converted,
                     const QRect &target) override;
    void BeginBatch() override;
    void EndBatch() override;

    // Pictures dropped because a window was behind.
    std::uint64_t DroppedFrames() const { return m_dropped.load(); }

private:
    // What the poster keeps of a window.
    struct Window
    {
        std::atomic<int> inFlight{0};
        std::atomic<bool> shown{true};             // changed under `mutex`
        std::mutex mutex;
        std::weak_ptr<CVideoPictureSlots> lent;    // under `mutex`
        std::optional<CVideoFrame> unseen;         // under `mutex`: the newest picture not posted
    };

    // A picture held by a batch.
    struct Held
    {
        HWND window;
        CVideoFrame payload;
    };

    BOOL Post(HWND window, CVideoFrame payload);
    // Keeps the payload as the window's newest unseen picture unless the window is shown.
    static bool KeepUnseen(Window &record, CVideoFrame &payload);
    // Readies a picture for a window that has room for one more on its way: counts it, converts
    // it ahead where it can and gives it the window's hooks. False when the window is behind.
    static bool Prepare(const std::shared_ptr<Window> &record, HWND window, CVideoFrame &payload);
    // UI thread: the window is shown or not; shown, it gets the newest picture it did not see.
    static void ShowPictures(const std::shared_ptr<Window> &record, HWND window, bool shown);
    // Posts a picture whose window has room for it.
    BOOL Send(HWND window, CVideoFrame payload);
    // Converts the payload's decoded picture into a picture the window lent, when one is free.
    static void ConvertAhead(Window &window, CVideoFrame &payload);

    std::mutex m_mutex;
    std::unordered_map<HWND, std::shared_ptr<Window>> m_windows;
    std::unordered_map<std::thread::id, std::vector<Held>> m_batches;     // by posting thread
    std::atomic<std::uint64_t> m_dropped{0};
};
