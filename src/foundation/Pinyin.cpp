/*
 * Turns GBK text into pinyin, and classifies a text by its first character. PinyinOfGbk walks the
 * bytes and sends each double-byte character one of three ways: a search of the level-1 table, a
 * direct look-up in the level-2 table, or conversion to Unicode and ICU's transliterator. The ICU
 * object is shared by all callers and used under a mutex.
 */
#include "foundation/Pinyin.h"

#include "foundation/PinyinTables.h"
#include "foundation/TextConvert.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <QList>

#include <memory>
#include <mutex>

namespace {

constexpr int kLevel1First = 1601;
constexpr int kLevel1Last = 5589;

// Each byte less 160 gives a two-digit number: 0xB0 0xA1 is 16 and 1, so the code is 1601, the
// first of level 1.
int RegionCode(unsigned char b1, unsigned char b2)
{
    return (int(b1) - 160) * 100 + (int(b2) - 160);
}

bool IsGbkLead(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool IsGbkTrail(unsigned char b)
{
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// A GB2312 character: both bytes in 0xA1..0xFE.
bool IsGb2312Pair(unsigned char b1, unsigned char b2)
{
    return b1 >= 0xA1 && b1 <= 0xFE && b2 >= 0xA1 && b2 <= 0xFE;
}

// Scans from the last entry down; as firstCode rises, the first hit is the run that holds the
// code. If runs began at 1601 and 1610, code 1605 would pass over the second and take the first.
// Null when the code lies before every run.
const char *Level1Syllable(int code)
{
    for (std::size_t i = kPinyinLevel1Count; i-- > 0;) {
        if (kPinyinLevel1[i].firstCode <= code)
            return kPinyinLevel1[i].syllable;
    }
    return nullptr;
}

void AppendSyllable(const QByteArray &syllable, QByteArray &full, QByteArray &initials)
{
    full += syllable;
    initials += syllable.left(1);
}

} // namespace

QByteArray PinyinOfHanzi(char32_t ch)
{
    static std::mutex mutex;
    static std::unique_ptr<icu::Transliterator> transliterator;
    // Remembers a failed creation as well, so that ICU is asked only once.
    static bool tried = false;

    // Other scripts leave here, before the lock is taken.
    if (u_getIntPropertyValue(UChar32(ch), UCHAR_SCRIPT) != USCRIPT_HAN)
        return {};
    std::lock_guard<std::mutex> lock(mutex);
    if (!tried) {
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        transliterator.reset(icu::Transliterator::createInstance(
            "Han-Latin; Latin-ASCII; Lower", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            transliterator.reset();
    }
    if (!transliterator)
        return {};
    icu::UnicodeString text;
    text.append(UChar32(ch));
    transliterator->transliterate(text);
    std::string out;
    text.toUTF8String(out);
    QByteArray syllable;
    // Keeps only the letters, so spaces or characters that ICU left as they were do not reach the
    // syllable.
    for (char c : out) {
        if (c >= 'a' && c <= 'z')
            syllable += c;
    }
    return syllable;
}

void PinyinOfLevel2Hanzi(int code, QByteArray &syllable)
{
    // The "?" stands unless the table supplies a reading, so syllable is set on every path.
    syllable = "?";
    if (code < kPinyinLevel2First || code > kPinyinLevel2Last)
        return;
    if (const char *entry = kPinyinLevel2[code - kPinyinLevel2First])
        syllable = entry;
}

void PinyinOfGbk(const char *text, QByteArray &full, QByteArray &initials)
{
    if (!text)
        return;
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    while (*p) {
        const unsigned char b1 = *p;
        if (b1 < 0x81) {
            full += char(b1);
            initials += char(b1);
            ++p;
            continue;
        }
        // b1 is not NUL, so p[1] is at worst the terminator; testing it before p moves by two
        // keeps the walk inside the text.
        const unsigned char b2 = p[1];
        if (b2 == 0) {
            // A lone lead byte at the end: nothing readable follows.
            full += '?';
            return;
        }
        p += 2;
        if (IsGb2312Pair(b1, b2)) {
            const int code = RegionCode(b1, b2);
            if (code < kLevel1First) {
                full += '?';
            } else if (code > kLevel1Last) {
                // Codes 5590 to 5600 lie between the two levels and come here too; the look-up's
                // range check turns them into "?".
                QByteArray syllable;
                PinyinOfLevel2Hanzi(code, syllable);
                AppendSyllable(syllable, full, initials);
            } else {
                AppendSyllable(Level1Syllable(code), full, initials);
            }
            continue;
        }
        // Outside GB2312: a GBK extension character, read through ICU.
        if (!IsGbkLead(b1) || !IsGbkTrail(b2)) {
            full += '?';
            continue;
        }
        const char pair[3] = {char(b1), char(b2), 0};
        const QString wide = CTextConvert::GbkToWide(QByteArray(pair, 2));
        const QByteArray syllable = wide.isEmpty() ? QByteArray()
                                                   : PinyinOfHanzi(wide.toUcs4().value(0));
        if (syllable.isEmpty())
            full += '?';
        else
            AppendSyllable(syllable, full, initials);
    }
}

int GbkCharClass(const char *text)
{
    if (!text)
        return 2;
    const auto b1 = static_cast<unsigned char>(text[0]);
    // An empty text has no second byte to read.
    const auto b2 = static_cast<unsigned char>(b1 ? text[1] : 0);
    if ((b1 >= 'a' && b1 <= 'z') || (b1 >= 'A' && b1 <= 'Z'))
        return 1;
    // From 160 up the first byte decides alone; lead bytes below that also need a valid trail
    // byte.
    if (b1 >= 160)
        return 1;
    if (IsGbkLead(b1) && IsGbkTrail(b2))
        return 1;
    return 2;
}
