#pragma once

#include "interfaces/IMediaWindowHost.h"
#include "media/VideoFrame.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class CVideoPictureSlots;

// The client's window host for the media library: posts notify messages and pictures to the
// windows of the platform layer. A window has at most kMaxInFlight pictures on their way at a
// time; a newer picture is dropped while the window is behind, so a slow window shows fewer
// pictures instead of queueing memory; a picture held by a batch counts as on its way. A
// decoded picture is converted here, on the thread that decoded it, when the window has lent
// pictures to convert into (CVideoPictureSlots) and one is free.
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
        std::mutex mutex;
        std::weak_ptr<CVideoPictureSlots> lent;    // under `mutex`
    };

    // A picture held by a batch.
    struct Held
    {
        HWND window;
        CVideoFrame payload;
    };

    BOOL Post(HWND window, CVideoFrame payload);
    // Posts a picture whose window has room for it.
    BOOL Send(HWND window, CVideoFrame payload);
    // Converts the payload's decoded picture into a picture the window lent, when one is free.
    static void ConvertAhead(Window &window, CVideoFrame &payload);

    std::mutex m_mutex;
    std::unordered_map<HWND, std::shared_ptr<Window>> m_windows;
    std::unordered_map<std::thread::id, std::vector<Held>> m_batches;     // by posting thread
    std::atomic<std::uint64_t> m_dropped{0};
};
