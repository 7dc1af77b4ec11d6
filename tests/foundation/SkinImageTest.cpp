/*
 * Drives CConfigManger over a small generated skin bundle and checks which picture an id gives for
 * the current skin and display scale, what the cache keeps and what is logged on failure. The
 * fixture points XDG_DATA_HOME at a temporary directory, builds the bundle there and hands its
 * path to a new configuration. Tests then choose a skin or load the settings and ask for pictures.
 * The display scale, the colours and the theme are globals, so a test sets the scale before the
 * call that depends on it.
 */
#include "ResourceTestSupport.h"
#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/SkinBundleLayout.h"
#include "foundation/SkinTheme.h"
#include "platform/Colorref.h"
#include "platform/Profile.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A black cursor picture with its hot spot stored as PNG text in the form "x,y"; LoadCursor is
// expected to read (3, 5) back from it.
QByteArray CursorBytes()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::black);
    image.setText(QLatin1String(SkinBundleLayout::kCursorHotSpotKey), QStringLiteral("3,5"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A configuration over a fresh data directory with a small skin bundle:
// images 100 (10 px), 102 (12 px), 200 (20 px, no high-DPI variant), 300 (30 px) with its
// variant 301 (60 px), 400 (not a PNG); bitmap 98, cursor 92.
class SkinImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_saved = qgetenv("XDG_DATA_HOME");
        m_savedScale = g_fExchangePW;
        // Set before the configuration is made, so that it meets the temporary directory from the
        // start and not the user's own data.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
        using namespace SkinBundleLayout;
        // Some tests rely on ids that are absent here, among them pictures 101, 104 and 201 and
        // bitmaps 96 and 99, so a new entry must not use those.
        m_bundle = MakeBundle(m_home.path(), QStringLiteral("Skins.rcc"),
                              {{PngPath(100), PngBytes(10, 10, 0xffff0000)},
                               {PngPath(102), PngBytes(12, 12, 0xff00ff00)},
                               {PngPath(200), PngBytes(20, 20, 0xff0000ff)},
                               {PngPath(300), PngBytes(30, 30, 0xff000000)},
                               {PngPath(301), PngBytes(60, 60, 0xff000000)},
                               {PngPath(400), QByteArray("not a picture")},
                               {BitmapPath(98), PngBytes(10, 30, 0xffffffff)},
                               {CursorPath(92), CursorBytes()}});
        ASSERT_FALSE(m_bundle.isEmpty());
        m_config = std::make_unique<CConfigManger>();
        // This sets the path and no more. Loading is left to the test, or to the first LoadPNG.
        m_config->SetSkinLibPath(m_bundle);
    }
    void TearDown() override
    {
        // The configuration goes first, and with it any decoding still under way, before the scale
        // and the data directory it worked with are changed back.
        m_config.reset();
        g_fExchangePW = m_savedScale;
        qputenv("XDG_DATA_HOME", m_saved);
    }

    // Writes the index to the client's ini file and then loads the settings again, which is what
    // makes it take effect. A failed ASSERT in here leaves this helper but not the test that
    // called it.
    void useSkin(int index)
    {
        ASSERT_TRUE(Profile::WritePrivateProfileString("Skins", "Skin", QString::number(index),
                                                       m_config->GetClientIniPath()));
        m_config->LoadSkinConfig();
    }

    QTemporaryDir m_home;
    QByteArray m_saved;
    double m_savedScale = 1.0;
    QString m_bundle;
    std::unique_ptr<CConfigManger> m_config;
};

struct ShiftCase
{
    int skin;
    unsigned id;
    int expectedWidth; // 0: no image
};

// WithParamInterface adds the table to the existing fixture, which stays usable for the TEST_F
// tests.
class SkinShift : public SkinImageTest, public ::testing::WithParamInterface<ShiftCase>
{
};

} // namespace

