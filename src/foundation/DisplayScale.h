#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <thread>

// The program's own display scale: the only scaling it uses (Qt's is switched off). Every
// hard-coded size goes through Scaled().
extern double g_fExchangePW;

// The default fonts that controls build their own fonts from; the start-up fills them.
extern QFont g_fontDefault;
extern QFont g_fontLarge;
extern QString g_strFontFace;
constexpr int kBaseFontSize = 12;

// The scale for a screen of cx x cy pixels: the larger of cx / 1920 and cy / 1080, then
// below 1.1 -> 1.0, strictly between 1.2 and 1.4 -> 1.6, strictly between 1.8 and 2.1 -> 2.0.
double ComputeDisplayScale(int cx, int cy);

// px multiplied by the display scale, truncated toward zero.
inline int Scaled(int px)
{
    return static_cast<int>(px * g_fExchangePW);
}

// Builds g_fontDefault and g_fontLarge for the current scale from the face name
// (fontconfig falls back when the face is not installed).
void InitDefaultFonts(const QString &face);

// Reads the system's fonts and finds those that stand in for each font's families where they are
// not installed (fontconfig's search, several milliseconds a font) on a thread of its own, so that
// the first text a window lays out finds them known. Each entry is one font's families, the
// preferred first. The thread ends by itself once done; the one returned is joined when it is
// destroyed. A thread of its own, not one of the pool's (AheadWork): Qt keeps the font engines a
// thread loaded until that thread ends, and a pool thread that lives on would keep some 3 MB of
// the font files mapped beside the UI thread's own engines.
std::jthread PrepareFontsAhead(QList<QStringList> fonts);
