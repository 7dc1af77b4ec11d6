/*
 * Checks which path ModuleLoader picks for a library and what it reports when loading or resolving
 * goes wrong. The path tests compare FilePath() without loading anything, partly against an ini
 * file written into a temporary directory. The failure tests also read the log through LogCapture,
 * which has to exist before the calls whose lines they look for. The later tests load libraries
 * that are present and create an object through the loader, which must outlive that object.
 */
#include "LogCapture.h"

#include "interfaces/ICsManager.h"
#include "interfaces/IDsManager.h"
#include "interfaces/IImManager.h"
#include "interfaces/IWebManager.h"
#include "interfaces/ModuleObject.h"

#include "platform/Paths.h"
#include "platform/Profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test gets a fresh temporary directory, so an ini file written by one test is never seen by
// another. The directory is removed with the fixture.
class ModuleLoaderTest : public ::testing::Test
{
protected:
    // Only a path: no file is there until a test writes one, so a test that writes nothing runs
    // against a missing ini.
    QString IniPath() const { return m_dir.filePath(QStringLiteral("Client.ini")); }
    // ASSERT_TRUE needs a function that returns void. If the write fails, it ends this helper but
    // not the calling test, which goes on with the ini as it was.
    void SetModuleFile(ModuleKind kind, const QString &value)
    {
        ASSERT_TRUE(Profile::WritePrivateProfileString(
            QString::fromLatin1(kModulesIniSection),
            QString::fromLatin1(ModuleExportFor(kind).iniKey), value, IniPath()));
    }

    QTemporaryDir m_dir;
};

TEST_F(ModuleLoaderTest, DefaultFileNameIsBesideTheExecutable)
{
    ModuleLoader loader(ModuleKind::CsManager, IniPath());
    // The name is joined on with no separator, so ExecutableDir() has to end in one.
    EXPECT_EQ(loader.FilePath(), Paths::ExecutableDir() + QStringLiteral("libZNCsManger.so"));
}

TEST_F(ModuleLoaderTest, ClientIniReplacesTheFileName)
{
    // Both forms of value are covered: a bare name is looked for beside the executable, an
    // absolute path is taken as it stands.
    SetModuleFile(ModuleKind::DsManager, QStringLiteral("libOtherDs.so"));
    SetModuleFile(ModuleKind::WebManager, QStringLiteral("/opt/qv/libWeb.so"));
    EXPECT_EQ(ModuleLoader(ModuleKind::DsManager, IniPath()).FilePath(),
              Paths::ExecutableDir() + QStringLiteral("libOtherDs.so"));
    EXPECT_EQ(ModuleLoader(ModuleKind::WebManager, IniPath()).FilePath(),
              QStringLiteral("/opt/qv/libWeb.so"));
}

TEST_F(ModuleLoaderTest, MissingLibraryIsLoggedAndReported)
{
    // The directory is new and empty, so this absolute path is sure to name no file.
    SetModuleFile(ModuleKind::CsManager, m_dir.filePath(QStringLiteral("libMissing.so")));
    LogCapture log;
    ModuleLoader loader(ModuleKind::CsManager, IniPath());

    EXPECT_FALSE(loader.Load());
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_TRUE(loader.ErrorString().contains(QStringLiteral("libMissing.so")));
    // After a failed Load() the loader must stay usable: Resolve() gives null and
    // CreateModuleObject() an empty object.
    EXPECT_EQ(loader.Resolve("ZN_CreateCsManager"), nullptr);
    EXPECT_FALSE(CreateModuleObject<ICsManager>(loader));

    const std::string text = log.Text();
    EXPECT_NE(text.find("WARN"), std::string::npos) << text;
    EXPECT_NE(text.find("module library not found"), std::string::npos) << text;
    EXPECT_NE(text.find("libMissing.so"), std::string::npos) << text;
}

