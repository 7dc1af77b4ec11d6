/*
 * Runs one pass of the rotation over the reserved windows. A window is either stopped, because the
 * host's video maximum is used up or it cannot be used, or moved on by Step, whose successes are
 * counted and reported to the host. StopWindow puts the ids it takes from a window back in the
 * queue, so they can come round again.
 */
#include "video/AutoCycleVideo.h"

#include "video/DlgVideo.h"
#include "video/RotationHost.h"

#include <algorithm>

int AutoCycleVideo::CountShown() const
{
    const std::vector<CDlgVideo *> windows = Windows();
    return int(std::count_if(windows.begin(), windows.end(),
                             [](const CDlgVideo *w) { return w->GetSourceId() != 0; }));
}

int AutoCycleVideo::PumpAndRelayout()
{
    // This early return also skips RotationPassDone, so the host hears nothing of such a pass.
    if (CandidateCount() == 0)
        return 0;
    const std::vector<CDlgVideo *> windows = Windows();
    const int listed = int(windows.size());
    const bool automatic = m_pHost && m_pHost->IsAutomaticLayout();
    auto first = windows.begin();
    // With too few candidates for all windows and at least one window empty, the pass starts at
    // the first empty one, and those before it keep their picture. CountShown() < listed
    // guarantees that the search finds one.
    if (CandidateCount() < listed && CountShown() < listed && automatic) {
        first = std::find_if(windows.begin(), windows.end(),
                             [](const CDlgVideo *w) { return w->GetSourceId() == 0; });
    }
    int switched = 0;
    for (auto it = first; it != windows.end(); ++it) {
        CDlgVideo *window = *it;
        const int maximum = m_pHost ? m_pHost->VideoMaximum() : 0;
        const int flagged = m_pHost ? m_pHost->FlaggedChannelCount() : 0;
        // Counted afresh for each window, since stopping one frees a place. With a maximum of 4, 3
        // shown and 1 flagged, 4 <= 4 stops this window; if it showed a source, 2 + 1 then lets
        // the next one step.
        if (maximum <= CountShown() + flagged) {
            StopWindow(window);
            continue;
        }
        if (m_pHost && m_pHost->StateByte() == 1)
            break;
        if (window->IsUsable()) {
            // A usable window that is collapsed to under 2 pixels is passed over and keeps its
            // source.
            if (window->height() < 2)
                continue;
            switched += Step(window) ? 1 : 0;
        } else if (automatic && CandidateCount() > 0) {
            switched += Step(window) ? 1 : 0;
        } else {
            StopWindow(window);
        }
    }
    if (m_pHost)
        m_pHost->RotationPassDone(switched);
    return switched;
}

void AutoCycleVideo::StopWindow(CDlgVideo *window)
{
    if (!window)
        return;
    // Read before it is cleared, because stopping the media and queueing again both need the old
    // id.
    const uint16_t source = window->GetSourceId();
    if (source != 0) {
        window->SetSourceId(0);
        if (m_pHost) {
            m_pHost->StopMedia(source);
            m_pHost->ClearShownId(window->GetPlaceIndex());
        }
    }
    const uint16_t stream = window->GetStreamId();
    if (stream != 0) {
        window->SetStreamId(0, false);
        if (m_pHost)
            m_pHost->StopMedia(stream);
        PushBack(stream);
    }
    PushBack(source);
}
