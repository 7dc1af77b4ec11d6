#pragma once

#include <cstddef>

// The pinyin tables of the GB2312 characters, generated at build time from ICU's Han to Latin
// transliteration (tools/resgen/PinyinTableGen.cpp).

// GB2312 level 1 (region-position codes 1601 to 5589) is ordered by pinyin: every entry gives
// a syllable and the code of its first character, in rising order.
struct PinyinLevel1Entry
{
    const char *syllable;
    int firstCode;
};
extern const PinyinLevel1Entry kPinyinLevel1[];
extern const std::size_t kPinyinLevel1Count;

// GB2312 level 2 (codes 5601 to 8794), one entry per code from 5601; null where the code
// holds no character.
inline constexpr int kPinyinLevel2First = 5601;
inline constexpr int kPinyinLevel2Last = 8794;
extern const char *const kPinyinLevel2[kPinyinLevel2Last - kPinyinLevel2First + 1];
