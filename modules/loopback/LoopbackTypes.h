#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// What the loopback service holds. Texts are QString; passwords are kept as typed (UTF-8
// bytes) and only ever compared as MD5 hex digests, never logged.
namespace Loopback {

// Refusal codes that the loopback answers with; the client's error table shows a text per
// code (the comment names what the text says).
enum RefusalCode : int {
    ConnectionFailed = -1,
    ConfNotFound = 0x1002,          // the conference does not exist
    WrongPassword = 0x1006,         // user name or password wrong
    WrongConfPassword = 0x1008,     // the conference password is wrong
    ChairPasswordRequired = 0x1014, // not allowed in: the chair role needs the chair password
    ConfNotJoinable = 0x1016,       // the conference is locked
    UnknownAccount = 0x8009,        // the account does not exist
    WrongChairPassword = ChairPasswordRequired, // the chair password given is wrong
    AlreadyInConference = 0x101A,               // the account is in the conference already
    NoRight = 0x101C,                           // the participant's role does not allow the request
    RefusedForNow = 0x1000,                     // goes with a detail in seconds
};

struct Server
{
    QString address = QStringLiteral("127.0.0.1");  // dotted address the client names
    uint16_t dsPort = 8875;
    uint16_t csPort = 8876;
    QString imAddress;              // empty: the data server names no IM server
    uint16_t imPort = 8877;
    QString webAddress;             // empty: the data server names no web server
    int textEncoding = 1;           // 1 UTF-8, 2 GBK
    QString version;                // server's client version; empty accepts every client
    QString updateUrl;
    QString updateDigest;
    std::vector<QString> updateServers;   // addresses of update servers
};

struct Account
{
    QString name;
    QByteArray password;
    QString displayName;
    uint32_t webId = 0;
    uint8_t joinMode = 0;           // web user block's join-mode byte
    uint32_t maxUserCount = 50;     // web account information
};

// A department of the conference's user tree.
struct Department
{
    uint32_t id = 0;
    uint32_t parentId = 0;
    QString name;
    bool top = false;               // a top entry (kind 9)
};

// The second ids the conference server gives: 100000 + user id for an account, from
// kFirstAnonymousGuestId + user id for an anonymous participant (anonymous for the roll call
// and in the range the document server knows anonymous log-ins by).
constexpr uint32_t kFirstAnonymousGuestId = 0xF0001000u;
constexpr uint32_t SecondIdOf(uint16_t userId, bool anonymous)
{
    return anonymous ? kFirstAnonymousGuestId + userId : 100000u + userId;
}

struct Participant
{
    uint16_t userId = 0;            // a multiple of 8; media ids are userId + channel
    QString name;                   // 32 characters or more fill the record unterminated
    uint8_t channels = 0x01;        // channel bits 0..6 offered (bit 0: the test picture)
    uint8_t kind = 1;
    uint32_t streamValue = 0;
    uint8_t frameRate = 15;         // pictures per second of the test picture
    uint8_t floorState = 0;         // 0 none, 1 applying, 2 speaking
    uint32_t department = 0;        // the department id the participant belongs to (0: none)
    bool present = true;            // in the conference before anyone logs in
    // Logged in without an account to a conference that takes such guests anonymously: the
    // server knows him by a second id from kFirstAnonymousGuestId up.
    bool anonymous = false;
    // Media source ids of the participant (userId + channel of each offered channel); the
    // media stand-in shows a moving test picture for each.
    std::vector<uint16_t> MediaSourceIds() const;
};

// One step of a conference script, run on the service thread `atMs` after the start.
struct ScriptStep
{
    int atMs = 0;
    QString action;                 // join, leave, applyFloor, grantFloor, releaseFloor, chat,
                                    // subCommand, confData, presenter, rights
    uint16_t user = 0;
    uint16_t toUser = 0;
    QString text;                   // chat text
    uint16_t code = 0;              // sub-command code
    QByteArray data;                // sub-command or conference data bytes
    uint16_t offset = 0;            // conference data offset
    uint32_t value = 0;
    uint8_t state = 0;
    uint8_t secondState = 0;
};

// A step of the given action at atMs for a participant (and a second one).
inline ScriptStep MakeStep(int atMs, const char *action, uint16_t user = 0, uint16_t toUser = 0)
{
    ScriptStep step;
    step.atMs = atMs;
    step.action = QString::fromLatin1(action);
    step.user = user;
    step.toUser = toUser;
    return step;
}

// A relay server of the scenario (a media server a conference may offer besides the main one).
// The speed test of the relay choice probes it by its media address through the loopback
// service, which answers for it: nothing is ever sent to that address.
struct Relay
{
    QString name;
    QString mediaAddress;
    uint16_t mediaPort = 0;
    int delayMs = 0;            // added before each probe is answered
    bool reachable = true;      // an unreachable relay refuses every probe
};

struct Conference
{
    uint32_t id = 0;
    QString name;
    bool joinable = true;
    QByteArray password;            // empty: an open conference
    QByteArray chairPassword;
    bool noChairPassword = false;   // modes 1 and 5 enter with role 1 without asking
    uint16_t maxSpeakers = 4;
    uint16_t maxBroadcastVideos = 16;
    bool recordable = true;         // conference record byte 23 bit 1: it may be recorded
    uint16_t maxOpenDocs = 10;      // documents open at once (the client adds 2 tabs)
    uint32_t maxUserCount = 50;
    uint8_t rotationIntervalUnits = 0;  // conference record byte 28: 5-second units (0: none)
    uint8_t rotationWindows = 0;        // conference record byte 27, bits 1..5
    // The room's first layout (conference record bytes 0 and 2): kind 0 one video window, 1 four,
    // 8 nine, 9 sixteen, 16 a picture in a picture, any other the automatic one; flag 1 the
    // layouts around a main display.
    uint8_t layoutKind = 0;
    uint8_t layoutFlag = 0;
    // The data server offers the scenario's relay servers for it instead of the main server.
    bool relayed = false;
    // A log-in with a name that is no account (joining by number with a nickname) enters as
    // an anonymous participant.
    bool anonymousGuests = false;
    std::vector<Participant> participants;
    std::vector<Department> departments;
    // Run when the first client logs in: `script` once, then `loop` every `loopMs` (0: never)
    // while a client stays logged in.
    std::vector<ScriptStep> script;
    std::vector<ScriptStep> loop;
    int loopMs = 0;
    std::vector<uint32_t> memberWebIds;     // web conference members
    std::vector<uint32_t> adminWebIds;      // web conference administrators
    // Its booking on the web portal: kind 0 a room, 1 one-off (start and end date-times
    // "yyyy-MM-dd HH:mm:ss"), 2 weekly (weekday digits 1 to 7 and daily "HH:mm" times).
    uint8_t webKind = 0;
    QString startTime;
    QString endTime;
    QByteArray plan;
    QString beginTime;
    QString overTime;
    QString description;
};

// A command that a client sent (ICsManager::SendData).
struct SentCommand
{
    uint32_t confId = 0;
    uint16_t fromUser = 0;
    uint16_t target = 0;
    uint16_t code = 0;
    QByteArray data;
};

} // namespace Loopback