TEST_F(ModuleLoaderTest, FileThatIsNoLibraryIsLoggedAndReported)
{
    const QString bogus = m_dir.filePath(QStringLiteral("libBogus.so"));
    {
        // The inner scope closes the file, so its bytes are on disk before the loader opens it.
        QFile file(bogus);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    SetModuleFile(ModuleKind::ImManager, bogus);
    LogCapture log;
    ModuleLoader loader(ModuleKind::ImManager, IniPath());
    EXPECT_FALSE(loader.Load());
    EXPECT_FALSE(CreateModuleObject<IImManager>(loader));
    // Here the file exists, so the log has to tell a failed load, not the "module library not
    // found" of the test before.
    EXPECT_NE(log.Text().find("failed to load"), std::string::npos);
}

// The recorder's and the cameras' libraries: their default files and their Client.ini keys.
struct LibraryFileCase
{
    ModuleKind kind;
    const char *iniKey;
    const char *fileName;
};

// The fixture is already a ::testing::Test, so only WithParamInterface is added; TestWithParam
// would bring in a second Test base.
class LibraryFileTest : public ModuleLoaderTest,
                        public ::testing::WithParamInterface<LibraryFileCase>
{
};

TEST_P(LibraryFileTest, DefaultFileAndIniKey)
{
    const LibraryFileCase &c = GetParam();
    // This loader is built and asked while no ini exists, the one below after the write. The test
    // thus holds whether a loader reads the ini when built or when asked.
    EXPECT_EQ(ModuleLoader(c.kind, IniPath()).FilePath(),
              Paths::ExecutableDir() + QLatin1String(c.fileName));
    // Section and key are spelled out instead of taken from the table, so renaming either there
    // fails here.
    ASSERT_TRUE(Profile::WritePrivateProfileString(QStringLiteral("Modules"),
                                                   QLatin1String(c.iniKey),
                                                   QStringLiteral("/opt/qv/libSet.so"), IniPath()));
    EXPECT_EQ(ModuleLoader(c.kind, IniPath()).FilePath(), QStringLiteral("/opt/qv/libSet.so"));
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, LibraryFileTest,
    ::testing::Values(LibraryFileCase{ModuleKind::Codec, "ZNCodec", "libZNCodec.so"},
                      LibraryFileCase{ModuleKind::ImageConvert, "YUV_Convert",
                                      "libYUV_Convert.so"},
                      LibraryFileCase{ModuleKind::Camera301P, "CDLL_301P", "libCDLL_301P.so"},
                      LibraryFileCase{ModuleKind::Camera320, "CDll", "libCDll.so"}),
    [](const auto &info) { return std::string(info.param.iniKey); });

TEST_F(ModuleLoaderTest, ExplicitFileReplacesTableAndIni)
{
    SetModuleFile(ModuleKind::Codec, QStringLiteral("libFromIni.so"));
    ModuleLoader loader(ModuleKind::Codec, IniPath());
    // An empty path is accepted and changes nothing: the ini's name stays in force.
    EXPECT_TRUE(loader.SetFilePath(QString()));
    EXPECT_EQ(loader.FilePath(), Paths::ExecutableDir() + QStringLiteral("libFromIni.so"));
    EXPECT_TRUE(loader.SetFilePath(QStringLiteral("libOther.so")));
    EXPECT_EQ(loader.FilePath(), Paths::ExecutableDir() + QStringLiteral("libOther.so"));
    const QString missing = m_dir.filePath(QStringLiteral("libNoCodec.so"));
    EXPECT_TRUE(loader.SetFilePath(missing));
    EXPECT_EQ(loader.FilePath(), missing);

    LogCapture log;
    EXPECT_FALSE(loader.Load());
    // The error names the explicit file, which shows that Load() uses the path set last and not
    // the one from the ini.
    EXPECT_TRUE(loader.ErrorString().contains(missing));
    EXPECT_NE(log.Text().find("module library not found"), std::string::npos);
}

TEST_F(ModuleLoaderTest, FileCannotChangeOnceLoaded)
{
    ModuleLoader loader(ModuleKind::DsManager, QString());
    ASSERT_TRUE(loader.SetFilePath(QStringLiteral("libZNDsManger.so")));
    ASSERT_TRUE(loader.Load()) << loader.ErrorString().toStdString();
    // Kept for the comparison below: a refused change must leave the path as well as the loaded
    // state alone.
    const QString loaded = loader.FilePath();
    EXPECT_FALSE(loader.SetFilePath(QStringLiteral("libZNCsManger.so")));
    EXPECT_EQ(loader.FilePath(), loaded);
    EXPECT_TRUE(loader.IsLoaded());
}

// A library without a factory in the table: asking for it reports instead of crashing.
TEST_F(ModuleLoaderTest, MissingFactoryNameIsReported)
{
    LogCapture log;
    ModuleLoader loader(ModuleKind::Camera320, QString());
    // No Load() comes first. The table's missing name is what gets reported, not the library that
    // was never loaded.
    EXPECT_EQ(loader.Resolve(ModuleExportFor(ModuleKind::Camera320).createName), nullptr);
    EXPECT_FALSE(loader.ErrorString().isEmpty());
    EXPECT_NE(log.Text().find("no function name given"), std::string::npos);
    EXPECT_EQ(loader.Resolve(ModuleExportFor(ModuleKind::Camera320).destroyName, true), nullptr);
}

} // namespace

