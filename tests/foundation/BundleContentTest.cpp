// The bundles that ship beside the executable: every text and image id that the program's
// code asks for must be there, in every language and at both sizes.

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/LanguageTable.h"
#include "foundation/ResourceBundle.h"
#include "foundation/SkinBundleLayout.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The source tree: this file lives in <root>/tests/foundation/. A compiler cache may compile
// it by a path relative to the build directory, the parent of the test's bin/ directory.
QString SourceRoot()
{
    // A compiler cache with a base directory makes __FILE__ relative to the build directory,
    // which is the parent of the directory the test program is built into.
    QFileInfo source(QString::fromUtf8(__FILE__));
    if (source.isRelative())
        source.setFile(QDir(QCoreApplication::applicationDirPath() + "/..")
                           .filePath(source.filePath()));
    return source.absoluteDir().absoluteFilePath("../..");
}

// Literal ids passed to the given functions anywhere under src/, with where they are used.
QMap<unsigned, QString> IdsUsedInCode(const QString &functions)
{
    const QRegularExpression call(QStringLiteral("\\b(?:%1)\\s*\\(\\s*(\\d+)u?\\s*\\)")
                                      .arg(functions));
    QMap<unsigned, QString> ids;
    QDirIterator it(SourceRoot() + "/src", {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        auto matches = call.globalMatch(text);
        while (matches.hasNext()) {
            const auto m = matches.next();
            ids.insert(m.captured(1).toUInt(), QFileInfo(path).fileName());
        }
    }
    return ids;
}

QHash<unsigned, QString> ShippedTable()
{
    CResourceBundle bundle;
    if (!bundle.Open(Paths::ExecutableDir() + "Language.rcc"))
        return {};
    QHash<unsigned, QString> entries;
    CLanguageTable::Parse(bundle.Read(QLatin1String(CLanguageTable::kTablePath)), entries);
    return entries;
}

// Whether id starts a text. Texts of adjacent ids (1819 and 1822) make one run of entries, so
// the starts are every third entry from the start of the run.
bool IsTextId(const QHash<unsigned, QString> &entries, unsigned id)
{
    if (!entries.contains(id))
        return false;
    unsigned first = id;
    while (first > 0 && entries.contains(first - 1))
        --first;
    return (id - first) % 3 == 0;
}

} // namespace

TEST(BundleContent, SourceTreeIsFound)
{
    EXPECT_TRUE(QFileInfo::exists(SourceRoot() + "/src/foundation/ConfigManger.h"));
}

TEST(BundleContent, ShippedLanguageTableHasThreeTextsPerId)
{
    const QHash<unsigned, QString> entries = ShippedTable();
    ASSERT_FALSE(entries.isEmpty());
    const QRegularExpression placeholder(QStringLiteral("%[sdu]"));
    auto placeholders = [&](const QString &text) {
        QStringList list;
        auto it = placeholder.globalMatch(text);
        while (it.hasNext())
            list << it.next().captured();
        return list;
    };
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const unsigned id = it.key();
        if (!IsTextId(entries, id))
            continue;
        for (unsigned l = 0; l < 3; ++l) {
            ASSERT_TRUE(entries.contains(id + l)) << id;
            EXPECT_FALSE(entries.value(id + l).trimmed().isEmpty()) << id << " language " << l;
            EXPECT_LE(entries.value(id + l).size(), CConfigManger::kMaxTextLength) << id;
        }
        EXPECT_EQ(placeholders(entries.value(id)), placeholders(entries.value(id + 1))) << id;
        EXPECT_EQ(placeholders(entries.value(id)), placeholders(entries.value(id + 2))) << id;
    }
}

TEST(BundleContent, EveryTextIdInCodeIsInTheTable)
{
    const QHash<unsigned, QString> entries = ShippedTable();
    ASSERT_FALSE(entries.isEmpty());
    const auto used = IdsUsedInCode(QStringLiteral("GetLangString|LoadString"));
    for (auto it = used.begin(); it != used.end(); ++it) {
        EXPECT_TRUE(IsTextId(entries, it.key()))
            << "text id " << it.key() << " used in " << it.value().toStdString()
            << " is not in resources/language/Language.txt";
    }
}

