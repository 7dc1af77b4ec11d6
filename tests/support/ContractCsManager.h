/*
 * Puts a thin layer over an existing conference-server object so that tests meet stricter callback
 * behaviour. ContractCsManager::Wrap takes over the inner object and hands back the layer in its
 * place; calls then go on to the inner object, except that GetUserManager answers with a
 * ContractUserManager around the inner users object. That second layer changes only how Slot6 and
 * Slot7 deliver: they collect the inner object's records as copies first, then call the caller's
 * function. The outer layer owns both the inner object and the users wrapper, so a pointer from
 * GetUserManager ends with it at the latest.
 */
#pragma once

#include "interfaces/ICsManager.h"
#include "interfaces/IConfUserManager.h"
#include "interfaces/ModuleObject.h"

#include <memory>
#include <optional>
#include <vector>

// The conference-server library as its contract reads: every callback and visitor handed to
// the users-and-rights side is called, without a test whether it holds a target (an empty one
// throws, as it would in the library). Everything else is the loopback stand-in underneath.
class ContractUserManager : public IConfUserManager
{
public:
    // Borrows the pointer: the inner object must outlive this wrapper and must not be null, since
    // the methods below use it without a test. GetUserManager turns null away before it builds
    // one.
    explicit ContractUserManager(IConfUserManager *inner) : m_inner(inner) {}
    virtual ~ContractUserManager() = default;

    void SetHandler(IUserHandler *handler) override { m_inner->SetHandler(handler); }
    int Slot1() override { return m_inner->Slot1(); }
    int Slot2() override { return m_inner->Slot2(); }
    int Slot3() override { return m_inner->Slot3(); }
    int GetServerCount() override { return m_inner->GetServerCount(); }
    int GetServers(ST_USER_ITEM_DEPT *users, int count) override
    {
        return m_inner->GetServers(users, count);
    }
    // Works in two passes, so the visitor runs only after the inner walk has returned. With three
    // users it is called three times and the result is 1; with none it is not called at all, so
    // even an empty visitor gives 0 and no exception. The pointers lead to copies that die on
    // return: a visitor must not keep them, and what it writes to a record's own fields does not
    // reach the inner object.
    uint8_t Slot6(const UserVisitor &visitor) override
    {
        std::vector<ST_USER_ITEM_DEPT> users;
        // The inner object gets this collecting function, which always has a target, so any test
        // it makes for an empty one cannot hide that the caller's visitor is empty.
        m_inner->Slot6([&users](ST_USER_ITEM_DEPT *user, int &) { users.push_back(*user); });
        for (ST_USER_ITEM_DEPT &user : users) {
            // Zero again for each record, so no call sees what an earlier one wrote.
            int flag = 0;
            visitor(&user, flag);
        }
        return users.empty() ? 0 : 1;
    }
    // Looks the user up through the inner object and calls back only when a record came. An
    // unknown id gives 0 without touching the callback, so an empty callback throws only for a
    // user who exists.
    uint8_t Slot7(uint16_t userId, const UserCallback &callback) override
    {
        std::optional<ST_USER_ITEM_DEPT> found;
        m_inner->Slot7(userId, [&found](ST_USER_ITEM_DEPT *user) { found = *user; });
        if (!found)
            return 0;
        // Points into the local copy, so the address is good only during the call.
        callback(&*found);
        return 1;
    }
    int GetUserName(uint16_t userId, char16_t *buffer, int bufferBytes) override
    {
        return m_inner->GetUserName(userId, buffer, bufferBytes);
    }
    int Slot9() override { return m_inner->Slot9(); }
    int Slot10() override { return m_inner->Slot10(); }
    void Slot11(uint16_t userId) override { m_inner->Slot11(userId); }
    // Passes on the inner object's own shared pointer, so the caller shares that record, unlike
    // the temporary copies of Slot6 and Slot7.
    std::shared_ptr<ST_USER_ITEM_DEPT> Slot12(uint16_t userId, uint8_t value) override
    {
        return m_inner->Slot12(userId, value);
    }
    uint8_t SetUserValue(uint16_t userId, uint32_t value, uint8_t flag) override
    {
        return m_inner->SetUserValue(userId, value, flag);
    }
    std::shared_ptr<ST_USER_RIGHTS> Slot14(uint16_t userId) override
    {
        return m_inner->Slot14(userId);
    }

private:
    IConfUserManager *m_inner;
};

class ContractCsManager : public ICsManager
{
public:
    // Takes over the inner object, which must not be null because the forwarding methods use it
    // unchecked; Wrap sees to that.
    explicit ContractCsManager(ModuleObject<ICsManager> inner) : m_inner(std::move(inner)) {}
    virtual ~ContractCsManager() = default;

    // The stand-in's object with the contract's users-and-rights side in front.
    static ModuleObject<ICsManager> Wrap(ModuleObject<ICsManager> inner)
    {
        // An empty object stays empty, so the caller's own null test still works; wrapped, it
        // would look present and fail at the first call.
        if (!inner)
            return inner;
        // The deleter goes back to the concrete type, so that this class's destructor runs and
        // releases the users wrapper and the inner object with it.
        return ModuleObject<ICsManager>(new ContractCsManager(std::move(inner)),
                                        [](ICsManager *object) {
                                            delete static_cast<ContractCsManager *>(object);
                                        });
    }

