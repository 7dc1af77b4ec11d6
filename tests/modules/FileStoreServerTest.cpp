// The conference's file store on the loopback server, shared by two participants' sessions:
// what one puts there the other lists, the store refuses the other's changes, and the
// conversion's statuses reach the uploader alone.
#include "LoopbackServerProcess.h"

#include "LoopbackFileStore.h"
#include "LoopbackRemote.h"

#include "interfaces/IDocShareSub.h"

#include "foundation/Md5Hex.h"

#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace {

constexpr uint32_t kConf = 10001;
const QString kRoot = QString::fromUtf16(FileStore::kRootId, FileStore::kIdUnits);

// One participant's connection: logged in to the conference and its documents, keeping the
// file-store events the server pushes.
struct Session
{
    std::unique_ptr<LoopbackLink> link;
    uint16_t userId = 0;
    std::mutex mutex;
    std::vector<FileStoreEvent> events;
    std::function<void()> onEvent;      // called on the link's reader thread after each event

    bool Open(uint16_t port, const char *name, const char *password, bool documents = true)
    {
        link = LoopbackLink::Open(QStringLiteral("127.0.0.1"), port, LoopbackWire::RoleClient,
                                  5000);
        if (!link)
            return false;
        LoopbackLink::Handlers handlers;
        handlers.event = [this](uint16_t type, const QByteArray &payload) {
            if (type != LoopbackWire::FsEvent)
                return type == LoopbackWire::ConfRecord;
            std::optional<FileStoreEvent> event = FileStoreEvent::Decode(payload);
            if (!event)
                return false;
            {
                std::lock_guard lock(mutex);
                events.push_back(*event);
            }
            if (onEvent)
                onEvent();
            return true;
        };
        link->SetHandlers(std::move(handlers));
        uint16_t detail = 0;
        ST_CONF_LOGIN_INFO info{};
        ST_CONF_INFO conf{};
        if (LoopbackRemote::CsLogin(*link, kConf, QString::fromLatin1(name),
                                    MD5HexString(password), 0, detail, userId, info, conf)
            != 0)
            return false;
        return !documents || LoopbackRemote::DocLogin(*link, kConf) == 0;
    }
    std::vector<FileStoreEvent> Events()
    {
        std::lock_guard lock(mutex);
        return events;
    }
    std::vector<uint32_t> Notices(uint32_t notice)
    {
        std::vector<uint32_t> statuses;
        for (const FileStoreEvent &e : Events())
            if (e.kind == FileStoreEvent::Notice && e.notice == notice)
                statuses.push_back(e.status);
        return statuses;
    }
    bool Heard(FileStoreEvent::Kind kind, const QString &id)
    {
        const std::vector<FileStoreEvent> all = Events();
        return std::any_of(all.begin(), all.end(), [&](const FileStoreEvent &e) {
            return e.kind == kind && e.item.id == id;
        });
    }
    std::optional<FileStoreItem> Listed(const QString &id)
    {
        std::vector<FileStoreItem> items;
        if (LoopbackRemote::FsList(*link, items) != 0)
            return std::nullopt;
        for (const FileStoreItem &item : items)
            if (item.id == id)
                return item;
        return std::nullopt;
    }
};

class FileStoreServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_server.Start(10000)) << m_server.Log().constData(); }
    void TearDown() override { EXPECT_TRUE(m_server.Stop()) << m_server.Log().constData(); }

    LoopbackServerProcess m_server;
};

} // namespace

