#pragma once

#include "LoopbackService.h"

#include "app/CoreGlobals.h"
#include "conference/XConfManager.h"
#include "controller/XMainFrame.h"
#include "controller/XMainFrameScreenShare.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/ConfigManger.h"
#include "interfaces/ICsManager.h"
#include "interfaces/IDocShareSub.h"
#include "interfaces/ModuleLoader.h"
#include "media/XMediaManager.h"
#include "room/DlgUserList.h"
#include "room/QVClientDlg.h"
#include "video/XLayoutManager.h"

#include "support/FakeModules.h"

#include "common/TestSupport.h"
#include "ui/MsgTipsDlg.h"
#include "ui/MsgTipsOwner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kOpenConf = 10001;
// The open conference's simulated participants in the default scenario.
constexpr uint16_t kAlice = 1000;
constexpr uint16_t kBob = 1008;
constexpr uint16_t kCarol = 1016;

inline LoopbackService &Service()
{
    return LoopbackService::Instance();
}

inline ST_SERVER_ADDR LoopbackServers(uint32_t confId)
{
    std::vector<ST_SERVER_ADDR> servers;
    Service().DsServerList(confId, servers);
    return servers.empty() ? ST_SERVER_ADDR{} : servers.front();
}

// A controller on the loopback conference server with the shipped scenario loaded, using the
// given screen-share object (null: none); null when the server library cannot be made.
inline std::unique_ptr<XMainFrame> MakeLoopbackController(
    std::unique_ptr<XMainFrameScreenShare> screen = nullptr)
{
    CConfigManger::Instance();
    if (!Service().LoadScenario(LoopbackService::DefaultScenarioPath()))
        return nullptr;
    ModuleLoader loader(ModuleKind::CsManager, QString());
    ModuleObject<ICsManager> cs = CreateModuleObject<ICsManager>(loader);
    if (!cs)
        return nullptr;
    return std::make_unique<XMainFrame>(std::make_unique<XConfManager>(std::move(cs), nullptr),
                                        std::move(screen));
}

// Logs the controller in to the open conference with the loopback's servers; LoginCS's result.
inline int LogInToOpenConf(XMainFrame &frame, const QString &name, const QString &password,
                           uint8_t role)
{
    frame.SetConfLogin(name, password, role);
    const ST_SERVER_ADDR servers = LoopbackServers(kOpenConf);
    frame.SetServerParams(&servers);
    uint16_t detail = 0;
    return frame.LoginCS(kOpenConf, &detail, 0);
}

// Lets a crowd into the open conference: "Guest 1" .. "Guest <count>", each with a camera, the
// ids eight apart from the first.
inline void JoinGuests(uint16_t firstId, int count)
{
    for (int i = 0; i < count; ++i) {
        Loopback::Participant p;
        p.userId = uint16_t(firstId + 8 * i);
        p.name = QStringLiteral("Guest %1").arg(i + 1);
        Service().Join(kOpenConf, p);
    }
}

// Puts the bytes into the open conference's file store at its root as another participant
// (user 1000) would; the stored file's id, empty when the store refused it.
inline QString PutIntoStore(const QString &name, const QByteArray &bytes)
{
    const QString root = QString::fromUtf16(FileStore::kRootId, FileStore::kIdUnits);
    LoopbackFileStore &store = Service().Files();
    QString id;
    if (store.BeginUpload(kOpenConf, 1000, root, name, uint32_t(bytes.size()), false, &id) != 0
        || store.AppendUpload(kOpenConf, 1000, id, 0, bytes) != 0
        || store.EndUpload(kOpenConf, 1000, id) != 0)
        return {};
    return id;
}

// A controller logged in to the loopback service's open conference, with the shipped scenario.
class XMainFrameLoopbackTest : public ::testing::Test
{
protected:
    // The room speaks the shipped language file, as the program does.
    static void SetUpTestSuite() { CConfigManger::Instance().LoadLanguage(); }

    void SetUp() override
    {
        m_frame = MakeLoopbackController(
            std::make_unique<XMainFrameScreenShare>(&m_screen, std::function<void()>()));
        ASSERT_TRUE(m_frame);
        m_frame->SetMediaManager(&m_media);
        g_pdlgMain = m_frame.get();
    }
    void TearDown() override
    {
        // What the room posted (a command of a pop-up panel, a deferred step) runs now, while
        // the controller and the test's hooks still live, not in the next test.
        DrainPostedEvents();
        if (m_frame)
            m_frame->CloseRoom(false);
        m_frame.reset();
        g_pdlgMain = nullptr;
        Service().Reset();
        DrainPostedEvents();
    }

    static void DrainPostedEvents()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    int LogIn(const QString &name, const QString &password, uint8_t role)
    {
        return LogInToOpenConf(*m_frame, name, password, role);
    }

