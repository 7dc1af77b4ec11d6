#pragma once

#include "interfaces/CsRecords.h"
#include "interfaces/DsRecords.h"

#include <cstdint>

class CsCommandQueue;
class ICsHandler;
class IConfUserManager;

// Answers of the conference server besides 0 that the client tells the user about.
namespace CsResult {
enum : int {
    AlreadyInConference = 0x101A, // Login: this account is in the conference already
    NoRight = 0x101C,             // the sender's role does not allow the request
};
} // namespace CsResult

// The conference-server library (ZN_CreateCsManager / ZN_DestroyCsManager). Operations keep
// their positions; an operation whose meaning is not known is named by its position. Calls
// block until the server answered. Records and lists returned by pointer belong to the object.
class ICsManager
{
public:
    // Size of each narrow text buffer that Connect fills.
    static constexpr int kConnectTextSize = 260;

    virtual void SetHandler(ICsHandler *handler) = 0;                                       // 0
    virtual IConfUserManager *GetUserManager() = 0;                                         // 1
    // 2: fills the log-in record; 0 on success.
    virtual int GetConfRecord(ST_CONF_LOGIN_INFO *record) = 0;                              // 2
    // 3: the conference information record; null before a log-in.
    virtual const ST_CONF_INFO *GetConfInfo() = 0;                                          // 3
    // 4: 0 logged in; 0x1000 refused for now (Slot20 gives the seconds); other codes refused.
    // The password is the 32-character MD5 hex digest.
    virtual int Login(const char *server, uint16_t port, uint32_t confId, const char *userName,
                      const char *passwordDigest, uint8_t role) = 0;                        // 4
    virtual void Logout() = 0;                                                              // 5
    // 6: negative = connection error; positive = number of update servers in *updateServers
    // (a newer client exists); 0 = connected. The server's version text, the update location
    // and the update digest are written into the three buffers (kConnectTextSize each).
    virtual int Connect(ST_CLIENT_ID clientId, const char *server, uint16_t port,
                        const char *version, char *serverVersion, char *updateUrl,
                        char *updateDigest, const ST_UPDATE_SERVER **updateServers) = 0;    // 6
    // 7: the department list of the user tree; 0 on success.
    virtual int Slot7(uint32_t value, const ST_DEPT_ITEM **items, int *count) = 0;          // 7
    virtual void SetSixFlags(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e,
                             uint8_t f) = 0;                                                // 8
    virtual int Slot9() = 0;                                                                // 9
    virtual int Slot10() = 0;                                                               // 10
    // 11: gives (1) or takes (0) the presenter role of a participant.
    virtual int Slot11(uint16_t userId, uint8_t on) = 0;                                    // 11
    // 12: 1 applies for the floor, 0 withdraws the application.
    virtual int Slot12(uint8_t apply) = 0;                                                  // 12
    virtual int AwardSpeak(uint16_t userId, uint8_t status) = 0;                            // 13
    virtual int Slot14() = 0;                                                               // 14
    // 15: applies for the chair role with the chair password (narrow).
    virtual int Slot15(const char *chairPassword) = 0;                                      // 15
    // 16: gives the chair role back.
    virtual int Slot16() = 0;                                                               // 16
    // 17: changes the password: own name and three MD5 hex digests.
    virtual int Slot17(const char *name, const char *digest1, const char *digest2,
                       const char *digest3) = 0;                                            // 17
    // 18: the new value of the log-in record's byte 70.
    virtual int Slot18(uint32_t value) = 0;                                                 // 18
    // 19: (user id, 5, narrow text) asks a participant to leave.
    virtual int Slot19(uint16_t userId, uint16_t value, const char *text) = 0;              // 19
    // 20: the seconds that go with log-in result 0x1000.
    virtual uint16_t Slot20() = 0;                                                          // 20
    // 21: asks to receive a media id.
    virtual int Slot21(uint16_t mediaId) = 0;                                               // 21
    // 22: starts (1) or stops (0) broadcasting a video channel.
    virtual int Slot22(uint16_t mediaId, uint8_t on) = 0;                                   // 22
    virtual int Slot23() = 0;                                                               // 23
    // 24: switches the document-tools flag (log-in record byte 69).
    virtual int Slot24(uint8_t on) = 0;                                                     // 24
    // 25: sends a command to one participant (target) or to all (0).
    virtual int SendData(uint16_t target, uint16_t code, const void *data,
                         uint16_t length) = 0;                                              // 25
    // 26: writes bytes of the shared conference data by offset.
    virtual int AccessConfData(uint16_t offset, uint16_t length, const void *data,
                               uint8_t flag) = 0;                                           // 26
    // 27: writes bytes of one participant's per-user data (32 bytes).
    virtual int WriteUserData(uint16_t userId, uint16_t offset, uint16_t length,
                              const void *data, uint8_t flag) = 0;                          // 27
    // 28: the roll-call query; 0 on success.
    virtual int ReadUserData(const char *userName, const char *password, uint32_t confId,
                             const ST_ROLLCALL_ITEM **items, int *count) = 0;               // 28
    virtual int Slot29() = 0;                                                               // 29
    // 30: grants (1) or withdraws (0) temporary administrator rights.
    virtual int Slot30(uint16_t userId, uint8_t on) = 0;                                    // 30
    // 31: starts (1) or stops (0) the server-side recording.
    virtual int Slot31(uint32_t on) = 0;                                                    // 31
    // 32: the user did not confirm the conference-duration message.
    virtual int Slot32() = 0;                                                               // 32
    // 33: the command queue; null when not logged in.
    virtual CsCommandQueue *GetCommandQueue() = 0;                                          // 33
    // 34: the text encoding of narrow texts: 2 GBK, 1 UTF-8.
    virtual void SetTextEncoding(uint8_t encoding) = 0;                                     // 34

protected:
    ~ICsManager() = default;
};
