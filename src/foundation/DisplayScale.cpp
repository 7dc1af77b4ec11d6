/*
 * Works out the display scale, builds the default fonts with it and warms up the font search on a
 * thread. InitDefaultFonts reads g_fExchangePW through Scaled, so the scale must be set first.
 */
#include "foundation/DisplayScale.h"

#include <QFontMetrics>

#include <algorithm>

double g_fExchangePW = 1.0;
QFont g_fontDefault;
QFont g_fontLarge;
QString g_strFontFace;

double ComputeDisplayScale(int cx, int cy)
{
    // 2560 x 1440 gives 1.33 and becomes 1.6; 1920 x 1200 gives 1.11, falls in no band and is
    // kept.
    double s = std::max(cx / 1920.0, cy / 1080.0);
    if (s < 1.1)
        s = 1.0;
    else if (s > 1.2 && s < 1.4)
        s = 1.6;
    else if (s > 1.8 && s < 2.1)
        s = 2.0;
    return s;
}

void InitDefaultFonts(const QString &face)
{
    g_fontDefault = QFont(face);
    g_fontDefault.setPixelSize(Scaled(kBaseFontSize));
    g_fontDefault.setWeight(QFont::Normal);
    g_strFontFace = g_fontDefault.family();

    g_fontLarge = g_fontDefault;
    g_fontLarge.setPixelSize(Scaled(14));
}

std::jthread PrepareFontsAhead(QList<QStringList> fonts)
{
    // The list is moved into the thread's function, so the caller's may go away.
    return std::jthread([fonts = std::move(fonts)] {
        for (const QStringList &families : fonts) {
            QFont font;
            font.setFamilies(families);
            font.setPixelSize(kBaseFontSize);
            // Han, Latin and common characters: the scripts of the program's texts, each of
            // which has stand-ins of its own.
            QFontMetrics(font).horizontalAdvance(QStringLiteral("视频会议 Video 0123"));
        }
    });
}
