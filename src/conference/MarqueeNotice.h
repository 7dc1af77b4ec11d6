#pragma once

#include <QByteArray>
#include <QString>

// The marquee notice as the shared conference data holds it: at most kMaxBytes of narrow text
// in the process-wide text mode, after a length byte.
namespace MarqueeNotice {

constexpr int kMaxBytes = 241;

// The notice in the text mode, cut after the last whole character that fits kMaxBytes.
QByteArray ToNarrow(const QString &text);

} // namespace MarqueeNotice
