#pragma once

#include "interfaces/IMediaWindowHost.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// The client's window host as the media library sees it: notes every picture and notice per
// window, from whichever thread they come. `onFrame` (set before the library runs) is called
// inside PostFrame, outside the host's lock, so that a test can hold the library's thread there.
class FakeMediaWindowHost final : public IMediaWindowHost
{
public:
    struct Window
    {
        int frames = 0;
        std::vector<WPARAM> notices;    // the notices' wParam (the source)
        QSize lastSize;
        QImage last;                        // the latest image, held as a window holds it
        std::thread::id lastThread;         // the thread that posted the latest picture
        std::set<const uchar *> buffers;    // the distinct pixel buffers of the images
        std::shared_ptr<const IVideoPicture> lastPicture;   // the latest decoded picture
        QRect lastTarget;
    };

    BOOL PostNotify(HWND window, UINT, WPARAM wParam, LPARAM) override
    {
        std::lock_guard lock(m_mutex);
        m_windows[window].notices.push_back(wParam);
        return TRUE;
    }
    BOOL PostFrame(HWND window, std::uint16_t, const QImage &frame, const QRect &) override
    {
        if (onFrame)
            onFrame(window);
        std::lock_guard lock(m_mutex);
        Window &w = m_windows[window];
        ++w.frames;
        w.lastSize = frame.size();
        w.last = frame;
        w.lastThread = std::this_thread::get_id();
        w.buffers.insert(frame.constBits());
        return TRUE;
    }

    // A decoded picture counts as a frame of its image (of its own size without one).
    BOOL PostPicture(HWND window, std::uint16_t mediaId,
                     std::shared_ptr<const IVideoPicture> picture, const QImage &converted,
                     const QRect &target) override
    {
        if (!converted.isNull()) {
            PostFrame(window, mediaId, converted, target);
        } else {
            if (onFrame)
                onFrame(window);
            std::lock_guard lock(m_mutex);
            Window &w = m_windows[window];
            ++w.frames;
            w.lastSize = picture ? picture->Size() : QSize();
            w.last = QImage();
            w.lastThread = std::this_thread::get_id();
        }
        std::lock_guard lock(m_mutex);
        Window &w = m_windows[window];
        w.lastPicture = std::move(picture);
        w.lastTarget = target;
        return TRUE;
    }

    // Pictures are noted as they come, in a batch or not.
    void BeginBatch() override {}
    void EndBatch() override {}

    Window Of(HWND window)
    {
        std::lock_guard lock(m_mutex);
        return m_windows[window];
    }
    int Frames(HWND window) { return Of(window).frames; }

    std::function<void(HWND window)> onFrame;

private:
    std::mutex m_mutex;
    std::map<HWND, Window> m_windows;
};
