#pragma once

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/FoundationConstants.h"

// The language and display scale a look test draws in, with the fonts and skin colours that
// follow them; the defaults come back when it goes.
class LookSettings
{
public:
    LookSettings(int language, double scale)
        : m_savedScale(g_fExchangePW)
    {
        CConfigManger &config = CConfigManger::Instance();
        config.LoadLanguage();
        config.SetLanguage(language);
        g_fExchangePW = scale;
        Apply();
    }
    ~LookSettings()
    {
        CConfigManger::Instance().SetLanguage(0);
        g_fExchangePW = m_savedScale;
        Apply();
    }
    LookSettings(const LookSettings &) = delete;
    LookSettings &operator=(const LookSettings &) = delete;

private:
    static void Apply()
    {
        InitDefaultFonts(kDefaultFontFace.toString());
        CConfigManger::Instance().LoadSkinColors();
    }

    double m_savedScale;
};
