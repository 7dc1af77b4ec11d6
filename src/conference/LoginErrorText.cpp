#include "conference/LoginErrorText.h"

#include "foundation/ConfigManger.h"

#include <utility>

unsigned LoginErrorTextId(int code, int type)
{
    static constexpr std::pair<int, unsigned> kTexts[] = {
        {-1, 1864},     {-2, 1831},     {0x1000, 3130},  {0x1002, 1765}, {0x1004, 1768},
        {0x1006, 1771}, {0x1008, 1774}, {0x100A, 1948},  {0x1012, 1777}, {0x1014, 1780},
        {0x1016, 1783}, {0x1018, 1786}, {0x101A, 11345}, {0x1036, 970},  {0x8001, 1789},
        {0x8002, 1792}, {0x8003, 1795}, {0x8005, 1798},  {0x8009, 1804}, {0x800B, 1807},
        {0x800D, 1810}, {0x800F, 1813}, {0x8011, 1816},  {0x8013, 1951}, {0x8015, 1804},
        {0x8017, 2608},
    };
    if (code == 0x8007)
        return type == 2 ? 1948 : 1801;
    for (const auto &[c, id] : kTexts) {
        if (c == code)
            return id;
    }
    return 1819;
}

QString LoginErrorText(int code, uint16_t detail, int type)
{
    const QString text = GetLangString(LoginErrorTextId(code, type));
    if (code == 0x1000)
        return QString::asprintf(text.toUtf8().constData(), detail / 60, detail % 60);
    return text;
}