TEST_F(FileStoreServerTest, TwoSessionsShareTheStoreAndOnlyTheOwnerChangesWhatHePutThere)
{
    QFile pdf(QCoreApplication::applicationDirPath() + QStringLiteral("/DocPages.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();

    Session a, b;
    ASSERT_TRUE(a.Open(m_server.Port(), "user", "user123"));
    ASSERT_TRUE(b.Open(m_server.Port(), "chair", "chair123"));
    ASSERT_NE(a.userId, b.userId);

    // A makes a folder and uploads the PDF into it in chunks, to be converted.
    QString folder;
    ASSERT_EQ(LoopbackRemote::FsNewFolder(*a.link, kRoot, QStringLiteral("Slides"), folder), 0)
        << m_server.Log().constData();
    QString file;
    ASSERT_EQ(LoopbackRemote::FsUploadBegin(*a.link, folder, QStringLiteral("DocPages.pdf"),
                                            uint32_t(bytes.size()), true, file),
              0)
        << m_server.Log().constData();
    constexpr int kChunk = 16 * 1024;
    for (int offset = 0; offset < bytes.size(); offset += kChunk)
        ASSERT_EQ(LoopbackRemote::FsUploadData(*a.link, file, uint32_t(offset),
                                               bytes.mid(offset, kChunk)),
                  0);
    ASSERT_EQ(LoopbackRemote::FsUploadEnd(*a.link, file, false), 0);
    ASSERT_EQ(LoopbackRemote::FsRename(*a.link, file, QStringLiteral("Agenda.pdf")), 0);

    // B hears each change and lists the file under its new name, in A's folder, owned by A.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return b.Heard(FileStoreEvent::Renamed, file); }, 20000));
    EXPECT_TRUE(b.Heard(FileStoreEvent::Added, folder));
    EXPECT_TRUE(b.Heard(FileStoreEvent::Added, file));
    std::optional<FileStoreItem> listed = b.Listed(file);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->name, QStringLiteral("Agenda.pdf"));
    EXPECT_EQ(listed->parentId, folder);
    EXPECT_EQ(listed->owner, a.userId);
    EXPECT_EQ(listed->size, uint32_t(bytes.size()));

    // The conversion: its statuses go to A alone; everybody hears the page count.
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] {
            const std::vector<uint32_t> s = a.Notices(FileStore::NoticeConversion);
            return !s.empty() && s.back() >= FileStore::ConvertDone;
        },
        60000));
    const std::vector<uint32_t> statuses = a.Notices(FileStore::NoticeConversion);
    EXPECT_EQ(statuses.front(), uint32_t(FileStore::ConvertQueued));
    EXPECT_EQ(statuses.back(), uint32_t(FileStore::ConvertDone));
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), uint32_t(FileStore::ConvertRendering)),
              5);
    EXPECT_EQ(a.Notices(FileStore::NoticeUploadDone).size(), 1u);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return b.Heard(FileStoreEvent::Pages, file); }, 20000));
    EXPECT_TRUE(b.Notices(FileStore::NoticeConversion).empty());
    EXPECT_FALSE(b.Heard(FileStoreEvent::Converted, file));
    EXPECT_EQ(b.Listed(file)->pageCount, 5);
    // B reads the pictures of the pages.
    QByteArray png;
    uint32_t total = 0;
    ASSERT_EQ(LoopbackRemote::FsRead(*b.link, file, 3, 0, LoopbackWire::kMaxFileChunk, png, total),
              0);
    EXPECT_EQ(uint32_t(png.size()), total);
    EXPECT_TRUE(png.startsWith("\x89PNG"));

    // B may not delete, rename or move A's file; the store tells B why, and A hears nothing.
    EXPECT_EQ(LoopbackRemote::FsDelete(*b.link, file), FileStore::RefusedNotOwner);
    EXPECT_EQ(LoopbackRemote::FsRename(*b.link, file, QStringLiteral("mine.pdf")),
              FileStore::RefusedNotOwner);
    EXPECT_EQ(LoopbackRemote::FsMove(*b.link, file, folder, kRoot), FileStore::RefusedNotOwner);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return b.Notices(FileStore::NoticeMessage).size() == 3; }, 20000));
    for (uint32_t status : b.Notices(FileStore::NoticeMessage))
        EXPECT_EQ(status, uint32_t(FileStore::RefusedNotOwner));
    EXPECT_TRUE(b.Listed(file).has_value());

    // A may; both hear it go.
    ASSERT_EQ(LoopbackRemote::FsDelete(*a.link, file), 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return b.Heard(FileStoreEvent::Removed, file); }, 20000));
    EXPECT_FALSE(b.Listed(file).has_value());
    EXPECT_TRUE(a.Notices(FileStore::NoticeMessage).empty());
}

