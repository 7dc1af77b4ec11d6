#pragma once

#include <QStringView>

// Separator between the entries of a displayed list of names.
inline constexpr QStringView kListSeparator = u"; ";

// The font face that the application asks for unless the configuration names another.
inline constexpr QStringView kDefaultFontFace = u"微软雅黑";
