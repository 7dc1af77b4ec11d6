/*
 * Checks how COwnLogo finds a logo among the program directory's own files and when it gives way
 * to the image from CConfigManger. Skin and language decide the path and name, Load returns a null
 * image if the file cannot be used, and Choose returns a pointer to whichever image applies.
 */
#include "foundation/ConfigManger.h"
#include "foundation/OwnLogo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program directory with logo/logo2/ holding a readable logo1.png and a broken bg.png.
class OwnLogoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The slash is needed because file paths are made by plain joining.
        m_source.exeDir = m_dir.path() + QLatin1Char('/');
        m_source.skin = 2;
        ASSERT_TRUE(QDir().mkpath(m_source.exeDir + QStringLiteral("logo/logo2")));
        // The unusual 12 by 7 size lets a later test recognise this image.
        QImage image(12, 7, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(m_source.exeDir + QStringLiteral("logo/logo2/logo1.png")));
        QFile broken(m_source.exeDir + QStringLiteral("logo/logo2/bg.png"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not an image");
    }

    QTemporaryDir m_dir;
    COwnLogo::Source m_source;
};

TEST_F(OwnLogoTest, FileNamesFollowSkinAndLanguage)
{
    EXPECT_EQ(COwnLogo::FilePath(m_source, QStringLiteral("bg.png")),
              m_source.exeDir + QStringLiteral("logo/logo2/bg.png"));
    struct Case
    {
        int language;
        const char *name;
    };
    // A language without a suffix of its own, such as 7, gets the plain name.
    for (const Case &c : {Case{0, "logo1.png"}, Case{1, "logo1_e.png"}, Case{2, "logo1_f.png"},
                          Case{7, "logo1.png"}}) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(COwnLogo::LoginLogoName(c.language), QLatin1String(c.name));
    }
}

TEST_F(OwnLogoTest, OwnFileIsTakenOnlyWhenTheFlagIsSetAndItLoads)
{
    struct Case
    {
        bool enabled;
        const char *file;
        bool loads;
    };
    const Case cases[] = {
        {true, "logo1.png", true},
        {false, "logo1.png", false},   // flag off: the skin image
        {true, "logo2.png", false},    // missing
        {true, "bg.png", false},       // unreadable
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        COwnLogo::Source source = m_source;
        source.enabled = c.enabled;
        const QImage image = COwnLogo::Load(source, QLatin1String(c.file));
        EXPECT_EQ(!image.isNull(), c.loads);
        // Holds the loaded image that Choose points to, so it must live as long as the pointer is
        // used.
        QImage keep;
        const QImage *chosen = COwnLogo::Choose(source, QLatin1String(c.file), 222, keep);
        if (c.loads) {
            ASSERT_EQ(chosen, &keep);
            EXPECT_EQ(keep.size(), QSize(12, 7));
        } else {
            // Compares pointers, so it relies on LoadPNG returning the same address for repeated
            // calls with one number.
            EXPECT_EQ(chosen, CConfigManger::Instance().LoadPNG(222));
        }
    }
}

} // namespace
