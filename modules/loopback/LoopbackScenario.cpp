/*
 * Turns a JSON scenario into the state of the loopback service: servers, relays, accounts and
 * conferences with their scripts. LoadScenario reads the file and hands its bytes to
 * LoadScenarioJson, which parses everything into local lists, returns false at the first invalid
 * entry, and only then clears the service with Reset and adds the lists one by one. A document
 * that is refused therefore leaves the running state as it was. ReadStep and ReadSteps build the
 * timed actions of a conference; they only fill records, and the steps run once a client has
 * logged in.
 */
#include "LoopbackService.h"

#include "LoopbackWorker.h"

#include "foundation/Log.h"
#include "platform/Paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

// Reading of scenario files. The format (JSON):
//   { "servers": [ { "address", "dsPort", "csPort", "imAddress", "imPort", "webAddress",
//                    "textEncoding", "version", "updateUrl", "updateDigest",
//                    "updateServers": [ "addr", ... ] } ],
//     "relays": [ { "name", "mediaAddress", "mediaPort", "delayMs", "reachable" } ],
//     "accounts": [ { "name", "password", "displayName", "webId", "joinMode",
//                     "maxUserCount" } ],
//     "conferences": [ { "id", "name", "joinable", "password", "chairPassword",
//                        "noChairPassword", "relayed", "maxSpeakers", "maxUserCount",
//                        "recordable", "anonymousGuests", "maxOpenDocs", "layoutKind",
//                        "layoutFlag",
//                        "participants": [ { "id", "name", "channels", "kind",
//                                            "streamValue", "present", "frameRate",
//                                            "department" } ],
//                        "departments": [ { "id", "parent", "name", "top" } ],
//                        "script": [ step ], "loop": [ step ], "loopMs",
//                        "webKind", "startTime", "endTime", "plan", "beginTime", "overTime",
//                        "description", "memberWebIds": [ id ], "adminWebIds": [ id ] } ] }
// A step: { "at": ms, "action": "join" | "leave" | "applyFloor" | "grantFloor" |
//           "releaseFloor" | "chat" | "subCommand" | "confData" | "presenter" | "rights" |
//           "broadcast" | "mediaState" | "channels" | "marquee" | "freeTalk" |
//           "serverRecord",
//           "user", "to", "text", "code", "data" (hex), "offset", "value", "state",
//           "secondState" }.
// The chair's steps: "broadcast" starts (state 1) or stops (state 0) the broadcast of media
// id "user"; "mediaState" reports media id "user" with "code" and flag "value" (code 0: 1
// opened, 0 closed); "channels" gives participant "user" the channel bits "value";
// "marquee" runs "text" (empty: stops it); "freeTalk" and "serverRecord" write "value" to
// the shared data bytes 272 and 274.

using namespace Loopback;

namespace {

// Fills every field whatever the action is, so a key that an action does not use has no effect,
// and a missing one becomes 0 or empty. The action name is not checked here: an unknown one is
// noticed when its time comes in RunStep, which logs a warning.
ScriptStep ReadStep(const QJsonObject &o)
{
    ScriptStep step;
    step.atMs = o.value(QLatin1String("at")).toInt();
    step.action = o.value(QLatin1String("action")).toString();
    step.user = uint16_t(o.value(QLatin1String("user")).toInt());
    step.toUser = uint16_t(o.value(QLatin1String("to")).toInt());
    step.text = o.value(QLatin1String("text")).toString();
    step.code = uint16_t(o.value(QLatin1String("code")).toInt());
    // Two hex digits make one byte, so "0100ff" gives the three bytes 01 00 ff.
    // QByteArray::fromHex skips characters that are not hex digits, so a scenario may put spaces
    // between the bytes.
    step.data = QByteArray::fromHex(o.value(QLatin1String("data")).toString().toLatin1());
    step.offset = uint16_t(o.value(QLatin1String("offset")).toInt());
    // Read as a double because toInt answers its default for a number that does not fit a signed
    // int: 4000000000 would come back as 0, while a double holds each 32-bit value exactly.
    step.value = uint32_t(o.value(QLatin1String("value")).toDouble());
    step.state = uint8_t(o.value(QLatin1String("state")).toInt());
    step.secondState = uint8_t(o.value(QLatin1String("secondState")).toInt());
    return step;
}

// A missing value, or one that is not an array, gives an empty list, so a conference without steps
// is valid. The order of the file is kept, but each step is timed by its own "at" and not by its
// place.
std::vector<ScriptStep> ReadSteps(const QJsonValue &value)
{
    std::vector<ScriptStep> steps;
    for (const QJsonValue &v : value.toArray())
        steps.push_back(ReadStep(v.toObject()));
    return steps;
}

} // namespace

// No separator is put in between, so the path is right only if the directory ends with one.
QString LoopbackService::DefaultScenarioPath()
{
    return Paths::ExecutableDir() + QStringLiteral("LoopbackScenario.json");
}

