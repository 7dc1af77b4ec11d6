/*
 * Posts invitations to the start-up window and checks two results in the pop-up that receives
 * them: when the ring starts and stops, and which conference kind an accepted invitation leaves on
 * the controller. Invite builds the raw record, posts it and waits until the pop-up has a head
 * entry; the tests then answer through the pop-up's own methods. Controller and pop-up are reached
 * through process-wide pointers, so the order in set-up and tear-down matters.
 */
#include "support/FakeModules.h"

#include "app/CoreGlobals.h"
#include "app/DlgStartup.h"
#include "app/JoinConfHander.h"
#include "common/TestSupport.h"
#include "conference/CoreMessages.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameScreenShare.h"
#include "foundation/ConfigManger.h"
#include "foundation/TextConvert.h"
#include "login/DlgConfCallIn.h"
#include "login/LoginTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// The start-up window over fake modules with its invitation pop-up, whose ring is recorded.
class InviteRingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        m_mode = CTextConvert::TextModeValue();
        // Invite writes conference names as UTF-8 bytes, so the process-wide text mode must agree;
        // the old mode is kept for TearDown.
        CTextConvert::SetTextModeValue(CTextConvert::ModeUtf8);
        m_frame = std::make_unique<XMainFrame>(nullptr, nullptr);
        g_pdlgMain = m_frame.get();
        m_ds.items = {FakeDsManager::Item(10001, "Open")};
        m_startup = std::make_unique<CDlgStartup>(std::make_unique<CJoinConfHander>(
            ModuleObject<IDsManager>(&m_ds, nullptr), false));
        m_startup->GetJoinHandler()->SetMessageSink([](const QString &, const QString &) {});
        // The start-up window owns the pop-up from here on.
        g_pDlgCallIn = new CDlgConfCallIn();
        // True marks a start of the ring and false a stop, in call order. The sink writes into
        // this fixture, so the pop-up must go before m_ring does.
        g_pDlgCallIn->SetRingSink([this](bool play) { m_ring.push_back(play); });
    }
    void TearDown() override
    {
        // The start-up window goes first: it takes the pop-up with it while the controller and
        // m_ring still exist.
        m_startup.reset();
        g_pdlgMain = nullptr;
        m_frame.reset();
        CTextConvert::SetTextModeValue(m_mode);
    }

    // An invitation as the IM bridge posts it to the start-up window.
    void Invite(uint16_t confId, const QString &confName)
    {
        auto record = std::make_unique<ST_CONF_INVITE_RECEIVED>();
        // The zeroed record keeps both names terminated, because strncpy below copies at most one
        // byte less than each field holds.
        std::memset(record.get(), 0, sizeof(*record));
        record->invite.confId = confId;
        const QByteArray name = confName.toUtf8();
        std::strncpy(record->invite.confName, name.constData(),
                     sizeof(record->invite.confName) - 1);
        std::strncpy(record->invite.inviterName, "chair", sizeof(record->invite.inviterName) - 1);
        record->receiptTick = CInviteQueue::TickCount();
        ::PostMessage(m_startup->GetSafeHwnd(), WM_CONF_INVITE, 0, 0,
                      MakeMessageData(*record));
        // The posted message arrives only when the event loop runs. An entry left from an earlier
        // invitation would end this wait at once, so callers must answer each invitation before
        // the next. A failed assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(TestSupport::WaitFor([] { return g_pDlgCallIn->Head() != nullptr; }));
    }

    int m_mode = 0;
    FakeDsManager m_ds;
    std::unique_ptr<XMainFrame> m_frame;
    std::unique_ptr<CDlgStartup> m_startup;
    std::vector<bool> m_ring;
};

TEST_F(InviteRingTest, PopUpRingsForAnInvitationAndStopsOnEveryAnswer)
{
    const std::vector<std::pair<const char *, std::function<void()>>> answers = {
        {"decline", [] { g_pDlgCallIn->DeclineInvite(); }},
        {"accept", [] { g_pDlgCallIn->OnAccept(); }},
        {"clear all", [] { g_pDlgCallIn->ClearAll(); }},
    };
    for (const auto &[name, answer] : answers) {
        SCOPED_TRACE(name);
        m_ring.clear();
        Invite(10001, QStringLiteral("Weekly"));
        // Exactly one start, and no stop before the answer.
        EXPECT_EQ(m_ring, std::vector<bool>{true});
        answer();
        EXPECT_EQ(m_ring, (std::vector<bool>{true, false}));
        // An empty queue also lets the next round's Invite wait for its own entry.
        EXPECT_EQ(g_pDlgCallIn->PendingCount(), 0);
    }
}

TEST_F(InviteRingTest, AcceptSetsTheControllersConferenceKind)
{
    struct Case
    {
        const char *name;
        QString confName;
        uint8_t before, after;
    };
    // The marker counts at the start or the end of a name: "A " plus the second marker turns kind
    // 0 into 3. Without a marker the kind set before stays, here 4.
    const Case cases[] = {
        {"first marker", GetLangString(kTextInstantConfMark) + QStringLiteral(" 1"), 0, 4},
        {"second marker", QStringLiteral("A ") + GetLangString(kTextPersonalConfMark), 0, 3},
        {"no marker keeps it", QStringLiteral("Weekly"), 4, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew in each round, since the round before left its own kind on the same controller.
        m_frame->m_nRoomKind = c.before;
        Invite(10001, c.confName);
        g_pDlgCallIn->OnAccept();
        EXPECT_EQ(m_frame->m_nRoomKind, c.after);
        EXPECT_EQ(g_pDlgCallIn->GetConfKind(), c.after);
    }
}

} // namespace
