#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Conversion between wide text (QString) and narrow text (QByteArray) in GBK (code page 936) or
// UTF-8 (code page 65001). The "active" conversions follow the process-wide text mode:
// 1 = UTF-8, 2 = GBK; any other mode makes them give a null result.
class CTextConvert
{
public:
    enum TextMode { ModeUtf8 = 1, ModeGbk = 2 };

    static int TextModeValue();
    static void SetTextModeValue(int mode);

    static QByteArray WideToGbk(const QString &text);
    static QString GbkToWide(const QByteArray &text);
    static QByteArray WideToUtf8(const QString &text);
    static QString Utf8ToWide(const QByteArray &text);

    // Active conversions: null QByteArray / null QString for an unknown text mode.
    static QByteArray ToMultiByte(const QString &text);
    static QString ToWide(const QByteArray &text);
    // Like ToWide, but an empty (not null) string for an unknown mode.
    static QString ToCString(const QByteArray &text);

    // Byte i of the 16-byte field becomes character i (high byte 0) of the 32-byte field, and
    // back (the low bytes). Nothing is written when a field is missing.
    static bool WidenField16(const std::uint8_t *in16, std::uint8_t *out32);
    static bool NarrowField16(const std::uint8_t *in32, std::uint8_t *out16);
};

// The first n characters and "..." when the text is longer than n (n >= 1); else unchanged.
QString TruncateWithEllipsis(const QString &text, int n);
