#pragma once

#include "interfaces/WebRecords.h"

#include <cstdint>
#include <string>
#include <vector>

// The web-manager library (ZN_CreateWebManager). One object per process. Narrow texts are in
// the process-wide text mode and passed by value; ids are 32-bit web ids. Results: 0 success.
class IWebManager
{
public:
    // 0: the web log-in query ("userName=...&userPassword=<digest>&type=3&client=3").
    virtual int Login(std::string query) = 0;                                               // 0
    // 1: the contact requests of the logged-in user.
    virtual int GetAddressBook(int value1, int value2, std::vector<ST_WEB_FRIEND> &list) = 0; // 1
    // 2: answers a contact request: 2 accept, 3 refuse.
    virtual int ContactAction(uint32_t contactId, int answer, uint8_t direction) = 0;       // 2
    virtual int GetConfDetail(uint32_t confId, std::vector<ST_WEB_CONF_MEMBER> &list) = 0;  // 3
    virtual int CancelConf(uint32_t confId) = 0;                                            // 4
    // 5: books a conference; query is the booking query text or null. Results 27 and 31 are
    // refusals with messages of their own.
    virtual int CreateConf(uint32_t *confId, std::string name, std::string confPwd,
                           std::string chairPwd, int maxUserCount, std::string isPublic,
                           std::string isReservedConf, std::string isOnOff,
                           const std::string *query) = 0;                                   // 5
    virtual int ModifyConf(uint32_t confId, std::string name, std::string confPwd,
                           std::string chairPwd, int maxUserCount, std::string isPublic,
                           std::string isReservedConf, std::string isOnOff,
                           const std::string *query) = 0;                                   // 6
    virtual int EditConfUsers(uint32_t confId, const std::vector<uint32_t> &adminIds,
                              int value) = 0;                                               // 7
    // 8: the address book.
    virtual int GetContacts(int value, std::vector<ST_WEB_CONTACT> &list) = 0;              // 8
    // 9: the web server's address (from the data server).
    virtual int SetServer(std::string address) = 0;                                         // 9
    virtual int AssignConfUsers(uint32_t confId, const std::vector<uint32_t> &userIds,
                                int value) = 0;                                             // 10
    // 11: the web user block of the logged-in user.
    virtual int GetUserInfo(ST_WEB_USER_INFO *info) = 0;                                    // 11
    // 12: the web conference list.
    virtual int GetConfList(std::vector<ST_WEB_CONF_INFO> &list) = 0;                       // 12
    virtual int Slot13() = 0;                                                               // 13
    virtual int Slot14() = 0;                                                               // 14
    virtual int Slot15() = 0;                                                               // 15
    // 16: the account information of the logged-in user.
    virtual int GetAccountInfo(ST_WEB_ACCOUNT_INFO *info) = 0;                              // 16

protected:
    ~IWebManager() = default;
};
