#include "foundation/ConfigManger.h"

// Language texts and skin images: placeholders until the resource bundles are in.

QString CConfigManger::LoadString(unsigned id) const
{
    return QStringLiteral("Not found");
}

void CConfigManger::LoadLanguage() {}

void CConfigManger::SetLanguage(int index)
{
    m_nLanguageIndex = index;
}

void CConfigManger::LoadSkinConfig() {}

const QImage *CConfigManger::LoadPNG(unsigned id)
{
    return nullptr;
}

const QImage *CConfigManger::LoadPNGForDpi(unsigned id)
{
    return nullptr;
}

void CConfigManger::ClearImageCache() {}

QString GetLangString(unsigned id)
{
    return CConfigManger::Instance().LoadString(id);
}
