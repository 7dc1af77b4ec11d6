/*
 * Turns a document event into the bytes of one frame and back. Encode writes the kind and the view
 * id first, then the fields which that kind uses. Decode reads them in the same order, so a field
 * added to one must be added to the other at the same place. A refused payload gives no event at
 * all, which leaves the caller nothing half-filled to apply.
 */
#include "DocEvents.h"

#include "LoopbackWire.h"

using LoopbackWire::Reader;
using LoopbackWire::Writer;

QByteArray DocEvent::Encode() const
{
    Writer w;
    w.U8(kind);
    w.U32(viewId);
    switch (kind) {
    case Open:
        w.Text(caption);
        w.U8(docKind);
        w.Bytes(bytes);
        break;
    case Page:
    case Zoom:
        w.U16(value);
        break;
    case Stroke:
        w.U16(value);
        w.U8(stroke.tool);
        w.U8(stroke.size);
        w.U8(stroke.colour);
        w.Text(stroke.text);
        w.U32(uint32_t(stroke.points.size()));
        for (const QPoint &p : stroke.points) {
            // Coordinates keep their low 16 bits, so values from 0 to 65535 survive the trip.
            w.U16(uint16_t(p.x()));
            w.U16(uint16_t(p.y()));
        }
        break;
    case Close:
    case Activate:
        break;
    }
    return w.Data();
}

std::optional<DocEvent> DocEvent::Decode(const QByteArray &payload)
{
    Reader r(payload);
    DocEvent e;
    const uint8_t kind = r.U8();
    e.viewId = r.U32();
    // Checked before the cast, so the switch below sees a named kind. View id 0 is refused because
    // DocShareStandIn uses 0 for no view.
    if (kind > Zoom || e.viewId == 0)
        return std::nullopt;
    e.kind = Kind(kind);
    switch (e.kind) {
    case Open:
        e.caption = r.Text();
        e.docKind = r.U8();
        e.bytes = r.Bytes();
        if (e.docKind > 2)
            return std::nullopt;
        break;
    case Page:
    case Zoom:
        e.value = r.U16();
        break;
    case Stroke: {
        e.value = r.U16();
        e.stroke.tool = r.U8();
        e.stroke.size = r.U8();
        e.stroke.colour = r.U8();
        e.stroke.text = r.Text();
        const uint32_t n = r.U32();
        // Each point takes four bytes: a count beyond what arrived is refused before reserving.
        if (r.Failed() || n == 0 || n > kMaxPoints || !DocStroke::IsDrawingTool(e.stroke.tool)
            || e.stroke.size > 2 || e.stroke.colour > 5
            || qsizetype(n) * 4 > payload.size())
            return std::nullopt;
        e.stroke.points.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            const int x = r.U16();
            const int y = r.U16();
            e.stroke.points.emplace_back(x, y);
        }
        break;
    }
    case Close:
    case Activate:
        break;
    }
    if (!r.Done())
        return std::nullopt;
    return e;
}
