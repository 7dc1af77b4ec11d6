#pragma once

#include "DocStroke.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// One event of the conference's shared documents, as it travels between the clients of a
// conference through the loopback server (frame DocEvent). Decoding checks every length and
// count against the bytes that arrived.
struct DocEvent
{
    enum Kind : uint8_t { Open = 0, Page = 1, Stroke = 2, Close = 3, Activate = 4, Zoom = 5 };
    static constexpr uint32_t kMaxPoints = 8192;

    Kind kind = Open;
    uint32_t viewId = 0;
    // Open: the caption, the document kind (DocPages::Kind) and the document's bytes.
    QString caption;
    uint8_t docKind = 0;
    QByteArray bytes;
    // Page: the page; Stroke: the page it is drawn on; Zoom: the step.
    uint16_t value = 0;
    DocStroke stroke;

    QByteArray Encode() const;
    static std::optional<DocEvent> Decode(const QByteArray &payload);
};