// The server process lays a plain text out on pages as the service inside a client does (it
// has fonts without a screen).
TEST_F(FileStoreServerTest, AConvertedTextHasPagePictures)
{
    Session a;
    ASSERT_TRUE(a.Open(m_server.Port(), "user", "user123"));
    const QByteArray text = "Agenda\n1. Budget\n2. Plans\n";
    QString file;
    ASSERT_EQ(LoopbackRemote::FsUploadBegin(*a.link, kRoot, QStringLiteral("agenda.txt"),
                                            uint32_t(text.size()), true, file),
              0)
        << m_server.Log().constData();
    ASSERT_EQ(LoopbackRemote::FsUploadData(*a.link, file, 0, text), 0);
    ASSERT_EQ(LoopbackRemote::FsUploadEnd(*a.link, file, false), 0);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] {
            const std::vector<uint32_t> s = a.Notices(FileStore::NoticeConversion);
            return !s.empty() && s.back() >= FileStore::ConvertDone;
        },
        60000));
    EXPECT_EQ(a.Notices(FileStore::NoticeConversion).back(), uint32_t(FileStore::ConvertDone))
        << m_server.Log().constData();
    QByteArray png;
    uint32_t total = 0;
    do {
        QByteArray chunk;
        ASSERT_EQ(LoopbackRemote::FsRead(*a.link, file, 1, uint32_t(png.size()),
                                         LoopbackWire::kMaxFileChunk, chunk, total),
                  0);
        ASSERT_FALSE(chunk.isEmpty());
        png += chunk;
    } while (uint32_t(png.size()) < total);
    const QImage page = QImage::fromData(png, "PNG");
    ASSERT_FALSE(page.isNull());
    // Black text on the white page.
    bool dark = false;
    for (int y = 0; y < page.height() && !dark; ++y)
        for (int x = 0; x < page.width() && !dark; ++x)
            dark = qGray(page.pixel(x, y)) < 96;
    EXPECT_TRUE(dark);
}

TEST_F(FileStoreServerTest, ASessionOutsideTheDocumentsGetsNothingAndBadRequestsCloseItsLink)
{
    Session a, outsider;
    ASSERT_TRUE(a.Open(m_server.Port(), "user", "user123"));
    ASSERT_TRUE(outsider.Open(m_server.Port(), "alice", "alice123", false));
    QString folder;
    EXPECT_EQ(LoopbackRemote::FsNewFolder(*outsider.link, kRoot, QStringLiteral("X"), folder),
              FileStore::RefusedNoStore);
    std::vector<FileStoreItem> items;
    EXPECT_EQ(LoopbackRemote::FsList(*outsider.link, items), FileStore::RefusedNoStore);
    ASSERT_EQ(LoopbackRemote::FsNewFolder(*a.link, kRoot, QStringLiteral("Mine"), folder), 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return a.Heard(FileStoreEvent::Added, folder); }, 20000));
    EXPECT_TRUE(outsider.Events().empty());

    // A read that asks for more than a chunk is malformed: the server ends that connection.
    LoopbackWire::Writer w;
    w.Text(folder);
    w.U16(0);
    w.U32(0);
    w.U32(LoopbackWire::kMaxFileChunk + 1);
    int32_t result = 0;
    QByteArray answer;
    EXPECT_FALSE(a.link->Call(LoopbackWire::FsRead, w.Data(), result, answer, 3000));
    EXPECT_TRUE(TestSupport::WaitFor([&] { return !a.link->IsOpen(); }, 10000));
    EXPECT_TRUE(m_server.Running());
}

// A request made from the handler of a pushed event (on the link's reader thread, which alone
// reads replies) is refused at once: waiting would hold every other request on the link, the
// UI thread's too, until its time-out.
TEST_F(FileStoreServerTest, ARequestFromAnEventsHandlerIsRefusedAndHoldsNoOtherRequest)
{
    // Before the sessions: their reader threads end first.
    std::atomic<bool> entered{false};
    std::atomic<int> fromHandler{-1};
    Session a, b;
    ASSERT_TRUE(a.Open(m_server.Port(), "user", "user123"));
    ASSERT_TRUE(b.Open(m_server.Port(), "chair", "chair123"));
    b.onEvent = [&] {
        if (entered.exchange(true))
            return;
        int32_t result = 0;
        QByteArray answer;
        fromHandler = b.link->Call(LoopbackWire::FsList, QByteArray(), result, answer, 60000);
    };
    QString folder;
    ASSERT_EQ(LoopbackRemote::FsNewFolder(*a.link, kRoot, QStringLiteral("Slides"), folder), 0)
        << m_server.Log().constData();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return entered.load(); }, 20000));

    // Another thread's request is answered meanwhile.
    int32_t result = -1;
    QByteArray answer;
    EXPECT_TRUE(b.link->Call(LoopbackWire::FsList, QByteArray(), result, answer, 30000));
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return fromHandler.load() >= 0; }, 20000));
    EXPECT_EQ(fromHandler.load(), 0);
    EXPECT_TRUE(b.Listed(folder).has_value());
}
