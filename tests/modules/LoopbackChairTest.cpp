// The loopback service's scripted chair: scenario steps and control calls reach a logged-in
// client's command queue as the records the client reads.
#include "StandInFixture.h"

#include <algorithm>

namespace {

// Runs a small scenario with one conference and one participant, whose script each test supplies.
// LoadAndLogIn has to come first, as it creates m_cs; DrainTo then collects the entries of the
// command queue and Find picks one out.
class LoopbackChairTest : public StandInFixture
{
protected:
    // Has to match the conference id written out in the JSON below, since the login goes by this
    // constant.
    static constexpr uint32_t kConf = 30001;

    // `script` is a JSON array pasted in as text, and "[]" gives a chair that does nothing by
    // itself. A failed ASSERT ends only this helper, not the test that called it.
    void LoadAndLogIn(const QByteArray &script)
    {
        const QByteArray json = R"({
            "servers": [ { "address": "127.0.0.1" } ],
            "accounts": [ { "name": "user", "password": "user123" } ],
            "conferences": [ { "id": 30001, "name": "Chair",
                "participants": [ { "id": 2000, "name": "Dave", "channels": 1,
                                    "streamValue": 9 } ],
                "script": )" + script + R"( } ] })";
        QString error;
        ASSERT_TRUE(Service().LoadScenarioJson(json, &error)) << qPrintable(error);
        m_cs = Create<ICsManager>();
        ASSERT_TRUE(m_cs);
        ASSERT_EQ(LoginCs(m_cs.Get(), kConf, "user", "user123", 0), 0);
    }

    // Drains until an entry with `code` arrived; the entries seen, in order.
    std::vector<CsCommandEntry> DrainTo(uint32_t code)
    {
        std::vector<CsCommandEntry> seen;
        // The entries drained before the wanted one are kept as well, so a test can examine
        // earlier records from the same vector.
        EXPECT_TRUE(DrainUntil(m_cs->GetCommandQueue(), seen, [code](const auto &entries) {
            return std::any_of(entries.begin(), entries.end(),
                               [code](const CsCommandEntry &e) { return e.code == code; });
        }));
        return seen;
    }

    // The first entry with this code, or null. The pointer leads into `seen`, so it is valid only
    // while that vector lives unchanged.
    static const CsCommandEntry *Find(const std::vector<CsCommandEntry> &seen, uint32_t code)
    {
        const auto it = std::find_if(seen.begin(), seen.end(),
                                     [code](const CsCommandEntry &e) { return e.code == code; });
        return it == seen.end() ? nullptr : &*it;
    }

    ModuleObject<ICsManager> m_cs;
};

TEST_F(LoopbackChairTest, ScriptedChairStepsArriveAsTheirRecords)
{
    LoadAndLogIn(R"([
        { "at": 0, "action": "broadcast", "user": 2007, "state": 1 },
        { "at": 10, "action": "mediaState", "user": 2001, "code": 4108, "value": 1 },
        { "at": 20, "action": "channels", "user": 2000, "value": 3 },
        { "at": 30, "action": "marquee", "text": "Hi" },
        { "at": 40, "action": "freeTalk", "value": 1 },
        { "at": 50, "action": "serverRecord", "value": 1 } ])");
    // The steps run in the order of "at", so once the channels of step 20 are here, the broadcast
    // and the media state of steps 0 and 10 are in `seen` too.
    const std::vector<CsCommandEntry> seen = DrainTo(CsCommand::UserChannels);
    // The remaining steps are checked in the shared data. The server record is the last of them,
    // at 50, so when its field is set the marquee and the free talk have been written.
    ASSERT_TRUE(TestSupport::WaitFor([] {
        const auto data = Service().ConfData(kConf);
        return data && data->recording274 == 1;
    }));
    const ST_CONF_ROOM_DATA data = *Service().ConfData(kConf);
    EXPECT_EQ(QByteArray(data.marqueeText, data.marqueeLength), QByteArray("Hi"));
    EXPECT_EQ(data.switch272, 1);

    CS_BROADCAST_BLOCK broadcast{};
    ASSERT_TRUE(Find(seen, CsCommand::BroadcastVideo));
    ASSERT_TRUE(CsPayload::ReadFixed(Find(seen, CsCommand::BroadcastVideo)->block, broadcast));
    EXPECT_EQ(broadcast.mediaId, 2007);
    EXPECT_EQ(broadcast.code, 0);
    EXPECT_EQ(broadcast.start, 1);
    // The step gives no such value. It is the streamValue of participant 2000, and 2007 is among
    // the eight ids that start at 2000.
    EXPECT_EQ(broadcast.value, 9u);

    CS_MEDIA_STATE_BLOCK media{};
    ASSERT_TRUE(Find(seen, CsCommand::MediaState));
    ASSERT_TRUE(CsPayload::ReadFixed(Find(seen, CsCommand::MediaState)->block, media));
    EXPECT_EQ(media.mediaId, 2001);
    // The script's 4108, since JSON has no hexadecimal numbers.
    EXPECT_EQ(media.code, 0x100C);
    EXPECT_EQ(media.flag, 1u);

    std::vector<ST_USER_ITEM_DEPT> users;
    ASSERT_TRUE(CsPayload::ReadUserItems(Find(seen, CsCommand::UserChannels)->block, users));
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].userId, 2000);
    EXPECT_EQ(users[0].channels, 3);
    // The channels value 3 has two bits set, and the count is 2.
    EXPECT_EQ(users[0].channelCount, 2);
}

TEST_F(LoopbackChairTest, ChannelsOfSomebodyNotPresentSendNothing)
{
    // User 3000 is not in the scenario. The broadcast comes later on purpose: when it has arrived,
    // the channels step has had its turn, and a record from it would be in `seen`.
    LoadAndLogIn(R"([ { "at": 0, "action": "channels", "user": 3000, "value": 3 },
                      { "at": 10, "action": "broadcast", "user": 2000, "state": 0 } ])");
    const std::vector<CsCommandEntry> seen = DrainTo(CsCommand::BroadcastVideo);
    EXPECT_FALSE(Find(seen, CsCommand::UserChannels));
}

// The marquee travels as its byte count and text, cut at a character boundary to the 241
// bytes of the shared data; the shared data keeps it for clients that log in later.
TEST_F(LoopbackChairTest, MarqueeIsWrittenToTheSharedDataWhole)
{
    LoadAndLogIn("[]");
    const QString longText(121, QChar(0xE9));     // 242 bytes in UTF-8
    Service().SetMarquee(kConf, longText);
    const std::vector<CsCommandEntry> seen = DrainTo(CsCommand::ConfDataChanged);
    CsPayload::ConfDataChange change;
    ASSERT_TRUE(CsPayload::ReadConfDataChange(Find(seen, CsCommand::ConfDataChanged)->block,
                                              change));
    const uint16_t offset = change.header.offset;    // packed: read, not bound
    EXPECT_EQ(offset, 13);
    // One byte for the count and 240 for the text. That holds 120 of the 121 two-byte characters,
    // so the last one is dropped whole.
    ASSERT_EQ(change.length, 241);
    EXPECT_EQ(change.data[0], 240);
    EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char *>(change.data + 1), 240),
              longText.left(120));
    ASSERT_TRUE(Service().ConfData(kConf));
    EXPECT_EQ(Service().ConfData(kConf)->marqueeLength, 240);
}

} // namespace
