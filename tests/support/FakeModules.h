/*
 * Stands in for the data server, the web manager, the IM manager and the screen share, so that a
 * test needs no network. The test sets public result and list fields first; the calls answer from
 * them and note counts, arguments or lines of text to check afterwards. Only FakeWebManager deals
 * with other threads: it guards its lists, can hold a conference-list fetch at a gate, and counts
 * fetches under way so that its destructor can wait for them. The others keep plain fields without
 * a lock, so a test reads them once the calling thread is done.
 */
#pragma once

#include "conference/ConfListStore.h"
#include "interfaces/IDsManager.h"
#include "interfaces/IImManager.h"
#include "interfaces/IScreenShare.h"
#include "interfaces/IWebManager.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "interfaces/RecordText.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <string>
#include <tuple>
#include <functional>
#include <vector>

// A data server that answers from a scripted list of results.
class FakeDsManager final : public IDsManager
{
public:
    // GetConfList hands out a pointer into this vector, so it must stay unchanged while a caller
    // still reads the list.
    std::vector<ST_CONF_ITEM> items;
    std::vector<int> listResults;     // one per GetConfList call; 0 when exhausted
    int listCalls = 0;
    int connectResult = 1;
    std::vector<std::string> connectedAddresses;
    std::string webServer = "http://127.0.0.1:8878/";
    int imResult = 0;
    std::string lastListPassword;
    int slot12Calls = 0;

    // The address list is rebuilt on each call, so it holds the latest attempt only. The first
    // entry is reported as chosen whatever connectResult says, even when count is 0.
    int Connect(const ST_DS_SERVER_ENTRY *entries, int count, int *chosen) override
    {
        connectedAddresses.clear();
        for (int i = 0; i < count; ++i)
            connectedAddresses.emplace_back(RecordText::Narrow(entries[i].address).toStdString());
        if (chosen)
            *chosen = 0;
        return connectResult;
    }
    int GetConfList(const char *, int, uint32_t, const char *, const char *password, int,
                    int *count, uint32_t *, const ST_CONF_ITEM **out, const uint8_t **shortOut,
                    int) override
    {
        lastListPassword = password ? password : "";
        // The call number before the increment picks the result: with listResults {5, 0} the first
        // call returns 5, the second 0, and the third, past the end, 0 as well.
        const int result = listCalls < int(listResults.size()) ? listResults[listCalls] : 0;
        ++listCalls;
        *count = 0;
        *out = nullptr;
        *shortOut = nullptr;
        // A scripted failure leaves the outputs at 0 and null, as they were cleared above. On
        // success shortOut stays null too; the list goes out through out alone.
        if (result != 0)
            return result;
        *count = int(items.size());
        *out = items.empty() ? nullptr : items.data();
        return 0;
    }
    std::vector<ST_SERVER_ADDR> servers;  // the conference servers of every conference
    int serverListResult = 0;
    int serverListCalls = 0;
    int GetServerList(const char *, const ST_SERVER_ADDR **out, int *count, uint32_t,
                      const char *, const char *, int) override
    {
        ++serverListCalls;
        *out = nullptr;
        *count = 0;
        // Unlike listResults, this one value holds for every call until the test changes it.
        if (serverListResult != 0)
            return serverListResult;
        *out = servers.empty() ? nullptr : servers.data();
        *count = int(servers.size());
        return 0;
    }
    int GetImServer(const char *, int, const char *, const char *, int, char *address,
                    int *port) override
    {
        // The buffer needs room for 10 bytes, the 9 characters and the final zero. Address and
        // port are filled in even when imResult reports a failure.
        std::strcpy(address, "127.0.0.1");
        *port = 8877;
        return imResult;
    }
    int Slot4() override { return 0; }
    int Slot5() override { return 0; }
    int Slot6() override { return 0; }
    int Slot7() override { return 0; }
    int Slot8() override { return 0; }
    int Slot9() override { return 0; }
    int GetWebServer(char *address) override
    {
        // The caller's buffer must be kTextBufferSize bytes long, as all of it is cleared. Copying
        // one byte less keeps a final zero even when webServer is too long and gets cut.
        std::memset(address, 0, kTextBufferSize);
        std::strncpy(address, webServer.c_str(), kTextBufferSize - 1);
        return 0;
    }
    int GetTextEncoding() override { return 1; }
    int Slot12(const char *, int, int, int) override
    {
        ++slot12Calls;
        return 0;
    }