TEST_P(SkinShift, SkinIndexShiftsIdsBySkinMinusOne)
{
    const ShiftCase &c = GetParam();
    useSkin(c.skin);
    const QImage *image = m_config->LoadPNG(c.id);
    if (c.expectedWidth == 0) {
        EXPECT_EQ(image, nullptr);
    } else {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), c.expectedWidth);
    }
}

// The id looked up is id + skin - 1, except that skin 0 shifts nothing, like skin 1. Skin 3 turns
// 100 into 102, which is 12 pixels wide; skin 2 turns it into 101, which the bundle lacks. Id 0,
// the absent 104 and the unreadable 400 give null.
INSTANTIATE_TEST_SUITE_P(Table, SkinShift,
                         ::testing::Values(ShiftCase{0, 100, 10}, ShiftCase{1, 100, 10},
                                           ShiftCase{3, 100, 12}, ShiftCase{2, 100, 0},
                                           ShiftCase{0, 102, 12}, ShiftCase{0, 0, 0},
                                           ShiftCase{0, 104, 0}, ShiftCase{0, 400, 0}));

TEST_F(SkinImageTest, CacheOwnsImagesAndGivesTheSameObject)
{
    useSkin(3);
    const QImage *first = m_config->LoadPNG(100);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_config->LoadPNG(100), first);
    EXPECT_NE(m_config->LoadPNG(200), first);

    // The cache owns the pictures, so the pointer in first must not be followed after this.
    m_config->ClearImageCache();
    const QImage *again = m_config->LoadPNG(100);
    ASSERT_NE(again, nullptr);
    // The skin still holds after clearing: 100 + 3 - 1 is 102, the 12-pixel picture.
    EXPECT_EQ(again->width(), 12);
}

TEST_F(SkinImageTest, CacheIsSharedBetweenThreads)
{
    m_config->LoadSkinConfig();
    // Sized before the threads start, so each writes an element of its own and no lock is needed;
    // the joins come before the reading.
    std::vector<const QImage *> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = m_config->LoadPNG(300); });
    for (auto &t : threads)
        t.join();
    ASSERT_NE(seen[0], nullptr);
    // Had two threads each decoded and kept a picture of their own, the pointers would differ.
    for (const QImage *image : seen)
        EXPECT_EQ(image, seen[0]);
}

// Pictures decoded ahead on a thread are the ones LoadPNG gives: of the current skin, one
// object per id; a missing or unreadable one is still reported when it is asked for.
TEST_F(SkinImageTest, ImagesDecodedAheadAreTheCachedOnes)
{
    useSkin(3);
    // The ids are given as callers know them, before the skin shift. Here 100 is decoded as 102,
    // while 200 becomes 202, which is absent and must not disturb the other.
    m_config->DecodeAhead({100, 200});
    const QImage *shifted = m_config->LoadPNG(100);
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(shifted->width(), 12);
    EXPECT_EQ(m_config->LoadPNG(100), shifted);

    useSkin(0);
    // Drops what skin 3 left behind, so the width of 10 below comes from decoding under skin 0.
    m_config->ClearImageCache();
    m_config->DecodeAhead({100, 104, 400});
    std::vector<const QImage *> seen(4, nullptr);
    std::vector<std::thread> threads;
    // These threads may ask while the decoding is still running or after it has ended; either way
    // they must all get one object.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = m_config->LoadPNG(100); });
    for (auto &t : threads)
        t.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0]->width(), 10);
    for (const QImage *image : seen)
        EXPECT_EQ(image, seen[0]);

    LogCapture log;
    // 104 is not in the bundle and 400 is there but is no PNG, so the two give different messages.
    EXPECT_EQ(m_config->LoadPNG(104), nullptr);
    EXPECT_EQ(m_config->LoadPNG(400), nullptr);
    EXPECT_TRUE(log.Contains(QStringLiteral("无法找到资源 nid=104")));
    EXPECT_TRUE(log.Contains(QStringLiteral("CConfigManger::LoadPNG nid=400 加载失败")));

    // Still at work when the configuration goes: it waits for it.
    m_config->ClearImageCache();
    m_config->DecodeAhead({100, 102, 300, 301});
}

