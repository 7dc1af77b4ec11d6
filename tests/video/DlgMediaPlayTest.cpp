#include "support/FakeMediaLibrary.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "interfaces/RecordText.h"
#include "media/XMediaManager.h"
#include "platform/Profile.h"
#include "video/DlgMediaPlay.h"
#include "video/MediaPlayHost.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using FakeMedia::Channel;

// Records what the media-play window asks of the controller.
class FakePlayHost final : public IMediaPlayHost
{
public:
    XMediaManager *media = nullptr;
    bool mode2 = true;
    std::uint16_t self = 1000;
    std::uint16_t broadcastId = 0;
    std::uint16_t channelUser = 0;
    bool mayStop = true;
    int shares = 0;
    std::vector<std::pair<std::uint16_t, bool>> broadcasts;
    QStringList messages;

    XMediaManager *MediaManager() const override { return media; }
    bool IsConfMode2() const override { return mode2; }
    std::uint16_t OwnUserId() const override { return self; }
    void StartMediaShare() override { ++shares; }
    void BroadcastMediaId(std::uint16_t id, bool on) override { broadcasts.emplace_back(id, on); }
    void SetBroadcastMediaId(std::uint16_t id) override { broadcastId = id; }
    std::uint16_t ChannelUser() const override { return channelUser; }
    void SetChannelUser(std::uint16_t id) override { channelUser = id; }
    bool MayStopReceiving(std::uint16_t) const override { return mayStop; }
    void ShowMessage(const QString &text) override { messages << text; }
};

class DlgMediaPlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeMedia::ResetMachine();
        CConfigManger::Instance();
        m_media = std::make_unique<XMediaManager>(
            FakeMedia::MakeLibrary(),
            CMediaConfig::Paths{m_dir.filePath(QStringLiteral("Client.ini")),
                                m_dir.filePath(QStringLiteral("ConfigVideo.ini"))});
        m_media->SetHost(&m_mediaHost);
        ASSERT_EQ(m_media->InitModule(nullptr), 1);
        m_media->Login(1000, "10.0.0.1", 9000, 0, 0);
        m_host.media = m_media.get();
        m_play = std::make_unique<CDlgMediaPlay>(nullptr);
        m_play->SetHost(&m_host);
        m_play->SetFileChooser([this](QWidget *) { return m_path; });
    }

    Channel &Broadcast() const { return *static_cast<Channel *>(m_media->Channel(7)); }
    Channel &First() const { return *static_cast<Channel *>(m_media->Channel(0)); }

    QTemporaryDir m_dir;
    FakeMedia::Host m_mediaHost;
    std::unique_ptr<XMediaManager> m_media;
    FakePlayHost m_host;
    std::unique_ptr<CDlgMediaPlay> m_play;
    QString m_path = QStringLiteral("/media/clips/intro.mkv");
};

TEST_F(DlgMediaPlayTest, BroadcastStartsOnChannelSevenOfTheOwnId)
{
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    EXPECT_TRUE(m_play->IsBroadcasting());
    EXPECT_TRUE(m_play->HasFileSource());
    EXPECT_EQ(m_play->FileName(), QStringLiteral("intro.mkv"));
    EXPECT_EQ(Broadcast().capture.playBitrates,
              std::vector<int>{int(CDlgMediaPlay::kDefaultBitrate)});
    EXPECT_EQ(Broadcast().renders, std::vector<std::uint16_t>{1007});
    EXPECT_EQ(Broadcast().capture.netMode, 1);
    EXPECT_EQ(m_host.shares, 1);
    EXPECT_EQ(m_host.broadcasts, (std::vector<std::pair<std::uint16_t, bool>>{{1007, true}}));
    EXPECT_EQ(m_host.broadcastId, 1007);
    EXPECT_EQ(m_host.channelUser, 1000);
    const MediaPlayParams &p = m_play->Params();
    EXPECT_EQ(RecordText::Wide(p.path), m_path);
    EXPECT_EQ(p.notifyMessage, 2030u);
    EXPECT_EQ(p.notifyWindow,
              std::uint32_t(reinterpret_cast<std::uintptr_t>(m_play->GetSafeHwnd())));
    EXPECT_EQ(p.paused, 0u);
    EXPECT_TRUE(m_host.messages.isEmpty());
}

// Another file while one plays: the old file source and its picture stop first.
TEST_F(DlgMediaPlayTest, SecondFileStopsTheFirstBeforeItStarts)
{
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    m_path = QStringLiteral("/media/clips/second.mp3");
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    EXPECT_EQ(Broadcast().capture.playStops, 1);
    EXPECT_EQ(Broadcast().renderStops, std::vector<std::uint16_t>{1007});
    EXPECT_EQ(Broadcast().capture.playBitrates.size(), 2u);
    EXPECT_EQ(m_play->FileName(), QStringLiteral("second.mp3"));
}

struct RefusalCase
{
    const char *name;
    bool mode2;
    QString path;
    int playResult;
    int messages;       // message boxes shown
    bool libraryAsked;  // the media manager was asked to play the file
};

