#include "foundation/TextConvert.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>

// Every conversion works on the text up to its first NUL, as the narrow and wide C strings that
// the module libraries and the servers hand over do. An empty input gives an empty, non-null
// result, so that only an unknown text mode yields a null result.

namespace {

// The process-wide text mode; the configuration object forwards its getter and setter here.
std::atomic<int> s_textMode{CTextConvert::ModeUtf8};

const char kGbkName[] = "GBK";

QByteArray UpToNul(const QByteArray &text)
{
    const qsizetype nul = text.indexOf('\0');
    return nul < 0 ? text : text.left(nul);
}

QStringView UpToNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? QStringView(text) : QStringView(text).left(nul);
}

QByteArray NonNull(QByteArray bytes)
{
    return bytes.isNull() ? QByteArray("") : bytes;
}

QString NonNull(QString text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

int CTextConvert::TextModeValue()
{
    return s_textMode.load();
}

void CTextConvert::SetTextModeValue(int mode)
{
    s_textMode.store(mode);
}

QByteArray CTextConvert::WideToGbk(const QString &text)
{
    QStringEncoder encoder(kGbkName);
    return NonNull(encoder.encode(UpToNul(text)));
}

QString CTextConvert::GbkToWide(const QByteArray &text)
{
    QStringDecoder decoder(kGbkName);
    return NonNull(QString(decoder.decode(UpToNul(text))));
}

QByteArray CTextConvert::WideToUtf8(const QString &text)
{
    return NonNull(UpToNul(text).toUtf8());
}

QString CTextConvert::Utf8ToWide(const QByteArray &text)
{
    return NonNull(QString::fromUtf8(UpToNul(text)));
}

QByteArray CTextConvert::ToMultiByte(const QString &text)
{
    switch (TextModeValue()) {
    case ModeUtf8:
        return WideToUtf8(text);
    case ModeGbk:
        return WideToGbk(text);
    default:
        return QByteArray();
    }
}

QString CTextConvert::ToWide(const QByteArray &text)
{
    switch (TextModeValue()) {
    case ModeUtf8:
        return Utf8ToWide(text);
    case ModeGbk:
        return GbkToWide(text);
    default:
        return QString();
    }
}

QString CTextConvert::ToCString(const QByteArray &text)
{
    const QString wide = ToWide(text);
    return wide.isNull() ? QStringLiteral("") : wide;
}

bool CTextConvert::WidenField16(const std::uint8_t *in16, std::uint8_t *out32)
{
    if (!in16 || !out32)
        return false;
    for (int i = 0; i < 16; ++i) {
        out32[2 * i] = in16[i];
        out32[2 * i + 1] = 0;
    }
    return true;
}

bool CTextConvert::NarrowField16(const std::uint8_t *in32, std::uint8_t *out16)
{
    if (!in32 || !out16)
        return false;
    for (int i = 0; i < 16; ++i)
        out16[i] = in32[2 * i];
    return true;
}

QString TruncateWithEllipsis(const QString &text, int n)
{
    if (n < 1 || text.size() <= n)
        return text;
    return text.left(n) + QStringLiteral("...");
}