TEST_F(SkinImageTest, MissingImageIsLogged)
{
    m_config->LoadSkinConfig();
    LogCapture log;
    EXPECT_EQ(m_config->LoadPNG(104), nullptr);
    EXPECT_TRUE(log.Contains(QStringLiteral("WARN")));
    EXPECT_TRUE(log.Contains(QStringLiteral("无法找到资源 nid=104")));
}

TEST_F(SkinImageTest, UnreadablePictureIsLogged)
{
    m_config->LoadSkinConfig();
    LogCapture log;
    EXPECT_EQ(m_config->LoadPNG(400), nullptr);
    EXPECT_TRUE(log.Contains(QStringLiteral("CConfigManger::LoadPNG nid=400 加载失败")));
}

TEST_F(SkinImageTest, IdZeroIsNullWithoutLogLine)
{
    m_config->LoadSkinConfig();
    LogCapture log;
    EXPECT_EQ(m_config->LoadPNG(0), nullptr);
    // Id 0 stands for no picture and not for a missing one. The capture opens after the settings
    // are loaded, so their messages cannot fill it.
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(SkinImageTest, MissingBundleIsLoggedAndGivesNull)
{
    m_config->SetSkinLibPath(m_home.path() + "/absent.rcc");
    LogCapture log;
    m_config->LoadSkinConfig();
    EXPECT_TRUE(log.Contains(QStringLiteral("加载皮肤dll失败")));
    // Each loader has its own way to say nothing was found: a null pointer, a null QImage or an
    // empty optional.
    EXPECT_EQ(m_config->LoadPNG(100), nullptr);
    EXPECT_TRUE(m_config->LoadBitmap(98).isNull());
    EXPECT_FALSE(m_config->LoadCursor(92).has_value());
}

TEST_F(SkinImageTest, FirstImageLoadsTheBundleWhenNeeded)
{
    // LoadSkinConfig has not been called, so LoadPNG has to open the bundle itself from the path
    // given in SetUp.
    const QImage *image = m_config->LoadPNG(100);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 10);
}

TEST_F(SkinImageTest, HighDpiVariantIsTriedFirstAboveScale1_1)
{
    m_config->LoadSkinConfig();
    g_fExchangePW = 1.25;
    {
        // Above the limit the id plus one is tried first: 300 becomes 301, which is 60 pixels
        // wide.
        const QImage *image = m_config->LoadPNGForDpi(300);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), 60);
    }
    {
        // No variant 201: the look-up is logged, then image 200 serves.
        LogCapture log;
        const QImage *image = m_config->LoadPNGForDpi(200);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), 20);
        EXPECT_TRUE(log.Contains(QStringLiteral("无法找到资源 nid=201")));
    }
}

TEST_F(SkinImageTest, NormalImageAtScale1_1AndBelow)
{
    m_config->LoadSkinConfig();
    // 1.1 itself still counts as normal, since the variant is used above it only.
    for (double scale : {1.0, 1.1}) {
        g_fExchangePW = scale;
        // Emptied in each round, so the second scale cannot be answered with the picture loaded
        // for the first.
        m_config->ClearImageCache();
        const QImage *image = m_config->LoadPNGForDpi(300);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), 30) << scale;
    }
}