class DlgMediaPlayRefusal : public DlgMediaPlayTest,
                            public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(DlgMediaPlayRefusal, NothingStartsAndNothingIsShared)
{
    const RefusalCase &c = GetParam();
    m_host.mode2 = c.mode2;
    m_path = c.path;
    Broadcast().capture.playResult = c.playResult;
    EXPECT_EQ(m_play->StartBroadcast(), 0);
    EXPECT_FALSE(m_play->IsBroadcasting());
    EXPECT_FALSE(m_play->HasFileSource());
    EXPECT_EQ(m_host.shares, 0);
    EXPECT_TRUE(m_host.broadcasts.empty());
    EXPECT_EQ(m_host.broadcastId, 0);
    EXPECT_EQ(m_host.channelUser, 0);
    EXPECT_EQ(m_host.messages.size(), c.messages);
    EXPECT_EQ(Broadcast().capture.playBitrates.empty(), !c.libraryAsked);
    EXPECT_TRUE(Broadcast().renders.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DlgMediaPlayRefusal,
    ::testing::Values(
        RefusalCase{"NotModeTwo", false, QStringLiteral("/a.mp4"), 1, 0, false},
        RefusalCase{"Cancelled", true, QString(), 1, 0, false},
        RefusalCase{"PathTooLong", true, QStringLiteral("/") + QString(255, QLatin1Char('x')), 1,
                    1, false},
        RefusalCase{"LibraryRefuses", true, QStringLiteral("/a.mp4"), 0, 1, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DlgMediaPlayTest, LongestPathThatFitsIsTaken)
{
    m_path = QStringLiteral("/") + QString(254, QLatin1Char('x'));
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    EXPECT_EQ(RecordText::Wide(m_play->Params().path), m_path);
}

// Stopping ends the broadcast with the conference server and on channel 7, and ends the
// reception held for the channel user unless he must keep it.
TEST_F(DlgMediaPlayTest, StopEndsTheBroadcastAndTheHeldReception)
{
    for (const bool mayStop : {true, false}) {
        SCOPED_TRACE(mayStop);
        First().receiveStops.clear();
        Broadcast().renderStops.clear();
        m_host.broadcasts.clear();
        ASSERT_EQ(m_play->StartBroadcast(), 1);
        m_host.mayStop = mayStop;
        const int stopsBefore = Broadcast().capture.playStops;
        m_play->StopMediaPlay();
        EXPECT_FALSE(m_play->IsBroadcasting());
        EXPECT_FALSE(m_play->HasFileSource());
        EXPECT_TRUE(m_play->FileName().isEmpty());
        EXPECT_EQ(Broadcast().capture.playStops, stopsBefore + 1);
        EXPECT_EQ(Broadcast().renderStops, std::vector<std::uint16_t>{1007});
        EXPECT_EQ(m_host.broadcasts.back(), (std::pair<std::uint16_t, bool>{1007, false}));
        EXPECT_EQ(m_host.broadcastId, 0);
        EXPECT_EQ(m_host.channelUser, 0);
        EXPECT_EQ(First().receiveStops,
                  mayStop ? std::vector<std::uint16_t>{1000} : std::vector<std::uint16_t>{});
    }
}

TEST_F(DlgMediaPlayTest, ReleaseAndDetachWithoutABroadcastAreHarmless)
{
    m_play->DetachPlayer();
    m_play->ReleaseChannelUser();
    EXPECT_TRUE(First().receiveStops.empty());
    EXPECT_EQ(m_host.channelUser, 0);
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    m_play->DetachPlayer();
    EXPECT_FALSE(m_play->HasFileSource());
    // The library released the file source: stopping does not touch it again.
    const int stops = Broadcast().capture.playStops;
    m_play->StopMediaPlay();
    EXPECT_EQ(Broadcast().capture.playStops, stops);

    CDlgMediaPlay alone(nullptr);
    alone.StopMediaPlay();
    alone.ReleaseChannelUser();
    EXPECT_EQ(alone.StartBroadcast(), 0);
}

TEST_F(DlgMediaPlayTest, ProfilesComeFromTheVideoConfiguration)
{
    const QString ini = m_dir.filePath(QStringLiteral("Profiles.ini"));
    Profile::WritePrivateProfileString("AVMedia6", "bitrate", "512000", ini);
    Profile::WritePrivateProfileString("AVMedia2", "bitrate", "64000", ini);
    m_play->ReadProfiles(ini);
    EXPECT_EQ(m_play->CurrentProfile(), 5);
    const std::uint32_t expected[] = {150000, 64000, 150000, 150000, 150000, 512000, 150000};
    for (int i = 0; i < CDlgMediaPlay::kProfiles; ++i)
        EXPECT_EQ(m_play->ProfileBitrate(i), expected[i]) << i;
    EXPECT_EQ(m_play->ProfileBitrate(7), 0u);
    ASSERT_EQ(m_play->StartBroadcast(), 1);
    EXPECT_EQ(Broadcast().capture.playBitrates, std::vector<int>{512000});
}

} // namespace