    // The own user (in the room) becomes presenter, who may share and lay out; false when the
    // role has not arrived in time.
    bool BecomePresenter()
    {
        Service().SetPresenter(kOpenConf, m_frame->GetSelfUserId(), 2, 0);
        return TestSupport::WaitFor([this] { return m_frame->IsConfMode2(); }, 10000);
    }

    // What this client sent with that code, once the service has relayed what is on its way.
    std::vector<Loopback::SentCommand> Sent(uint16_t code) const
    {
        Service().WaitIdle(0);
        std::vector<Loopback::SentCommand> found;
        for (const auto &sent : Service().SentCommands()) {
            if (sent.code == code)
                found.push_back(sent);
        }
        return found;
    }

    // Waits until the stream server is connected and the participants' first videos are laid
    // out, and their entries have reached the room's participant list. The stream server's
    // start lays out everyone the conference library already lists; an entry still on its way
    // to the room would lay a video out again that the test has taken out meanwhile.
    bool WaitVideosShown(std::initializer_list<uint16_t> userIds, int timeoutMs = 10000)
    {
        return TestSupport::WaitFor(
            [&] {
                CQVClientDlg *room = m_frame->GetRoomWindow();
                XMainFrameVideo *video = m_frame->GetVideo();
                CDlgUserList *list = room ? room->GetUserList() : nullptr;
                if (!m_frame->Conference().State().receiversAdded || !video || !list)
                    return false;
                return std::all_of(userIds.begin(), userIds.end(), [&](uint16_t id) {
                    return list->TreeHasUser(id) && video->Layout().IndexOfMediaId(0, id) >= 0;
                });
            },
            timeoutMs);
    }

    // Waits until the room's tip holds a text that `wanted` accepts and stands still, and keeps
    // it holding from then on, as a pointer resting on a tip to click does: a loaded machine
    // may take longer than the tip's two seconds to settle the windows the test looks at, and
    // a tip sliding away is deleted under the test. A tip whose text changed meanwhile (another
    // note came) is waited for again. Null when none held within `timeoutMs`.
    static CMsgTipsDlg *WaitHeldTip(CQVClientDlg &room,
                                    const std::function<bool(const CMsgTipsDlg &)> &wanted,
                                    int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            QPointer<CMsgTipsDlg> tip;
            const bool held = TestSupport::WaitFor(
                [&] {
                    tip = room.GetTipsOwner().GetTip();
                    return tip && tip->isVisible()
                           && tip->GetState() == CMsgTipsDlg::StateHolding
                           && !tip->IsTextPending() && wanted(*tip);
                },
                int(std::max<qint64>(deadline.remainingTime(), 0)));
            if (!held)
                return nullptr;
            tip->KillTimer(CMsgTipsDlg::kHoldTimer);
            TestSupport::WaitSettled(tip);
            if (tip && tip->GetState() == CMsgTipsDlg::StateHolding && !tip->IsTextPending()
                && wanted(*tip))
                return tip;
        }
        return nullptr;
    }

    FakeScreenShare m_screen;
    XMediaManager m_media;
    std::unique_ptr<XMainFrame> m_frame;
};

// The same controller logged in as the scenario's user with the open conference's room open.
class XMainFrameRoomTest : public XMainFrameLoopbackTest
{
protected:
    void SetUp() override
    {
        XMainFrameLoopbackTest::SetUp();
        ASSERT_EQ(LogIn("user", "user123", 0), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        m_room = m_frame->GetRoomWindow();
        ASSERT_NE(m_room, nullptr);
        m_list = m_room->GetUserList();
        ASSERT_NE(m_list, nullptr);
        m_self = m_frame->GetSelfUserId();
    }

    CRoomControlState &State() { return m_frame->Conference().State(); }

    // Waits until the scenario's opening joins (its 500 ms steps, later on a loaded machine)
    // have reached the room's participant tree.
    bool WaitOpeningJoined()
    {
        static constexpr uint16_t kOpeningJoiners[] = {1000, 1008, 1016};
        return Service().WaitIdle(3000, 15000)
               && TestSupport::WaitFor(
                   [this] {
                       return std::all_of(std::begin(kOpeningJoiners), std::end(kOpeningJoiners),
                                          [this](uint16_t id) { return m_list->TreeHasUser(id); });
                   },
                   20000);
    }

    // The same, and the welcome tips of those joins have slid away: a tip shown next is a new
    // one, and no welcome replaces its text.
    bool WaitOpeningOver()
    {
        return WaitOpeningJoined()
               && TestSupport::WaitFor([this] { return !m_room->GetTipsOwner().GetTip(); }, 30000);
    }

    CQVClientDlg *m_room = nullptr;
    CDlgUserList *m_list = nullptr;
    uint16_t m_self = 0;
};

} // namespace