TEST_F(SkinImageTest, BitmapsAndCursorsBelongToTheCaller)
{
    useSkin(0);
    QImage bitmap = m_config->LoadBitmap(98);
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.size(), QSize(10, 30));
    bitmap.fill(Qt::black); // the caller's own copy
    EXPECT_EQ(m_config->LoadBitmap(98).pixel(0, 0), 0xffffffff);

    // One capture serves the bitmap and the cursor checks below, as it lives to the end of the
    // test.
    LogCapture log;
    EXPECT_TRUE(m_config->LoadBitmap(0).isNull());
    EXPECT_TRUE(m_config->LoadBitmap(96).isNull());
    EXPECT_TRUE(log.Contains(QStringLiteral("CConfigManger::LoadBitmap Null nID=96")));

    const auto cursor = m_config->LoadCursor(92);
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->hotSpot(), QPoint(3, 5));
    EXPECT_FALSE(m_config->LoadCursor(94).has_value());
    EXPECT_TRUE(log.Contains(QStringLiteral("CConfigManger::LoadCursor Null nId=94")));

    // The skin shift applies to bitmaps too: skin 2 looks for 99.
    useSkin(2);
    EXPECT_TRUE(m_config->LoadBitmap(98).isNull());
}

TEST_F(SkinImageTest, SkinColoursComeFromSkinIniForTheSkinIndex)
{
    const QString skinIni = m_config->GetSkinIniPath();
    // Written before useSkin, which reads it. Section names end in the skin index, so ListCol_0
    // with its 99s must have no effect on skin 2. A colour part left out counts as 0: R=7 alone
    // gives RGB(7, 0, 0).
    ASSERT_TRUE(TestSupport::WriteFile(skinIni,
                                       "[SkinsConfig]\nCount=3\nIsSelfLog=1\n"
                                       "[ListCol_2]\nR=1\nG=2\nB=3\n"
                                       "[ListBKCol_2]\nR=255\nG=0\nB=16\n"
                                       "[AudioCol_2]\nR=7\n"
                                       "[BackCol_2]\nR=10\nG=20\nB=30\n"
                                       "[LineCol_2]\nB=9\n"
                                       "[PlayBackCol_2]\nG=200\n"
                                       "[ComDlgLine_2]\nR=221\nG=221\nB=221\n"
                                       "[ListCol_0]\nR=99\nG=99\nB=99\n"));
    // Must come before useSkin as well, because the theme sizes checked below are worked out for
    // this scale.
    g_fExchangePW = 1.6;
    useSkin(2);
    EXPECT_EQ(m_config->GetSkinIndex(), 2);
    EXPECT_EQ(m_config->GetSkinCount(), 3);
    EXPECT_TRUE(m_config->IsSelfLog());

    EXPECT_EQ(g_SkinColors.clrList, RGB(1, 2, 3));
    // Pins the byte order: red is in the lowest byte, so 1, 2, 3 becomes 0x030201.
    EXPECT_EQ(g_SkinColors.clrList, 0x030201u);
    EXPECT_EQ(g_SkinColors.clrListBk, RGB(255, 0, 16));
    EXPECT_EQ(g_SkinColors.clrAudio, RGB(7, 0, 0));
    EXPECT_EQ(g_SkinColors.clrBack, RGB(10, 20, 30));
    EXPECT_EQ(g_SkinColors.clrLine, RGB(0, 0, 9));
    EXPECT_EQ(g_SkinColors.clrPlayBack, RGB(0, 200, 0));
    EXPECT_EQ(g_SkinColors.clrComDlgLine, RGB(221, 221, 221));

    EXPECT_DOUBLE_EQ(g_SkinTheme.dScale, 1.6);
    EXPECT_EQ(g_SkinTheme.nTitleHeight, 49);
    EXPECT_EQ(g_SkinTheme.nSize2, 57);
    EXPECT_EQ(g_SkinTheme.nSize3, 48);
    EXPECT_EQ(g_SkinTheme.nSize4, 57);
    EXPECT_EQ(g_SkinTheme.nSize5, 48);
    EXPECT_EQ(g_SkinTheme.clrAccent, RGB(51, 133, 237));
    EXPECT_EQ(g_SkinTheme.clrColour1, RGB(83, 101, 165));

    // A skin without sections gives black.
    useSkin(1);
    // Loading must overwrite the globals: 0 is expected, not the 0x030201 that skin 2 left there.
    EXPECT_EQ(g_SkinColors.clrList, 0u);
    EXPECT_EQ(g_SkinColors.clrBack, 0u);
}
