#include "platform/LocalMessageServer.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

struct Listening
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("copy.sock"));
    CLocalMessageServer server;
    QList<QByteArray> lines;

    Listening()
    {
        server.SetOnLineReceived([this](const QByteArray &line) { lines.append(line); });
    }
};

// Writes raw bytes to the socket at path and closes, as a sender that keeps to no protocol.
bool WriteRaw(const QString &path, const QByteArray &bytes)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool ok =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0
        && ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    ::close(fd);
    return ok;
}

} // namespace

TEST(LocalMessageServer, EachSenderLineArrivesWithoutItsLineEnd)
{
    Listening l;
    ASSERT_TRUE(l.server.Listen(l.path)) << qPrintable(l.server.ErrorString());
    // Only the owner may connect.
    EXPECT_EQ(QFileInfo(l.path).permissions() & (QFile::ReadGroup | QFile::WriteGroup
                                                 | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_TRUE(CLocalMessageServer::Send(l.path, "activate", 1000));
    EXPECT_TRUE(CLocalMessageServer::Send(l.path, "second\n", 1000));
    // A sender that closes without a line end has sent its line all the same.
    EXPECT_TRUE(WriteRaw(l.path, "third"));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return l.lines.size() == 3; }));
    EXPECT_EQ(l.lines, (QList<QByteArray>{"activate", "second", "third"}));
}

TEST(LocalMessageServer, OverlongOrEmptySendsAreDroppedAndTheServerGoesOn)
{
    Listening l;
    ASSERT_TRUE(l.server.Listen(l.path));
    ASSERT_TRUE(WriteRaw(l.path, QByteArray(CLocalMessageServer::kMaxLine + 10, 'x')));
    ASSERT_TRUE(WriteRaw(l.path, QByteArray()));
    EXPECT_TRUE(CLocalMessageServer::Send(l.path, "after", 1000));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !l.lines.isEmpty(); }));
    EXPECT_EQ(l.lines, QList<QByteArray>{"after"});
}

TEST(LocalMessageServer, NobodyListening)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.sock"));
    // No file at all.
    EXPECT_FALSE(CLocalMessageServer::Send(path, "activate", 1000));

    // A socket file left by a process that ended without removing it: nobody answers, and a
    // new server takes its place.
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
        ::listen(fd, 1);
        ::close(fd);
    }
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(CLocalMessageServer::Send(path, "activate", 1000));

    CLocalMessageServer server;
    QList<QByteArray> lines;
    server.SetOnLineReceived([&](const QByteArray &line) { lines.append(line); });
    ASSERT_TRUE(server.Listen(path)) << qPrintable(server.ErrorString());
    EXPECT_TRUE(CLocalMessageServer::Send(path, "activate", 1000));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return lines.size() == 1; }));

    // Closed: the file is gone and nobody answers.
    server.Close();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(CLocalMessageServer::Send(path, "activate", 1000));

    // A path longer than a socket address holds.
    const QString tooLong = dir.filePath(QString(200, u'p'));
    EXPECT_FALSE(server.Listen(tooLong));
    EXPECT_FALSE(server.ErrorString().isEmpty());
    EXPECT_FALSE(CLocalMessageServer::Send(tooLong, "activate", 1000));
}
