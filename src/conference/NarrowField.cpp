#include "conference/NarrowField.h"

#include "foundation/TextConvert.h"

#include <algorithm>
#include <cstring>

namespace NarrowField {

namespace {

// Length of the character that starts at text[i] in the mode; 1 for a byte that starts none.
int CharLength(const QByteArray &text, int i, int textMode)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (textMode == CTextConvert::ModeGbk)
        return (lead >= 0x81 && lead <= 0xFE && i + 1 < text.size()) ? 2 : 1;
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

QByteArray Cut(const QByteArray &text, int maxBytes, int textMode)
{
    if (maxBytes <= 0)
        return {};
    if (text.size() <= maxBytes)
        return text;
    int end = 0;
    while (end < text.size()) {
        const int next = end + CharLength(text, end, textMode);
        if (next > maxBytes)
            break;
        end = next;
    }
    return text.left(end);
}

QByteArray FromWide(const QString &text, int maxBytes)
{
    return Cut(CTextConvert::ToMultiByte(text), maxBytes, CTextConvert::TextModeValue());
}

void CopyTerminated(char *field, std::size_t size, const QByteArray &text)
{
    if (!field || size == 0)
        return;
    std::memset(field, 0, size);
    const QByteArray cut = Cut(text, int(size - 1), CTextConvert::TextModeValue());
    std::memcpy(field, cut.constData(), std::min<std::size_t>(std::size_t(cut.size()), size - 1));
}

} // namespace NarrowField
