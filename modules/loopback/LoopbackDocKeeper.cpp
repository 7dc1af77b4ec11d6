/*
 * Reduces a conference's document events to the ones a newcomer needs. Keep sorts each event by
 * kind: a page or zoom replaces the previous one, a stroke is appended, and a close or a second
 * opening discards what the view held. Replay strings the remaining events together again. m_bytes
 * has to equal the sum of the views' bytes after each change, since the size bound is tested
 * against it.
 */
#include "LoopbackDocKeeper.h"

#include "LoopbackWire.h"

#include <algorithm>

namespace {

constexpr qsizetype kHeader = 5;   // u8 kind, u32 view id

// Builds an activation that no client sent, in the usual five-byte layout, for the case where
// closing a view makes another one active.
QByteArray ActivateEvent(uint32_t viewId)
{
    LoopbackWire::Writer w;
    w.U8(LoopbackDocKeeper::Activate);
    w.U32(viewId);
    return w.Data();
}

} // namespace

std::size_t LoopbackDocKeeper::View::Bytes() const
{
    std::size_t n = std::size_t(open.size() + page.size() + zoom.size());
    for (const QByteArray &stroke : strokes)
        n += std::size_t(stroke.size());
    return n;
}

LoopbackDocKeeper::View *LoopbackDocKeeper::Find(uint32_t id)
{
    const auto it = std::find_if(m_views.begin(), m_views.end(),
                                 [id](const View &v) { return v.id == id; });
    return it == m_views.end() ? nullptr : &*it;
}

void LoopbackDocKeeper::Replace(QByteArray &slot, const QByteArray &event)
{
    // The old size is part of m_bytes, so taking it off first cannot wrap the unsigned total below
    // zero.
    m_bytes = m_bytes - std::size_t(slot.size()) + std::size_t(event.size());
    slot = event;
}

bool LoopbackDocKeeper::Keep(const QByteArray &event)
{
    if (event.size() < kHeader)
        return false;
    LoopbackWire::Reader r(event);
    const uint8_t kind = r.U8();
    const uint32_t id = r.U32();
    // View id 0 is refused because m_active uses 0 for no active view.
    if (r.Failed() || id == 0 || kind > Zoom)
        return false;
    const std::size_t size = std::size_t(event.size());
    View *view = Find(id);
    switch (kind) {
    case Open:
        if (view) {
            // The view opens again: what it held goes.
            if (m_bytes - view->Bytes() + size > kMaxBytes)
                return false;
            // The old bytes must be counted before the assignment replaces them. The view keeps
            // its place in the order, and if it was active it stays so.
            m_bytes -= view->Bytes();
            *view = View{id, event, {}, {}, {}};
            m_bytes += size;
            return true;
        }
        if (m_views.size() >= kMaxViews || m_bytes + size > kMaxBytes)
            return false;
        m_views.push_back(View{id, event, {}, {}, {}});
        m_bytes += size;
        return true;
    case Close:
        if (!view)
            return false;
        m_bytes -= view->Bytes();
        m_views.erase(m_views.begin() + (view - m_views.data()));
        // The clients show the first open view after the active one closed.
        if (m_active == id) {
            m_active = m_views.empty() ? 0 : m_views.front().id;
            m_activate = m_active ? ActivateEvent(m_active) : QByteArray();
        }
        return true;
    case Activate:
        if (!view)
            return false;
        m_active = id;
        m_activate = event;
        return true;
    default:
        break;
    }
    if (!view || m_bytes + size > kMaxBytes)
        return false;
    if (kind == Page) {
        Replace(view->page, event);
    } else if (kind == Zoom) {
        Replace(view->zoom, event);
    } else {
        if (view->strokes.size() >= kMaxStrokesPerView)
            return false;
        view->strokes.push_back(event);
        m_bytes += size;
    }
    return true;
}

std::vector<QByteArray> LoopbackDocKeeper::Replay() const
{
    std::vector<QByteArray> events;
    for (const View &view : m_views) {
        events.push_back(view.open);
        if (!view.page.isEmpty())
            events.push_back(view.page);
        if (!view.zoom.isEmpty())
            events.push_back(view.zoom);
        events.insert(events.end(), view.strokes.begin(), view.strokes.end());
    }
    // Comes last, so that the view it names has been opened by then.
    if (m_active)
        events.push_back(m_activate);
    return events;
}

void LoopbackDocKeeper::Clear()
{
    m_views.clear();
    m_activate.clear();
    m_active = 0;
    m_bytes = 0;
}
