#pragma once

#include <QByteArray>
#include <QString>

// Pinyin of Chinese names, for searching people by the letters of their names.

// Appends the pinyin of a NUL-terminated GBK text to full (syllables without tones or
// separators) and the first letter of each syllable to initials. ASCII is copied unchanged to
// both; a symbol adds "?" to full only; a character without a known reading adds "?" to both.
// GB2312 characters come from the generated tables; other GBK characters from ICU.
void PinyinOfGbk(const char *text, QByteArray &full, QByteArray &initials);

// The syllable of a GB2312 level-2 character by region-position code; "?" when the code is
// outside 5601 to 8794 or has no reading.
void PinyinOfLevel2Hanzi(int code, QByteArray &syllable);

// 1 when the text starts with an ASCII letter or a double-byte character, 2 otherwise.
int GbkCharClass(const char *text);

// The pinyin syllable (lower case, no tone) of one Chinese character; empty when it has none.
QByteArray PinyinOfHanzi(char32_t ch);
