#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

// What the document service keeps of one conference's shared documents, so that a participant
// who logs in to them later is brought to the same state: each open view's opening, its latest
// page and zoom, its strokes in order, and the active view. It takes the document events as
// they travel (u8 kind, u32 view id, then that kind's fields) and reads no more than the kind,
// the view id and the size; the receivers check the rest. What it keeps is bounded: views,
// strokes per view and bytes; an event beyond a bound is not kept (and still relayed).
class LoopbackDocKeeper
{
public:
    // The kinds of the document events, as the document-sharing stand-in numbers them.
    enum Kind : uint8_t { Open = 0, Page = 1, Stroke = 2, Close = 3, Activate = 4, Zoom = 5 };
    static constexpr std::size_t kMaxViews = 64;
    static constexpr std::size_t kMaxStrokesPerView = 4096;
    static constexpr std::size_t kMaxBytes = 64u << 20;

    // False when the event is malformed, names an unknown view, or would pass a bound.
    bool Keep(const QByteArray &event);
    // The events that bring a newcomer to the present state, in order: every view's opening
    // with its page, zoom and strokes (in the order the views were opened), then the active
    // view's activation.
    std::vector<QByteArray> Replay() const;
    void Clear();
    std::size_t Views() const { return m_views.size(); }
    std::size_t Bytes() const { return m_bytes; }

private:
    struct View
    {
        uint32_t id = 0;
        QByteArray open;
        QByteArray page;
        QByteArray zoom;
        std::vector<QByteArray> strokes;
        std::size_t Bytes() const;
    };
    View *Find(uint32_t id);
    void Replace(QByteArray &slot, const QByteArray &event);

    std::vector<View> m_views;
    QByteArray m_activate;
    uint32_t m_active = 0;
    std::size_t m_bytes = 0;
};