    void SetHandler(ICsHandler *handler) override { m_inner->SetHandler(handler); }
    // Builds the wrapper on first use and hands out the same one as long as the inner object gives
    // the same users pointer, so callers may compare or keep it. When the inner pointer changes,
    // the old wrapper is destroyed and pointers to it are no longer valid. A null from the inner
    // object is passed on and leaves the cached wrapper in place.
    IConfUserManager *GetUserManager() override
    {
        IConfUserManager *users = m_inner->GetUserManager();
        if (!users)
            return nullptr;
        // If the inner object answers A, A, B, the first call builds a wrapper, the second reuses
        // it and the third replaces it.
        if (!m_users || m_usersInner != users) {
            m_users = std::make_unique<ContractUserManager>(users);
            m_usersInner = users;
        }
        return m_users.get();
    }
    int GetConfRecord(ST_CONF_LOGIN_INFO *record) override { return m_inner->GetConfRecord(record); }
    const ST_CONF_INFO *GetConfInfo() override { return m_inner->GetConfInfo(); }
    int Login(const char *server, uint16_t port, uint32_t confId, const char *userName,
              const char *passwordDigest, uint8_t role) override
    {
        return m_inner->Login(server, port, confId, userName, passwordDigest, role);
    }
    void Logout() override { m_inner->Logout(); }
    // The output pointers go on untouched: this layer neither tests nor fills them, so the inner
    // object alone decides what they hold afterwards. The same goes for the outputs of Slot7 and
    // ReadUserData.
    int Connect(ST_CLIENT_ID clientId, const char *server, uint16_t port, const char *version,
                char *serverVersion, char *updateUrl, char *updateDigest,
                const ST_UPDATE_SERVER **updateServers) override
    {
        return m_inner->Connect(clientId, server, port, version, serverVersion, updateUrl,
                                updateDigest, updateServers);
    }
    int Slot7(uint32_t value, const ST_DEPT_ITEM **items, int *count) override
    {
        return m_inner->Slot7(value, items, count);
    }
    void SetSixFlags(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f) override
    {
        m_inner->SetSixFlags(a, b, c, d, e, f);
    }
    int Slot9() override { return m_inner->Slot9(); }
    int Slot10() override { return m_inner->Slot10(); }
    int Slot11(uint16_t userId, uint8_t on) override { return m_inner->Slot11(userId, on); }
    int Slot12(uint8_t apply) override { return m_inner->Slot12(apply); }
    int AwardSpeak(uint16_t userId, uint8_t status) override
    {
        return m_inner->AwardSpeak(userId, status);
    }
    int Slot14() override { return m_inner->Slot14(); }
    int Slot15(const char *chairPassword) override { return m_inner->Slot15(chairPassword); }
    int Slot16() override { return m_inner->Slot16(); }
    int Slot17(const char *name, const char *digest1, const char *digest2,
               const char *digest3) override
    {
        return m_inner->Slot17(name, digest1, digest2, digest3);
    }
    int Slot18(uint32_t value) override { return m_inner->Slot18(value); }
    int Slot19(uint16_t userId, uint16_t value, const char *text) override
    {
        return m_inner->Slot19(userId, value, text);
    }
    uint16_t Slot20() override { return m_inner->Slot20(); }
    int Slot21(uint16_t mediaId) override { return m_inner->Slot21(mediaId); }
    int Slot22(uint16_t mediaId, uint8_t on) override { return m_inner->Slot22(mediaId, on); }
    int Slot23() override { return m_inner->Slot23(); }
    int Slot24(uint8_t on) override { return m_inner->Slot24(on); }
    int SendData(uint16_t target, uint16_t code, const void *data, uint16_t length) override
    {
        return m_inner->SendData(target, code, data, length);
    }
    int AccessConfData(uint16_t offset, uint16_t length, const void *data, uint8_t flag) override
    {
        return m_inner->AccessConfData(offset, length, data, flag);
    }
    int WriteUserData(uint16_t userId, uint16_t offset, uint16_t length, const void *data,
                      uint8_t flag) override
    {
        return m_inner->WriteUserData(userId, offset, length, data, flag);
    }
    int ReadUserData(const char *userName, const char *password, uint32_t confId,
                     const ST_ROLLCALL_ITEM **items, int *count) override
    {
        return m_inner->ReadUserData(userName, password, confId, items, count);
    }
    int Slot29() override { return m_inner->Slot29(); }
    int Slot30(uint16_t userId, uint8_t on) override { return m_inner->Slot30(userId, on); }
    int Slot31(uint32_t on) override { return m_inner->Slot31(on); }
    int Slot32() override { return m_inner->Slot32(); }
    CsCommandQueue *GetCommandQueue() override { return m_inner->GetCommandQueue(); }
    void SetTextEncoding(uint8_t encoding) override { m_inner->SetTextEncoding(encoding); }

private:
    // Declared before the users wrapper, so it is destroyed after it and the wrapper's borrowed
    // pointer never outlasts its target.
    ModuleObject<ICsManager> m_inner;
    IConfUserManager *m_usersInner = nullptr;
    std::unique_ptr<ContractUserManager> m_users;
};