    static ST_CONF_ITEM Item(uint32_t id, const QString &name, bool joinable = true)
    {
        // The braces zero the whole record, so the fields not set below are 0 and not leftover
        // stack contents.
        ST_CONF_ITEM item{};
        item.confId = id;
        SetConfItemName(item, name);
        item.joinable = joinable ? 1 : 0;
        return item;
    }
};

// A web manager that records the query and answers with a fixed result. Its lists may be
// read from the web refresh threads while a test changes them (under `mutex`). The refresh
// leaves a late thread to finish its call on its own, as the program's web manager outlives
// it: this one waits for such a call before it goes.
class FakeWebManager final : public IWebManager
{
public:
    // The body runs before the members are destroyed, so a late call still finds its mutexes and
    // lists. A fetch held by HoldConfList counts as under way: release it before the object goes,
    // or this waits out the full 30 seconds.
    ~FakeWebManager()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (inCall.load() != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<int> inCall{0};
    // Guards confs, contacts and members against the fetching threads. SetConfs takes it itself; a
    // test that changes the other two lists while a fetch may run must lock it first.
    std::mutex mutex;
    std::vector<ST_WEB_CONF_INFO> confs;
    std::vector<ST_WEB_CONTACT> contacts;
    std::vector<ST_WEB_CONF_MEMBER> members;
    int cancelResult = 0;
    std::atomic<int> confListCalls{0};
    std::atomic<int> contactCalls{0};

    void SetConfs(std::vector<ST_WEB_CONF_INFO> list)
    {
        std::lock_guard lock(mutex);
        confs = std::move(list);
    }
    int loginResult = 0;
    std::string lastQuery;
    std::string server;
    int loginCalls = 0;

    int Login(std::string query) override
    {
        ++loginCalls;
        lastQuery = query;
        return loginResult;
    }
    // Booking: what the calls were given and what they answer.
    struct Booked
    {
        uint32_t confId = 0;
        std::string name;
        std::string query;
        // Tells a null query from an empty one, as both leave the query text empty.
        bool hadQuery = false;
    };
    std::vector<Booked> created;
    std::vector<Booked> modified;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> assigned;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> adminsSet;
    int createResult = 0;
    uint32_t createId = 0;
    int modifyResult = 0;
    int assignResult = 0;
    int editResult = 0;
    // Contact requests and their answers (contact, answer, direction).
    std::vector<ST_WEB_FRIEND> friends;
    std::vector<std::tuple<uint32_t, int, uint8_t>> contactActions;
    int contactActionResult = 0;

    int GetAddressBook(int, int, std::vector<ST_WEB_FRIEND> &list) override
    {
        list = friends;
        return 0;
    }
    int ContactAction(uint32_t contactId, int answer, uint8_t direction) override
    {
        contactActions.emplace_back(contactId, answer, direction);
        return contactActionResult;
    }
    int GetConfDetail(uint32_t, std::vector<ST_WEB_CONF_MEMBER> &list) override
    {
        std::lock_guard lock(mutex);
        list = members;
        return 0;
    }
    int CancelConf(uint32_t) override { return cancelResult; }
    int CreateConf(uint32_t *confId, std::string name, std::string, std::string, int,
                   std::string, std::string, std::string, const std::string *query) override
    {
        // The booking is noted and createId handed out even when createResult is a failure, so a
        // test can check what was asked in either case.
        created.push_back({createId, name, query ? *query : std::string(), query != nullptr});
        if (confId)
            *confId = createId;
        return createResult;
    }
    int ModifyConf(uint32_t confId, std::string name, std::string, std::string, int,
                   std::string, std::string, std::string, const std::string *query) override
    {
        // The id noted here is the caller's, whereas CreateConf notes the scripted createId.
        modified.push_back({confId, name, query ? *query : std::string(), query != nullptr});
        return modifyResult;
    }
    // Noted apart from AssignConfUsers, which has the same parameters, so that a test can tell
    // which of the two was called.
    int EditConfUsers(uint32_t confId, const std::vector<uint32_t> &ids, int) override
    {
        adminsSet.emplace_back(confId, ids);
        return editResult;
    }
    // Runs on the fetching thread before the contacts are answered (a test holds the address
    // book's fetch there to find it busy).
    std::function<void()> beforeContacts;

    int GetContacts(int, std::vector<ST_WEB_CONTACT> &list) override
    {
        // Being the first local, it is destroyed last, after the lock on mutex is released. The
        // count therefore reaches 0 only when the call has finished with the members.
        const InCall call(inCall);
        // Called without the mutex, so a test can change the lists while it holds the fetch here.
        if (beforeContacts)
            beforeContacts();
        std::lock_guard lock(mutex);
        ++contactCalls;
        list = contacts;
        return 0;
    }
    int SetServer(std::string address) override
    {
        server = address;
        return 0;
    }
    int AssignConfUsers(uint32_t confId, const std::vector<uint32_t> &ids, int) override
    {
        assigned.emplace_back(confId, ids);
        return assignResult;
    }
    int GetUserInfo(ST_WEB_USER_INFO *) override { return 0; }
    int GetConfList(std::vector<ST_WEB_CONF_INFO> &list) override
    {
        // Counted before the gate, so that the destructor also waits for a fetch that is being
        // held.
        const InCall call(inCall);
        {
            // A held fetch hangs here, as one to a server that never answers.
            std::unique_lock gate(gateMutex);
            // Set for a fetch that passes straight through as well; with holdConfList set, it
            // tells a test that the fetch has reached the gate.
            inConfList = true;
            // The wait gives up gateMutex while it sleeps, which lets HoldConfList take it. With
            // holdConfList false it returns at once.
            gateOpened.wait(gate, [this] { return !holdConfList; });
            inConfList = false;
        }
        // Taken only after the gate, so SetConfs works during a hold and the released fetch
        // returns the new list. The call is counted here too: a held first fetch leaves
        // confListCalls at 0 until it is let go.
        std::lock_guard lock(mutex);
        ++confListCalls;
        list = confs;
        return 0;
    }
    // Holds every conference-list fetch until released.
    void HoldConfList(bool hold)
    {
        {
            // Changing the flag under gateMutex keeps a fetch from missing the wake-up between its
            // check and its sleep.
            std::lock_guard gate(gateMutex);
            holdConfList = hold;
        }
        gateOpened.notify_all();
    }
    std::mutex gateMutex;
    std::condition_variable gateOpened;
    bool holdConfList = false;
    // Atomic, so that a test can poll it without taking gateMutex.
    std::atomic<bool> inConfList{false};
    int Slot13() override { return 0; }
    int Slot14() override { return 0; }
    int Slot15() override { return 0; }
    int GetAccountInfo(ST_WEB_ACCOUNT_INFO *) override
    {
        const InCall call(inCall);
        return 0;
    }

private:
    // Counts a call for as long as the object lives, so each way out of the function lowers the
    // count again.
    struct InCall
    {
        explicit InCall(std::atomic<int> &count) : m_count(count) { ++m_count; }
        ~InCall() { --m_count; }
        std::atomic<int> &m_count;
    };
};

// An IM manager that connects when told to.
class FakeImManager final : public IImManager
{
public:
    int loginResult = 1;
    int loginCalls = 0;
    std::string password;