TEST(BundleContent, EveryImageIdInCodeIsInTheSkin)
{
    CResourceBundle skins;
    ASSERT_TRUE(skins.Open(Paths::ExecutableDir() + "Skins.rcc"));
    const auto pngs = IdsUsedInCode(QStringLiteral("LoadPNG|LoadPNGForDpi"));
    for (auto it = pngs.begin(); it != pngs.end(); ++it) {
        EXPECT_TRUE(skins.Contains(SkinBundleLayout::PngPath(it.key())))
            << "image id " << it.key() << " used in " << it.value().toStdString()
            << " is not in resources/skin/SkinImages.txt";
    }
    const auto bitmaps = IdsUsedInCode(QStringLiteral("LoadBitmap|LoadSkinBitmap"));
    for (auto it = bitmaps.begin(); it != bitmaps.end(); ++it)
        EXPECT_TRUE(skins.Contains(SkinBundleLayout::BitmapPath(it.key()))) << it.key();
    const auto cursors = IdsUsedInCode(QStringLiteral("LoadCursor"));
    for (auto it = cursors.begin(); it != cursors.end(); ++it)
        EXPECT_TRUE(skins.Contains(SkinBundleLayout::CursorPath(it.key()))) << it.key();
}

TEST(BundleContent, EveryCataloguedImageHasItsDoubleSizeVariant)
{
    CResourceBundle skins;
    ASSERT_TRUE(skins.Open(Paths::ExecutableDir() + "Skins.rcc"));
    QFile catalogue(SourceRoot() + "/resources/skin/SkinImages.txt");
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
    int count = 0;
    while (!catalogue.atEnd()) {
        const QString line = QString::fromUtf8(catalogue.readLine());
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(u'\t');
        const unsigned id = f[0].toUInt();
        const QSize size(f[2].toInt(), f[3].toInt());
        const QImage normal = QImage::fromData(skins.Read(SkinBundleLayout::PngPath(id)));
        const QImage high = QImage::fromData(skins.Read(SkinBundleLayout::PngPath(id + 1)));
        EXPECT_EQ(normal.size(), size) << id;
        EXPECT_EQ(high.size(), size * 2) << id;
        // Real pictures: something is drawn.
        bool drawn = false;
        for (int y = 0; y < normal.height() && !drawn; ++y)
            for (int x = 0; x < normal.width() && !drawn; ++x)
                drawn = qAlpha(normal.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn) << id;
        ++count;
    }
    EXPECT_GT(count, 100);
}

TEST(BundleContent, ShippedBundlesServeTheConfiguration)
{
    CConfigManger config;
    config.LoadLanguage();
    config.SetLanguage(1);
    EXPECT_EQ(config.LoadString(1), QStringLiteral("Video Conference"));
    config.SetLanguage(0);
    EXPECT_EQ(config.LoadString(760), QStringLiteral("确定"));

    const double saved = g_fExchangePW;
    g_fExchangePW = 2.0;
    config.LoadSkinConfig();
    const QImage *close = config.LoadPNGForDpi(162);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->size(), QSize(32, 32));
    EXPECT_EQ(config.LoadPNG(162)->size(), QSize(16, 16));
    EXPECT_TRUE(config.LoadCursor(92).has_value());
    EXPECT_EQ(config.LoadBitmap(88).size(), QSize(26, 26));
    g_fExchangePW = saved;
}

// Pictures that tell users apart must not look alike: the participant lists' status icon of a
// chair kind and of the others.
TEST(BundleContent, ImagesThatTellStatesApartDiffer)
{
    CResourceBundle skins;
    ASSERT_TRUE(skins.Open(Paths::ExecutableDir() + "Skins.rcc"));
    const std::pair<unsigned, unsigned> pairs[] = {{856, 858}};
    for (const auto &[first, second] : pairs) {
        const QImage a = QImage::fromData(skins.Read(SkinBundleLayout::PngPath(first)));
        const QImage b = QImage::fromData(skins.Read(SkinBundleLayout::PngPath(second)));
        ASSERT_FALSE(a.isNull()) << first;
        EXPECT_NE(a, b) << first << " and " << second << " are drawn alike";
    }
}
