/*
 * Gives a fuzz program one logged-in client to send commands to, with the service, the connection,
 * the media side and the room in a single process. The constructor builds the chain in order:
 * service data, log-in, media manager, then the room registered with the connection. An input
 * picks ids through User(), acts on the room or the connection, and ends with AfterInput(), which
 * empties the command queue and the recorders that successive inputs share. The log-in and the
 * media manager carry over from one input to the next.
 */
#pragma once

#include "support/ContractCsManager.h"
#include "support/FakeConfManagerOwner.h"
#include "support/FakeMediaLibrary.h"
#include "support/FakeRoomControllerOps.h"

#include "LoopbackService.h"

#include "conference/RoomConference.h"
#include "conference/XConfManager.h"
#include "interfaces/CsCommandQueue.h"
#include "interfaces/ModuleLoader.h"
#include "media/MediaCommandHandler.h"
#include "media/XMediaManager.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

// A client logged in to a conference of the loopback service inside the process (no network:
// the conference server is named without a port), with its room's conference side over the
// fake room and the media manager's command handler over the fake media library. Alice and
// Bob are participants, Carol an administrator. Built once per fuzz program; AfterInput throws
// away what one input left behind, so nothing grows from input to input.
class FuzzRoom
{
public:
    static constexpr uint32_t kConf = 20001;
    static constexpr uint16_t kAlice = 1000;
    static constexpr uint16_t kBob = 1008;
    static constexpr uint16_t kCarol = 1016;

    static FuzzRoom &Instance()
    {
        // Constructed on the first call and kept until the process exits, so all inputs meet the
        // same log-in.
        static FuzzRoom room;
        return room;
    }

    XConfManager &Conf() { return *m_conf; }
    CRoomConference &Room() { return m_room; }
    FakeRoomControllerOps &Ops() { return m_ops; }
    uint16_t Self() const { return m_self; }

    // A sender or target picked by one input byte: the own client, a participant, the
    // administrator, nobody, or any id.
    uint16_t User(uint8_t pick, uint16_t any) const
    {
        // Picks 0 to 5 index this table; a larger pick returns the id the caller supplied.
        // FuzzSubCommands passes the low three bits of a byte as the pick and the byte times eight
        // as that id: byte 9 gives pick 1, Alice, while byte 14 gives pick 6 and so id 112.
        const uint16_t users[] = {m_self, kAlice, kBob, kCarol, 0, uint16_t(m_self + 1)};
        const std::size_t count = sizeof(users) / sizeof(users[0]);
        return pick < count ? users[pick] : any;
    }

    void AfterInput()
    {
        // What the input set off may have queued entries; left here, they would still be waiting
        // when the next input starts.
        if (CsCommandQueue *queue = m_conf->GetCommandQueue())
            queue->Clear();
        m_ops.Clear();
        m_ops.notes.clear();
        m_ops.tips.clear();
        m_ops.boxes.clear();
        m_host.sent.clear();
        m_host.stateNotifies.clear();
        m_room.Reset();
    }

private:
    FuzzRoom() : m_app(m_argc, m_argv)
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
        g_AppInfo.bVideoCapMode = 0;

        LoopbackService &service = LoopbackService::Instance();
        // The account, the conference and its participants have to be in place before LoginConf
        // below, which names the first two.
        service.Reset();
        service.AddServer(Loopback::Server{});
        Loopback::Account account;
        account.name = QStringLiteral("user");
        account.password = "user123";
        service.AddAccount(account);
        Loopback::Conference conf;
        conf.id = kConf;
        conf.name = QStringLiteral("Room");
        conf.chairPassword = "chair123";
        conf.maxSpeakers = 4;
        service.AddConference(conf);
        service.AddParticipant(kConf, Participant(kAlice, "Alice"));
        service.AddParticipant(kConf, Participant(kBob, "Bob"));
        Loopback::Participant carol = Participant(kCarol, "Carol");
        carol.kind = 0;
        service.AddParticipant(kConf, carol);

        ModuleLoader loader(ModuleKind::CsManager, QString());
        m_conf = std::make_unique<XConfManager>(
            ContractCsManager::Wrap(CreateModuleObject<ICsManager>(loader)), &m_owner);
        uint16_t detail = 0;
        // Zero means success. A failed log-in ends the program at once, because without a
        // connection and its queue the inputs would exercise nothing.
        if (m_conf->LoginConf("127.0.0.1", 0, kConf, "user", "user123", &detail, 0, 0) != 0
            || !m_conf->GetCommandQueue()) {
            std::fprintf(stderr, "the fuzz room cannot log in to the loopback service\n");
            std::abort();
        }
        // The wait comes before the clear: entries still on their way would otherwise land in the
        // queue after it was emptied and reach the first input.
        service.WaitIdle();
        m_conf->GetCommandQueue()->Clear();
        // The own id is known only after the log-in; User() and the media log-in below depend on
        // it.
        m_self = m_conf->GetSelfUserId();

        FakeMedia::ResetMachine();
        FakeMedia::TheMachine().cameras = 2;
        m_media = std::make_unique<XMediaManager>(
            FakeMedia::MakeLibrary(),
            CMediaConfig::Paths{m_home.filePath(QStringLiteral("Client.ini")),
                                m_home.filePath(QStringLiteral("ConfigVideo.ini"))});
        m_media->SetHost(&m_host);
        m_media->InitModule(nullptr);
        m_media->StartVideoCapture();
        m_media->Login(m_self, "127.0.0.1", 9000, 0, 0);
        m_mediaCommands = std::make_unique<CMediaCommandHandler>(*m_media);

        m_ops.conf = m_conf.get();
        m_ops.userList = true;
        m_ops.screenShare = true;
        m_ops.mediaPlay = true;
        m_ops.receiveResult = 1;
        m_ops.acceptPeer = true;
        m_ops.shareValue = 0x01020304;
        m_ops.boxAnswer = IDCANCEL;
        m_ops.mediaCommands = m_mediaCommands.get();
        m_room.Register(*m_conf);
        m_room.ApplyDeviceRule(*m_mediaCommands);
    }

    static Loopback::Participant Participant(uint16_t id, const char *name)
    {
        Loopback::Participant p;
        p.userId = id;
        p.name = QString::fromLatin1(name);
        return p;
    }

    // The data folder of this run, set before anything reads it.
    struct Home
    {
        // The member dir is constructed before this body runs, so its path is already valid. A
        // platform chosen in the environment beforehand is kept.
        Home()
        {
            qputenv("XDG_DATA_HOME", dir.path().toUtf8());
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QString filePath(const QString &name) const { return dir.filePath(name); }
        QTemporaryDir dir;
    };

    // Declared first so that the environment is set before m_app starts and reads the platform
    // name, and so that the folder is removed after the other members are gone.
    Home m_home;
    // QApplication keeps references to argc and argv, so both are members declared ahead of it and
    // outlive it.
    int m_argc = 1;
    char m_name[8] = "fuzzer";
    char *m_argv[2] = {m_name, nullptr};
    QApplication m_app;
    FakeConfManagerOwner m_owner;
    FakeRoomControllerOps m_ops;
    CRoomConference m_room{m_ops};
    std::unique_ptr<XConfManager> m_conf;
    FakeMedia::Host m_host;
    std::unique_ptr<XMediaManager> m_media;
    // Built over *m_media and therefore declared after it: members are destroyed in reverse order,
    // so the handler goes before the manager it refers to.
    std::unique_ptr<CMediaCommandHandler> m_mediaCommands;
    uint16_t m_self = 0;
};