    // The handler is dropped, so no event comes back from this object; Login answers through its
    // return value alone.
    void SetHandler(IImHandler *) override {}
    int Login() override
    {
        ++loginCalls;
        return loginResult;
    }
    int SetLoginParams(const char *, int, const char *, const char *pwd, const char *) override
    {
        // The password must not be null, as a std::string is built from it.
        password = pwd;
        return 0;
    }
    void Logout() override {}
    int AcceptInvitation(const ST_CONF_INVITE *) override { return 0; }
    int RefuseInvitation(const ST_CONF_INVITE *) override { return 0; }
    int InviteToConf(uint32_t, uint32_t) override { return 0; }
    int Slot7() override { return 0; }
    int Slot8() override { return 0; }
    int Slot9() override { return 0; }
    int Slot10() override { return 0; }
    int InviteUsers(uint32_t, const std::vector<uint32_t> &) override { return 0; }
};

// A screen-share object that writes down what the controller asks of it, one line a call.
class FakeScreenShare final : public IScreenShare
{
public:
    // One list for all the methods, so a test can compare the order of calls as well as their
    // arguments.
    QStringList calls;
    IRemoteControlHandler *handler = nullptr;
    int acceptPeer = 1;

    int Login(const char *address, uint16_t port, uint16_t user, uint32_t value,
              IRemoteControlHandler *h, HWND) override
    {
        // Kept, not owned, so that a test can call it as the remote side would. Logout leaves it
        // in place.
        handler = h;
        calls << QStringLiteral("Login %1:%2 %3 %4").arg(address).arg(port).arg(user).arg(value);
        return 0;
    }
    int Logout() override
    {
        calls << QStringLiteral("Logout");
        return 0;
    }
    int Slot2(int32_t a, int32_t b, int32_t c, int32_t d) override
    {
        calls << QStringLiteral("Slot2 %1 %2 %3 %4").arg(a).arg(b).arg(c).arg(d);
        return 0;
    }
    int AcceptPeer(uint16_t peer) override
    {
        calls << QStringLiteral("AcceptPeer %1").arg(peer);
        return acceptPeer;
    }
    int Slot4() override { return 0; }
    int Slot5(int32_t value) override
    {
        calls << QStringLiteral("Slot5 %1").arg(value);
        return 0;
    }
    int EndControlled() override
    {
        calls << QStringLiteral("EndControlled");
        return 0;
    }
    int AllowControl(int32_t allow) override
    {
        calls << QStringLiteral("AllowControl %1").arg(allow);
        return 0;
    }
    int StartView(uint16_t sharer, uint32_t value) override
    {
        calls << QStringLiteral("StartView %1 %2").arg(sharer).arg(value);
        return 0;
    }
    int Slot9() override { return 0; }
    int StopView(int32_t value) override
    {
        calls << QStringLiteral("StopView %1").arg(value);
        return 0;
    }
    int Configure(int32_t mode, int32_t value, int32_t rate, int32_t sharing) override
    {
        calls << QStringLiteral("Configure %1 %2 %3 %4").arg(mode).arg(value).arg(rate).arg(sharing);
        return 0;
    }
    int SetWindow(uint32_t processId, uint32_t window) override
    {
        calls << QStringLiteral("SetWindow %1 %2").arg(processId).arg(window);
        return 0;
    }
    int Start(int32_t value) override
    {
        calls << QStringLiteral("Start %1").arg(value);
        return 0;
    }
    int Stop() override
    {
        calls << QStringLiteral("Stop");
        return 0;
    }
    int Paint(int32_t x, int32_t y, int32_t full) override
    {
        calls << QStringLiteral("Paint %1 %2 %3").arg(x).arg(y).arg(full);
        return 0;
    }
    int SetFitMode(uint8_t mode) override
    {
        calls << QStringLiteral("SetFitMode %1").arg(mode);
        return 0;
    }
    // A message is written down as its bytes in hex.
    int Send(const uint8_t *data, int32_t length) override
    {
        // Two lower-case digits a byte: the bytes 0x01 and 0xFF are written as "Send 01ff".
        const QByteArray bytes(reinterpret_cast<const char *>(data), length);
        calls << QStringLiteral("Send %1").arg(QString::fromLatin1(bytes.toHex()));
        return 0;
    }
};
