#include "foundation/ConfigManger.h"

#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/SkinBundleLayout.h"
#include "foundation/SkinTheme.h"
#include "foundation/XAutoCritical.h"
#include "platform/Colorref.h"
#include "platform/Profile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <utility>

SkinTheme g_SkinTheme;
SkinColors g_SkinColors;

namespace {

// The language names as Client.ini stores them, by language index.
const std::array<QString, CLanguageTable::kLanguageCount> kLanguageNames = {
    QStringLiteral("Simplified Chinese"), QStringLiteral("English"),
    QStringLiteral("Traditional Chinese")};

const QString kNotFound = QStringLiteral("Not found");

QImage DecodePng(const QByteArray &bytes)
{
    // Qt's own PNG reader straight away: with format detection on, Qt first asks every image
    // plugin (and so loads each, with its libraries) whether it reads "png".
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image))
        return {};
    // Skin pictures are drawn as they are, without the colour profile they may carry.
    image.setColorSpace(QColorSpace());
    return image;
}

// A skin picture as the windows draw it: with its alpha premultiplied. QPainter converts a
// picture of straight alpha each time it draws a part of it (a panel's middle, a frame's
// edges), a large one on Qt's thread pool, which the first such drawing also starts.
QImage DecodePicture(const QByteArray &bytes)
{
    QImage image = DecodePng(bytes);
    if (image.format() == QImage::Format_ARGB32)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

QString CConfigManger::LoadString(unsigned id) const
{
    if (!m_language.IsLoaded() || id == 0)
        return kNotFound;
    const QString text = m_language.Entry(id + unsigned(m_nLanguageIndex));
    if (text.isEmpty())
        return kNotFound;
    return text.left(kMaxTextLength);
}

void CConfigManger::LoadLanguage()
{
    const QString name = Profile::GetPrivateProfileString(QStringLiteral("Language"),
                                                          QStringLiteral("Language"),
                                                          QString(), m_strClientIniPath)
                             .left(63);
    // Until the user chooses a language, the program speaks the desktop's.
    m_nLanguageIndex = name.isEmpty() ? CQtTranslations::IndexForSystemLocale() : 0;
    for (int i = 0; i < int(kLanguageNames.size()); ++i) {
        if (name == kLanguageNames[i])
            m_nLanguageIndex = i;
    }
    const bool loaded = std::exchange(m_bLanguageReadAhead, false)
                            ? m_language.IsLoaded()
                            : m_language.Load(m_strLanguageLibPath);
    if (!loaded)
        QV_LOG_WARN("加载语言资源失败 %s", qPrintable(m_strLanguageLibPath));
    m_qtTranslations.Apply(m_nLanguageIndex);
}

void CConfigManger::ReadLanguageAhead()
{
    m_language.Load(m_strLanguageLibPath);
    m_bLanguageReadAhead = true;
}

void CConfigManger::SetLanguage(int index)
{
    if (index == m_nLanguageIndex)
        return;
    if (index < 0 || index >= int(kLanguageNames.size())) {
        // Any other index would pick the texts of a neighbouring id.
        QV_LOG_WARN("SetLanguage ignores language index %d", index);
        return;
    }
    m_nLanguageIndex = index;
    Profile::WritePrivateProfileString(QStringLiteral("Language"), QStringLiteral("Language"),
                                       kLanguageNames[index], m_strClientIniPath);
    // Qt's own texts follow, and every window hears of the change.
    m_qtTranslations.Apply(index);
}

void CConfigManger::LoadSkinConfig()
{
    // A picture of the skin being left must not come into the cache afterwards.
    WaitForDecodeAhead(std::nullopt);
    m_nSkinIndex = Profile::GetPrivateProfileInt(QStringLiteral("Skins"), QStringLiteral("Skin"),
                                                 0, m_strClientIniPath);
    m_nSkinCount = Profile::GetPrivateProfileInt(QStringLiteral("SkinsConfig"),
                                                 QStringLiteral("Count"), 0, m_strSkinIniPath);
    m_bSelfLog = Profile::GetPrivateProfileInt(QStringLiteral("SkinsConfig"),
                                               QStringLiteral("IsSelfLog"), 0,
                                               m_strSkinIniPath) != 0;
    {
        XAutoCritical lock(&m_csCache);
        m_skins.Close();
        if (!m_skins.Open(m_strSkinLibPath))
            QV_LOG_WARN("加载皮肤dll失败");
    }
    LoadSkinColors();
}

void CConfigManger::LoadSkinColors()
{
    SkinTheme theme;
    theme.dScale = g_fExchangePW;
    theme.nTitleHeight = Scaled(31);
    theme.nSize2 = Scaled(36);
    theme.nSize3 = Scaled(30);
    theme.nSize4 = Scaled(36);
    theme.nSize5 = Scaled(30);
    g_SkinTheme = theme;

    auto read = [this](const char *section) {
        const QString name = QLatin1String(section) + QString::number(m_nSkinIndex);
        auto value = [&](const char *key) {
            return BYTE(Profile::GetPrivateProfileInt(name, QLatin1String(key), 0,
                                                      m_strSkinIniPath));
        };
        return RGB(value("R"), value("G"), value("B"));
    };
    g_SkinColors.clrList = read("ListCol_");
    g_SkinColors.clrListBk = read("ListBKCol_");
    g_SkinColors.clrAudio = read("AudioCol_");
    g_SkinColors.clrBack = read("BackCol_");
    g_SkinColors.clrLine = read("LineCol_");
    g_SkinColors.clrPlayBack = read("PlayBackCol_");
    g_SkinColors.clrComDlgLine = read("ComDlgLine_");
}

bool CConfigManger::EnsureSkinLoaded(bool report)
{
    if (m_skins.IsOpen())
        return true;
    if (m_skins.Open(m_strSkinLibPath))
        return true;
    if (report)
        QV_LOG_WARN("加载皮肤dll失败");
    return false;
}

unsigned CConfigManger::SkinResourceId(unsigned id) const
{
    return m_nSkinIndex > 0 ? id + unsigned(m_nSkinIndex) - 1 : id;
}

const QImage *CConfigManger::LoadPNG(unsigned id)
{
    WaitForDecodeAhead(id);
    XAutoCritical lock(&m_csCache);
    const auto cached = m_imageCache.find(id);
    if (cached != m_imageCache.end())
        return cached->second.get();

    EnsureSkinLoaded(true);
    if (id == 0)
        return nullptr;

    const unsigned nid = SkinResourceId(id);
    bool found = false;
    const QByteArray bytes = m_skins.Read(SkinBundleLayout::PngPath(nid), &found);
    if (!found) {
        QV_LOG_WARN("无法找到资源 nid=%u", nid);
        return nullptr;
    }
    QImage image = DecodePicture(bytes);
    if (image.isNull()) {
        QV_LOG_DEBUG("CConfigManger::LoadPNG nid=%u 加载失败", nid);
        return nullptr;
    }
    auto owned = std::make_unique<QImage>(std::move(image));
    const QImage *result = owned.get();
    m_imageCache.emplace(id, std::move(owned));
    return result;
}

void CConfigManger::DecodeAhead(std::vector<unsigned> ids)
{
    WaitForDecodeAhead(std::nullopt);
    m_aheadWork.Wait();
    {
        std::lock_guard lock(m_aheadMutex);
        m_decodingAhead = ids;
    }
    // The work decodes the first image of the list and takes it off when it is in the cache;
    // LoadPNG of one further down takes it back and decodes it itself: on a busy machine the
    // work may wait long for a processor, and the window being built would wait for it.
    m_aheadWork = AheadWork([this] {
        for (;;) {
            unsigned id = 0;
            {
                std::lock_guard lock(m_aheadMutex);
                if (m_decodingAhead.empty())
                    return;
                id = m_decodingAhead.front();
            }
            DecodeAheadOne(id);
            std::lock_guard lock(m_aheadMutex);
            std::erase(m_decodingAhead, id);
            m_aheadDone.notify_all();
        }
    });
}

void CConfigManger::DecodeAheadOne(unsigned id)
{
    QByteArray bytes;
    {
        XAutoCritical lock(&m_csCache);
        if (id == 0 || m_imageCache.count(id) || !EnsureSkinLoaded(false))
            return;
        bytes = m_skins.Read(SkinBundleLayout::PngPath(SkinResourceId(id)));
    }
    // Decoded without the lock, so that the windows being built meanwhile get their other
    // images; a failure is left to LoadPNG, which reports it.
    QImage image = DecodePicture(bytes);
    if (image.isNull())
        return;
    XAutoCritical lock(&m_csCache);
    m_imageCache.try_emplace(id, std::make_unique<QImage>(std::move(image)));
}

void CConfigManger::WaitForDecodeAhead(std::optional<unsigned> id)
{
    std::unique_lock lock(m_aheadMutex);
    if (id && !m_decodingAhead.empty() && m_decodingAhead.front() != *id) {
        // The thread has not come to it yet: the caller decodes it.
        std::erase(m_decodingAhead, *id);
        return;
    }
    m_aheadDone.wait(lock, [&] {
        return id ? std::find(m_decodingAhead.begin(), m_decodingAhead.end(), *id) ==
                        m_decodingAhead.end()
                  : m_decodingAhead.empty();
    });
}

const QImage *CConfigManger::LoadPNGForDpi(unsigned id)
{
    if (g_fExchangePW > 1.1) {
        if (const QImage *image = LoadPNG(id + 1))
            return image;
    }
    return LoadPNG(id);
}

QImage CConfigManger::LoadBitmap(unsigned id)
{
    XAutoCritical lock(&m_csCache);
    EnsureSkinLoaded(false);
    if (id == 0)
        return {};
    const QImage image = DecodePng(m_skins.Read(SkinBundleLayout::BitmapPath(SkinResourceId(id))));
    if (image.isNull())
        QV_LOG_DEBUG("CConfigManger::LoadBitmap Null nID=%u", id);
    return image;
}

std::optional<QCursor> CConfigManger::LoadCursor(unsigned id)
{
    QImage image;
    {
        XAutoCritical lock(&m_csCache);
        EnsureSkinLoaded(false);
        if (id == 0)
            return std::nullopt;
        image = DecodePng(m_skins.Read(SkinBundleLayout::CursorPath(SkinResourceId(id))));
    }
    if (image.isNull()) {
        QV_LOG_DEBUG("CConfigManger::LoadCursor Null nId=%u", id);
        return std::nullopt;
    }
    const QStringList hotSpot =
        image.text(QLatin1String(SkinBundleLayout::kCursorHotSpotKey)).split(u',');
    const int x = hotSpot.size() == 2 ? hotSpot[0].toInt() : 0;
    const int y = hotSpot.size() == 2 ? hotSpot[1].toInt() : 0;
    return QCursor(QPixmap::fromImage(image), x, y);
}

void CConfigManger::ClearImageCache()
{
    WaitForDecodeAhead(std::nullopt);
    XAutoCritical lock(&m_csCache);
    m_imageCache.clear();
}

QString GetLangString(unsigned id)
{
    return CConfigManger::Instance().LoadString(id);
}

QImage LoadSkinBitmap(unsigned id)
{
    return CConfigManger::Instance().LoadBitmap(id);
}
