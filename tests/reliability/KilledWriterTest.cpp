#include "conference/UpgradeInfo.h"
#include "foundation/ConfigManger.h"
#include "interfaces/RecordText.h"
#include "platform/Profile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

namespace {

constexpr int kRounds = 12;
constexpr int kKeys = 20;
constexpr int kValueLength = 2000;
constexpr int kServers = 8;
constexpr int kLogLines = 300;

// A file that the program writes again and again, and what a whole copy of it looks like.
struct Writer
{
    const char *name;
    // One complete write into the folder (the n-th).
    std::function<void(const QString &folder, int n)> write;
    // Nothing when the file is missing; else an empty text when it is whole, or what is wrong.
    std::function<std::optional<QString>(const QString &folder)> check;
};

QString IniPath(const QString &folder)
{
    return folder + QStringLiteral("/Client.ini");
}

// Each key's value is kValueLength letters: a cut write shows as a shorter one.
void WriteIni(const QString &folder, int n)
{
    const QString value(kValueLength, QChar(u'a' + n % 26));
    for (int k = 0; k < kKeys; ++k)
        Profile::WritePrivateProfileString(QStringLiteral("data"), QStringLiteral("k%1").arg(k),
                                           value, IniPath(folder));
}

std::optional<QString> CheckIni(const QString &folder)
{
    QFile file(IniPath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    if (!text.startsWith("[data]") || !text.endsWith('\n'))
        return QStringLiteral("not a whole file: %1 bytes").arg(text.size());
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0 && line.trimmed().size() - equals - 1 != kValueLength)
            return QStringLiteral("a cut line: %1").arg(QString::fromLatin1(line.left(12)));
    }
    return QString();
}

void WriteUpgrade(const QString &folder, int n)
{
    ST_UPGRADE_INFO info;
    info.version = QByteArray("2.5.") + QByteArray::number(n);
    info.downloadUrl = "http://updates.example/qv/2.5.zip";
    info.zipMd5 = "0123456789abcdef0123456789abcdef";
    for (int s = 0; s < kServers; ++s) {
        ST_UPDATE_SERVER server{};
        RecordText::SetNarrow(server.address, "10.0.0.1");
        server.port = uint16_t(2100 + s);
        info.servers.push_back(server);
    }
    WriteUpgradeIniFile(folder + u'/', info);
}

std::optional<QString> CheckUpgrade(const QString &folder)
{
    const QString path = folder + QStringLiteral("/upgrade.ini");
    if (!QFile::exists(path))
        return std::nullopt;
    const auto read = [&](const QString &key) {
        return Profile::GetPrivateProfileString(QStringLiteral("upgradeinfo"), key,
                                                QStringLiteral("<missing>"), path);
    };
    if (read(QStringLiteral("serverCount")) != QString::number(kServers))
        return QStringLiteral("serverCount is %1").arg(read(QStringLiteral("serverCount")));
    const QString last = QStringLiteral("server%1guid").arg(kServers);
    if (read(last) == QLatin1String("<missing>"))
        return QStringLiteral("%1 is missing").arg(last);
    return QString();
}

// The logging configuration is made from its template only while it is missing: a cut copy
// would stay for good.
void WriteLogConfig(const QString &folder, int)
{
    QFile::remove(folder + QStringLiteral("/log4cpp.properties"));
    QFile templ(folder + QStringLiteral("/log4cpp3.properties"));
    if (!templ.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (int i = 0; i < kLogLines; ++i)
        templ.write(QByteArray("log4cpp.appender.A") + QByteArray::number(i)
                    + ".fileName=./loglog/QVClient.log\n");
    templ.close();
    CConfigManger::InitLogConfig(folder);
}

std::optional<QString> CheckLogConfig(const QString &folder)
{
    QFile file(folder + QStringLiteral("/log4cpp.properties"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Every line and the empty rest after the last line break.
    if (lines.size() != kLogLines + 1 || !lines.value(kLogLines - 1).endsWith("QVClient.log"))
        return QStringLiteral("%1 lines").arg(lines.size() - 1);
    return QString();
}

void PrintTo(const Writer &writer, std::ostream *out)
{
    *out << writer.name;
}

const Writer kWriters[] = {
    {"Client.ini", WriteIni, CheckIni},
    {"upgrade.ini", WriteUpgrade, CheckUpgrade},
    {"log4cpp.properties", WriteLogConfig, CheckLogConfig},
};

class KilledWriterTest : public ::testing::TestWithParam<Writer>
{
};

} // namespace

// The writing process: this program again, running only this test, with the writer's name
// and the folder in its environment. It writes until it is killed.
TEST(KilledWriterChild, WritesUntilKilled)
{
    const QByteArray name = qgetenv("QV_KILLED_WRITER");
    if (name.isEmpty())
        GTEST_SKIP() << "only as the writing process of KilledWriterTest";
    const QString folder = qEnvironmentVariable("QV_KILLED_WRITER_FOLDER");
    for (const Writer &writer : kWriters) {
        if (name == writer.name) {
            for (int n = 0;; ++n)
                writer.write(folder, n);
        }
    }
    FAIL() << "no writer " << name.constData();
}

// A process that writes the file over and over is killed at a different moment each round:
// what it leaves is the old file or the new one, whole, never a part of one.
TEST_P(KilledWriterTest, AKillLeavesAWholeFileOrNone)
{
    const Writer &writer = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (int round = 0; round < kRounds; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QV_KILLED_WRITER"), QString::fromLatin1(writer.name));
        env.insert(QStringLiteral("QV_KILLED_WRITER_FOLDER"), folder.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=KilledWriterChild.*")});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Once it writes, a little later each round.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!writer.check(folder.path()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 4));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardOutput().constData();
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        // None is fine too: the logging configuration is removed before each write.
        const std::optional<QString> problem = writer.check(folder.path());
        EXPECT_EQ(problem.value_or(QString()), QString()) << writer.name << ", round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, KilledWriterTest, ::testing::ValuesIn(kWriters),
    [](const ::testing::TestParamInfo<Writer> &info) {
        QString name = QString::fromLatin1(info.param.name);
        name.remove(u'.');
        name.remove(u'4');
        return name.toStdString();
    });
