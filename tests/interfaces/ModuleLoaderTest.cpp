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

class ModuleLoaderTest : public ::testing::Test
{
protected:
    QString IniPath() const { return m_dir.filePath(QStringLiteral("Client.ini")); }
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
    EXPECT_EQ(loader.FilePath(), Paths::ExecutableDir() + QStringLiteral("libZNCsManger.so"));
}

TEST_F(ModuleLoaderTest, ClientIniReplacesTheFileName)
{
    SetModuleFile(ModuleKind::DsManager, QStringLiteral("libOtherDs.so"));
    SetModuleFile(ModuleKind::WebManager, QStringLiteral("/opt/qv/libWeb.so"));
    EXPECT_EQ(ModuleLoader(ModuleKind::DsManager, IniPath()).FilePath(),
              Paths::ExecutableDir() + QStringLiteral("libOtherDs.so"));
    EXPECT_EQ(ModuleLoader(ModuleKind::WebManager, IniPath()).FilePath(),
              QStringLiteral("/opt/qv/libWeb.so"));
}

TEST_F(ModuleLoaderTest, MissingLibraryIsLoggedAndReported)
{
    SetModuleFile(ModuleKind::CsManager, m_dir.filePath(QStringLiteral("libMissing.so")));
    LogCapture log;
    ModuleLoader loader(ModuleKind::CsManager, IniPath());

    EXPECT_FALSE(loader.Load());
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_TRUE(loader.ErrorString().contains(QStringLiteral("libMissing.so")));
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
        QFile file(bogus);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    SetModuleFile(ModuleKind::ImManager, bogus);
    LogCapture log;
    ModuleLoader loader(ModuleKind::ImManager, IniPath());
    EXPECT_FALSE(loader.Load());
    EXPECT_FALSE(CreateModuleObject<IImManager>(loader));
    EXPECT_NE(log.Text().find("failed to load"), std::string::npos);
}

} // namespace

namespace {

// Every stand-in library loads by its file name and makes and releases its object.
class StandInLoadTest : public ::testing::TestWithParam<ModuleKind>
{
};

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
    }
}

INSTANTIATE_TEST_SUITE_P(AllStandIns, StandInLoadTest,
                         ::testing::Values(ModuleKind::DsManager, ModuleKind::CsManager,
                                           ModuleKind::ImManager, ModuleKind::WebManager),
                         [](const auto &info) {
                             return std::string(ModuleExportFor(info.param).iniKey);
                         });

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
