// Every skin image id that the program's sources name is in the skin that ships beside it.

#include "SkinIdScan.h"

#include "foundation/ConfigManger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

// The source tree: this file lives in <root>/tests/ui/. A compiler cache with a base directory
// makes __FILE__ relative to the build directory, the parent of the test program's bin/.
QString SourceRoot()
{
    // The compiler writes __FILE__ at build time, so the root is that of the tree the test was
    // built from, not of the folder it is run in.
    QFileInfo source(QString::fromUtf8(__FILE__));
    // A relative path is resolved against the parent of the program's folder, not against the
    // working directory, so the test can be started from anywhere. It needs the application object
    // to exist, because applicationDirPath() depends on it.
    if (source.isRelative())
        source.setFile(QDir(QCoreApplication::applicationDirPath() + "/..")
                           .filePath(source.filePath()));
    // absoluteDir() is <root>/tests/ui, so two steps up give the root. Moving this file to another
    // depth means changing this path.
    return source.absoluteDir().absoluteFilePath("../..");
}

// Picks out the ids of one kind and sorts them, so the comparison doesn't depend on the order in
// which Scan() lists its uses. Duplicates are kept: an id reported twice makes the list longer
// than the expected one and fails the case.
QList<unsigned> Ids(const QList<CSkinIdScan::Use> &uses, CSkinIdScan::Kind kind)
{
    QList<unsigned> ids;
    for (const CSkinIdScan::Use &u : uses) {
        if (u.kind == kind)
            ids.append(u.id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The ways a source names an id, each in a small source of its own.
TEST(SkinIdScan, FollowsEveryWayOfNamingAnId)
{
    struct Case
    {
        const char *name;
        // Files are added in this order. Some cases use a name before the text that defines it,
        // such as kWarn in g/G.cpp, or call a helper from another file, so the scan has to know
        // the whole set before it resolves anything.
        QList<QPair<QString, QString>> files; // file name, text
        // Both expected lists must be in ascending order without repeats, because they are
        // compared with the sorted result of Ids(). LoadImages(178, 176, 176) therefore adds 176
        // and 178 once each.
        QList<unsigned> png;
        QList<unsigned> bitmaps;
    };
    const QList<Case> cases = {
        {"literal arguments",
         {{"a/A.cpp", "void A::Init() { m_p = config.LoadPNG(208); m_q = "
                      "config.LoadPNGForDpi(228u); b->LoadImages(178, 176, 176); }"}},
         {176, 178, 208, 228}, {}},
        {"constants, enumerators and qualified names",
         {{"b/B.h", "class B { static constexpr UINT kCloseImage = 162;\n"
                    "enum ImageId : unsigned { ImageBackground = 1132, ImageButton = 1134 }; };"},
          {"b/B.cpp", "void B::Init() { LoadPNG(kCloseImage); LoadPNGForDpi(ImageBackground);\n"
                      "LoadPNG(B::ImageButton); }"}},
         {162, 1132, 1134}, {}},
        {"a constant of another file",
         {{"c/Ids.h", "constexpr unsigned kLogoImage = 222;"},
          {"c/C.cpp", "void C::Init() { LoadPNG(kLogoImage); }"}},
         {222}, {}},
        {"an array and its element",
         {{"d/D.cpp", "constexpr unsigned kImageIds[3] = {162, 160, 178};\n"
                      "void D::Load() { for (int i = 0; i < 3; ++i) m[i] = LoadPNG(kImageIds[i]); "
                      "const unsigned logoIds[] = {600, 1006};\n LoadPNG(logoIds[lang]); }"}},
         {160, 162, 178, 600, 1006}, {}},
        {"both arms of a condition, not its test",
         {{"e/E.cpp", "constexpr unsigned kOn = 200;\nconstexpr unsigned kOff = 204;\n"
                      "void E::Paint() { LoadPNG(m_bOn ? kOn : kOff); "
                      "LoadPNG(m_nMode == 7 ? 594 : 914); }"}},
         {200, 204, 594, 914}, {}},
        {"the return values of a function through a local",
         {{"f/F.cpp", "unsigned F::ImageIdFor(int kind, int language)\n{\n"
                      "    if (kind != 1)\n        return 918;\n"
                      "    return language == 2 ? 1010 : 986;\n}\n"
                      "void F::Refresh() { const unsigned id = ImageIdFor(m_nKind, 0);\n"
                      "    Draw(LoadPNG(id)); }"}},
         {918, 986, 1010}, {}},
        {"a local set on several paths",
         {{"g/G.cpp", "void G::Show(int r) { unsigned image = kWarn;\n if (r) image = 1268;\n"
                      " else image = 1252;\n LoadPNGForDpi(image); }\n"
                      "constexpr unsigned kWarn = 1256;"}},
         {1252, 1256, 1268}, {}},
        {"a helper that hands its parameters on, across files",
         {{"h/H.cpp", "namespace { CQvPngButton *MakeButton(QWidget *parent, int id, "
                      "unsigned normal, unsigned hover)\n{\n auto *b = new CQvPngButton(parent, "
                      "id);\n b->LoadImages(normal, hover, hover);\n return b; } }\n"
                      "H::H() : CDlgCommon(129, nullptr), m_pClose(MakeButton(this, 1029, 944, "
                      "946)) {}"},
          {"i/I.cpp", "void I::Init() { m_pOther = MakeButton(this, IdOther, 580, 578); }"}},
         {578, 580, 944, 946}, {}},
        {"a member set by a setter in the header",
         {{"j/J.h", "class J { public:\n void SetImageId(UINT id) { m_nImageId = id; }\n"
                    "private:\n UINT m_nImageId = 0; };"},
          {"j/J.cpp", "void J::Paint() { if (m_nImageId != 0) m_p = LoadPNG(m_nImageId); }"},
          {"k/K.cpp", "void K::Init() { m_tip->SetImageId(1108); }"}},
         {1108}, {}},
        {"a helper that takes an image id among other arguments",
         {{"l/L.cpp", "const QImage *L::Choose(const Source &source, const QString &fileName, "
                      "unsigned skinId, QImage &keep)\n{\n if (x) return &keep;\n"
                      " return Instance().LoadPNG(skinId);\n}"},
          {"m/M.cpp", "void M::Init() { m_p = L::Choose(L::Current(), QStringLiteral(\"bg.png\"), "
                      "576, m_keep); }"}},
         {576}, {}},
        {"bitmaps apart from PNG images",
         {{"n/N.cpp", "void N::Init() { m_bmp = LoadSkinBitmap(88); LoadBitmap(151); "
                      "LoadPNG(850); }"}},
         {850}, {88, 151}},
        {"comments, strings, declarations and zero name nothing",
         {{"o/O.h", "class O {\n const QImage *LoadPNG(unsigned id);\n"
                    "// LoadPNG(111) in a comment\n};"},
          {"o/O.cpp", "/* LoadPNG(222) */ void O::F() { Log(\"LoadPNG(333)\"); LoadPNG(0); "
                      "b->LoadImages(444, 0, 0); LoadPNG(nullptr); }"}},
         {444}, {}},
    };
    for (const Case &c : cases) {
        // A fresh scan per case keeps constants, functions and loading helpers of one case from
        // resolving names in the next.
        CSkinIdScan scan;
        for (const auto &[name, text] : c.files)
            scan.AddFile(name, text);
        const QList<CSkinIdScan::Use> uses = scan.Scan();
        // The lists must match exactly, so a number picked up by mistake fails as surely as a
        // missed one. In m_nMode == 7 ? 594 : 914, for instance, the 7 must not appear.
        EXPECT_EQ(Ids(uses, CSkinIdScan::Kind::Png), c.png) << c.name;
        EXPECT_EQ(Ids(uses, CSkinIdScan::Kind::Bitmap), c.bitmaps) << c.name;
    }
}

TEST(SkinIdScan, TellsWhereAnIdIsNamed)
{
    CSkinIdScan scan;
    scan.AddFile("p/P.cpp", "void P::F()\n{\n    LoadPNG(608);\n}\n");
    const QList<CSkinIdScan::Use> uses = scan.Scan();
    // Stops the test here if the count is wrong, since the next line indexes the list.
    ASSERT_EQ(uses.size(), 1);
    EXPECT_EQ(uses[0].where, QStringLiteral("p/P.cpp:3"));
}

TEST(SkinIdScan, ReportsWhatItCannotFollow)
{
    CSkinIdScan scan;
    // Neither argument leads to a number: nothing sets m_base, and Unknown() has no body to take
    // return values from. The literal 2 in the sum must not be passed off as an id.
    scan.AddFile("q/Q.cpp", "void Q::F() { LoadPNG(m_base + 2); LoadPNG(Unknown()); }\n");
    // The result is dropped; the call is needed because scanning is what fills the list behind
    // Unresolved().
    scan.Scan();
    EXPECT_EQ(scan.Unresolved().size(), 2) << scan.Unresolved().join(u'\n').toStdString();
}

// The real tree: every .cpp and .h under src/, wherever the folders move.
TEST(SkinImageIds, EveryIdThatTheSourcesNameIsInTheSkin)
{
    CSkinIdScan scan;
    // A wrong root would yield no files, and the checks below would then pass without testing
    // anything. The message shows the folder that was tried.
    ASSERT_GT(scan.AddTree(SourceRoot() + "/src"), 0) << SourceRoot().toStdString();
    const QList<CSkinIdScan::Use> uses = scan.Scan();
    // Guards the loop below in the same way: with no uses it would check nothing.
    ASSERT_FALSE(uses.isEmpty());
    // Arguments that could not be followed are printed but do not fail the test, so ids reached
    // through them go unchecked here.
    for (const QString &what : scan.Unresolved())
        std::printf("skin id not followed: %s\n", qUtf8Printable(what));

    CConfigManger config;
    // Has to come before the lookups below, which read from the loaded skin.
    config.LoadSkinConfig();
    // The checks are EXPECTs, so one run lists all the missing ids along with the place that names
    // them.
    for (const CSkinIdScan::Use &u : uses) {
        switch (u.kind) {
        case CSkinIdScan::Kind::Png:
            EXPECT_NE(config.LoadPNG(u.id), nullptr)
                << "skin image " << u.id << " named at " << u.where.toStdString()
                << " is not in resources/skin/SkinImages.txt";
            // The high-DPI variant of an image is stored under the next number: a source that
            // names 208 needs both 208 and 209 in the skin.
            EXPECT_NE(config.LoadPNG(u.id + 1), nullptr)
                << "skin image " << u.id << " has no high-DPI variant";
            break;
        case CSkinIdScan::Kind::Bitmap:
            EXPECT_FALSE(config.LoadBitmap(u.id).isNull())
                << "skin bitmap " << u.id << " named at " << u.where.toStdString();
            break;
        case CSkinIdScan::Kind::Cursor:
            EXPECT_TRUE(config.LoadCursor(u.id).has_value())
                << "skin cursor " << u.id << " named at " << u.where.toStdString();
            break;
        }
    }
}

} // namespace