// Wraps LoadScenarioJson for a file. An unreadable file and a bad document are both logged with
// the path and both answer false, and neither touches the state that the service already has.
bool LoopbackService::LoadScenario(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QV_LOG_WARN("loopback: cannot read scenario %s", path.toUtf8().constData());
        return false;
    }
    QString error;
    if (!LoadScenarioJson(file.readAll(), &error)) {
        QV_LOG_WARN("loopback: bad scenario %s: %s", path.toUtf8().constData(),
                    error.toUtf8().constData());
        return false;
    }
    return true;
}

// Works in two phases. Up to Reset only local lists change; after it no check can fail any more.
// Keep new checks in the first phase, or a bad document would leave the service half filled. The
// error pointer may be null and is tested before each write.
bool LoopbackService::LoadScenarioJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // A syntax error gives a null document, and then parseError holds the text. A document whose
    // top level is an array is valid JSON but has no keys to read, so it gets a message of its
    // own.
    if (doc.isNull() || !doc.isObject()) {
        if (error)
            *error = doc.isNull() ? parseError.errorString() : QStringLiteral("not an object");
        return false;
    }
    const QJsonObject root = doc.object();

    std::vector<Server> servers;
    for (const QJsonValue &v : root.value(QLatin1String("servers")).toArray()) {
        const QJsonObject o = v.toObject();
        Server s;
        // The value already in s serves as the default, so a key that is left out or has the wrong
        // type keeps what Server starts with. Keys read without a default become empty instead.
        s.address = o.value(QLatin1String("address")).toString(s.address);
        s.dsPort = uint16_t(o.value(QLatin1String("dsPort")).toInt(s.dsPort));
        s.csPort = uint16_t(o.value(QLatin1String("csPort")).toInt(s.csPort));
        s.imAddress = o.value(QLatin1String("imAddress")).toString();
        s.imPort = uint16_t(o.value(QLatin1String("imPort")).toInt(s.imPort));
        s.webAddress = o.value(QLatin1String("webAddress")).toString();
        s.textEncoding = o.value(QLatin1String("textEncoding")).toInt(s.textEncoding);
        s.version = o.value(QLatin1String("version")).toString();
        s.updateUrl = o.value(QLatin1String("updateUrl")).toString();
        s.updateDigest = o.value(QLatin1String("updateDigest")).toString();
        for (const QJsonValue &u : o.value(QLatin1String("updateServers")).toArray())
            s.updateServers.push_back(u.toString());
        servers.push_back(s);
    }

    std::vector<Account> accounts;
    for (const QJsonValue &v : root.value(QLatin1String("accounts")).toArray()) {
        const QJsonObject o = v.toObject();
        Account a;
        a.name = o.value(QLatin1String("name")).toString();
        a.password = o.value(QLatin1String("password")).toString().toUtf8();
        // An account without a display name shows its log-in name, so the name has to be read
        // before this line.
        a.displayName = o.value(QLatin1String("displayName")).toString(a.name);
        a.webId = uint32_t(o.value(QLatin1String("webId")).toDouble());
        a.joinMode = uint8_t(o.value(QLatin1String("joinMode")).toInt());
        a.maxUserCount = uint32_t(o.value(QLatin1String("maxUserCount")).toInt(50));
        // Log-ins find their account by name, and an empty one would match a client that gives no
        // name. One bad account refuses the whole document.
        if (a.name.isEmpty()) {
            if (error)
                *error = QStringLiteral("an account without a name");
            return false;
        }
        accounts.push_back(a);
    }

    std::vector<Conference> conferences;
    for (const QJsonValue &v : root.value(QLatin1String("conferences")).toArray()) {
        const QJsonObject o = v.toObject();
        Conference c;
        c.id = uint32_t(o.value(QLatin1String("id")).toDouble());
        c.name = o.value(QLatin1String("name")).toString();
        // Joinable, recordable and a participant's presence count as true when left out, the other
        // switches as false. A conference that gives nothing but its id can therefore be entered
        // by everybody.
        c.joinable = o.value(QLatin1String("joinable")).toBool(true);
        c.password = o.value(QLatin1String("password")).toString().toUtf8();
        c.chairPassword = o.value(QLatin1String("chairPassword")).toString().toUtf8();
        c.noChairPassword = o.value(QLatin1String("noChairPassword")).toBool(false);
        c.relayed = o.value(QLatin1String("relayed")).toBool(false);
        c.anonymousGuests = o.value(QLatin1String("anonymousGuests")).toBool(false);
        c.maxSpeakers = uint16_t(o.value(QLatin1String("maxSpeakers")).toInt(c.maxSpeakers));
        c.recordable = o.value(QLatin1String("recordable")).toBool(true);
        c.maxOpenDocs = uint16_t(o.value(QLatin1String("maxOpenDocs")).toInt(c.maxOpenDocs));
        c.maxUserCount = uint32_t(o.value(QLatin1String("maxUserCount")).toInt(50));
        c.layoutKind = uint8_t(o.value(QLatin1String("layoutKind")).toInt());
        c.layoutFlag = uint8_t(o.value(QLatin1String("layoutFlag")).toInt());
        for (const QJsonValue &pv : o.value(QLatin1String("participants")).toArray()) {
            const QJsonObject po = pv.toObject();
            Participant p;
            p.userId = uint16_t(po.value(QLatin1String("id")).toInt());
            p.name = po.value(QLatin1String("name")).toString();
            p.channels = uint8_t(po.value(QLatin1String("channels")).toInt(p.channels));
            p.kind = uint8_t(po.value(QLatin1String("kind")).toInt(p.kind));
            p.streamValue = uint32_t(po.value(QLatin1String("streamValue")).toDouble());
            p.present = po.value(QLatin1String("present")).toBool(true);
            p.frameRate = uint8_t(po.value(QLatin1String("frameRate")).toInt(p.frameRate));
            p.department = uint32_t(po.value(QLatin1String("department")).toDouble());
            // A participant owns the ids from his own up to his own + 6, one for each media
            // channel (see Participant::MediaSourceIds). In steps of 8 these cannot overlap: 16
            // owns 16 to 22, and the next id is 24. An id of 12 would reach up to 18 and collide
            // with 16, and 0 is the target that means everybody.
            if (p.userId == 0 || p.userId % 8 != 0) {
                if (error)
                    *error = QStringLiteral("participant id %1 is not a multiple of 8")
                                 .arg(p.userId);
                return false;
            }
            c.participants.push_back(p);
        }
        for (const QJsonValue &dv : o.value(QLatin1String("departments")).toArray()) {
            const QJsonObject d = dv.toObject();
            Department department;
            department.id = uint32_t(d.value(QLatin1String("id")).toDouble());
            department.parentId = uint32_t(d.value(QLatin1String("parent")).toDouble());
            department.name = d.value(QLatin1String("name")).toString();
            department.top = d.value(QLatin1String("top")).toBool(false);
            c.departments.push_back(department);
        }
        c.script = ReadSteps(o.value(QLatin1String("script")));
        c.loop = ReadSteps(o.value(QLatin1String("loop")));
        // 0, which is also the value of a missing key, switches the loop off even if it has steps:
        // StartScripts asks for a positive period.
        c.loopMs = o.value(QLatin1String("loopMs")).toInt();
        c.webKind = uint8_t(o.value(QLatin1String("webKind")).toInt());
        c.startTime = o.value(QLatin1String("startTime")).toString();
        c.endTime = o.value(QLatin1String("endTime")).toString();
        c.plan = o.value(QLatin1String("plan")).toString().toLatin1();
        c.beginTime = o.value(QLatin1String("beginTime")).toString();
        c.overTime = o.value(QLatin1String("overTime")).toString();
        c.description = o.value(QLatin1String("description")).toString();
        for (const QJsonValue &id : o.value(QLatin1String("memberWebIds")).toArray())
            c.memberWebIds.push_back(uint32_t(id.toDouble()));
        for (const QJsonValue &id : o.value(QLatin1String("adminWebIds")).toArray())
            c.adminWebIds.push_back(uint32_t(id.toDouble()));
        // DsConfList takes the number 0 to mean no particular conference, so none may have it. Two
        // conferences with the same id are not refused: the later one replaces the earlier one in
        // AddConference.
        if (c.id == 0) {
            if (error)
                *error = QStringLiteral("a conference without an id");
            return false;
        }
        conferences.push_back(c);
    }

    std::vector<Relay> relays;
    for (const QJsonValue &v : root.value(QLatin1String("relays")).toArray()) {
        const QJsonObject o = v.toObject();
        Relay r;
        r.name = o.value(QLatin1String("name")).toString();
        r.mediaAddress = o.value(QLatin1String("mediaAddress")).toString();
        r.mediaPort = uint16_t(o.value(QLatin1String("mediaPort")).toInt());
        // RelayProbeDelay answers -1 for a relay that cannot be reached, so a negative delay would
        // read as that; it is raised to 0.
        r.delayMs = std::max(0, o.value(QLatin1String("delayMs")).toInt());
        r.reachable = o.value(QLatin1String("reachable")).toBool(true);
        // SetRelay and FindRelay look a relay up by its media address, so a relay without one
        // could not be addressed.
        if (r.mediaAddress.isEmpty()) {
            if (error)
                *error = QStringLiteral("a relay server without a media address");
            return false;
        }
        relays.push_back(r);
    }

    // The old run ends here: waiting tasks are cancelled, the old sessions are marked as dropped
    // and prepared refusals are forgotten. This has to come before the first Add call, since it
    // empties the very lists that those calls fill.
    Reset();
    for (const Server &s : servers)
        AddServer(s);
    for (const Relay &r : relays)
        AddRelay(r);
    for (const Account &a : accounts)
        AddAccount(a);
    for (const Conference &c : conferences)
        AddConference(c);
    return true;
}
