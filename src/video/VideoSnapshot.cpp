/*
 * Composes a snapshot's path from folder, cleaned name, optional channel suffix and time, then
 * numbers it until the caller's exists test finds a free one. The file system is consulted only
 * through that test.
 */
#include "video/VideoSnapshot.h"

namespace VideoSnapshot {

QString SafeNamePart(const QString &name)
{
    static const QString kUnsafe = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (kUnsafe.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            out.append(QLatin1Char('_'));
        else
            out.append(c);
    }
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    out = out.trimmed().left(100);
    // Reached for a name such as "...", which the steps above empty.
    return out.isEmpty() ? QStringLiteral("video") : out;
}

QString TimePart(const QDateTime &time)
{
    return QStringLiteral("(_") + time.toString(QStringLiteral("HH-mm")) + QLatin1Char(')');
}

QString ChooseFileName(const QString &folder, const QString &displayName, uint8_t channel,
                       const QDateTime &time, const std::function<bool(const QString &)> &exists)
{
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base.append(QLatin1Char('/'));
    base += SafeNamePart(displayName);
    // Channel 0 adds nothing; channel 1 adds "-2".
    if (channel != 0)
        base += QStringLiteral("-%1").arg(channel + 1);
    base += TimePart(time);
    // At 14:05 "Ann" gives Ann(_14-05).bmp, then Ann(_14-05)_1.bmp if that is taken.
    for (int n = 0; n < 10000; ++n) {
        const QString candidate =
            n > 0 ? QStringLiteral("%1_%2.bmp").arg(base).arg(n) : base + QStringLiteral(".bmp");
        if (!exists(candidate))
            return candidate;
    }
    return {};
}

} // namespace VideoSnapshot