namespace {

// Every stand-in library loads by its file name and makes and releases its object.
class StandInLoadTest : public ::testing::TestWithParam<ModuleKind>
{
};

// The object is local, so it is released on return, while the caller's loader still holds the
// library with its code.
template<typename T>
void ExpectCreated(ModuleLoader &loader)
{
    ModuleObject<T> object = CreateModuleObject<T>(loader);
    EXPECT_TRUE(object) << loader.ErrorString().toStdString();
}

TEST_P(StandInLoadTest, LoadsAndCreatesItsObject)
{
    ModuleLoader loader(GetParam(), QString());
    ASSERT_TRUE(loader.Load()) << loader.ErrorString().toStdString();
    EXPECT_TRUE(loader.ErrorString().isEmpty());
    EXPECT_NE(loader.Resolve(ModuleExportFor(GetParam()).destroyName), nullptr);
    // The interface type has to be known at compile time but the kind comes at run time, so the
    // switch pairs them. A kind added to the list below without a case here fails instead of
    // passing unchecked.
    switch (GetParam()) {
    case ModuleKind::DsManager:
        ExpectCreated<IDsManager>(loader);
        break;
    case ModuleKind::CsManager:
        ExpectCreated<ICsManager>(loader);
        break;
    case ModuleKind::ImManager:
        ExpectCreated<IImManager>(loader);
        break;
    case ModuleKind::WebManager:
        ExpectCreated<IWebManager>(loader);
        break;
    default:
        FAIL() << "no object to create for this module";
    }
}

INSTANTIATE_TEST_SUITE_P(AllStandIns, StandInLoadTest,
                         ::testing::Values(ModuleKind::DsManager, ModuleKind::CsManager,
                                           ModuleKind::ImManager, ModuleKind::WebManager),
                         [](const auto &info) {
                             return std::string(ModuleExportFor(info.param).iniKey);
                         });

// A plain TEST can share this name because the parameterised suite is registered as
// AllStandIns/StandInLoadTest, a different suite.
TEST(StandInLoadTest, UnknownExportIsLoggedAndReported)
{
    LogCapture log;
    ModuleLoader loader(ModuleKind::DsManager, QString());
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(loader.Resolve("ZN_NoSuchFunction"), nullptr);
    EXPECT_TRUE(loader.ErrorString().contains(QStringLiteral("ZN_NoSuchFunction")));
    EXPECT_NE(log.Text().find("does not export ZN_NoSuchFunction"), std::string::npos);
}

} // namespace
