#pragma once

#include "conference/ConfListStore.h"
#include "web/IWebPortalHost.h"
#include "web/WebListRefresher.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <map>
#include <vector>

// The portal's host for window tests: a refresher over the test's web manager, a data-server
// list of joinable flags and a record of the joins asked for.
class FakeWebPortalHost final : public IWebPortalHost
{
public:
    // The refresh's late threads end before the test's web manager goes.
    ~FakeWebPortalHost() override
    {
        lists.Stop();
        lists.WaitThreadsEnded(30000);
    }
    CWebListRefresher lists;
    std::map<uint32_t, ST_CONF_ITEM> dsList;   // the data server's records
    std::vector<uint32_t> entered;             // EnterConfRoom (found id) or direct (id)
    std::vector<uint32_t> enteredDirect;
    int enterResult = 0;
    uint8_t kind = 0xFF;
    uint32_t ownId = 0;
    uint8_t accountType = 0;
    uint8_t bookingFlag = 1;
    uint8_t bookingMode = 2;
    QString webPage;
    int repeatLogin = 0;
    int killMark = 0;
    int imState = 0;
    int leaveIm = 0;
    int dropInvitations = 0;
    int exits = 0;
    std::vector<uint8_t> confByte275;
    std::vector<std::pair<uint32_t, uint32_t>> invited;   // conference, contact
    std::vector<CDlgWebConfList *> instantConfLists;

    void AddDsConf(uint32_t id, bool joinable)
    {
        ST_CONF_ITEM item{};
        item.confId = id;
        item.joinable = joinable ? 1 : 0;
        dsList[id] = item;
    }

    CWebListRefresher &WebLists() override { return lists; }
    const ST_CONF_ITEM *FindConfById(uint32_t confId) override
    {
        const auto it = dsList.find(confId);
        m_chosen = it == dsList.end() ? 0 : confId;
        return it == dsList.end() ? nullptr : &it->second;
    }
    // A fetch of the data server's list brings these records besides those listed; it runs on
    // another thread and sees the records as they were when it was made.
    std::map<uint32_t, ST_CONF_ITEM> dsListAfterRefresh;
    std::atomic<int> dsRefreshes{0};
    std::atomic<bool> holdDsFetch{false};
    DsListFetch MakeDsListFetch() override
    {
        std::map<uint32_t, ST_CONF_ITEM> records = dsList;
        records.insert(dsListAfterRefresh.begin(), dsListAfterRefresh.end());
        std::vector<ST_CONF_ITEM> items;
        for (const auto &entry : records)
            items.push_back(entry.second);
        return [this, items](ConfListStore &list) {
            // A held fetch waits here, as one to a data server that does not answer.
            while (holdDsFetch.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ++dsRefreshes;
            list.Replace(int(items.size()), items.data(), nullptr);
            return 0;
        };
    }
    void TakeDsConfList(const ConfListStore &list) override
    {
        for (const ST_CONF_ITEM &item : list.Items())
            dsList[item.confId] = item;
    }
    int EnterConfRoom() override
    {
        entered.push_back(m_chosen);
        return enterResult;
    }
    int EnterConfRoomDirect(uint32_t confId) override
    {
        enteredDirect.push_back(confId);
        return enterResult;
    }
    void SetWebConfKind(uint8_t value) override { kind = value; }
    uint32_t OwnWebUserId() const override { return ownId; }
    uint8_t OwnAccountType() const override { return accountType; }
    uint8_t BookingFlag() const override { return bookingFlag; }
    uint8_t BookingMode() const override { return bookingMode; }
    QString WebPageAddress() const override { return webPage; }
    void SetConfByte275(uint8_t value) override { confByte275.push_back(value); }
    void InviteToConf(uint32_t confId, uint32_t contactId) override
    {
        invited.emplace_back(confId, contactId);
    }
    void ShowInstantConf(CDlgWebConfList *list) override { instantConfLists.push_back(list); }
    int GetRepeatLogin() const override { return repeatLogin; }
    void SetRepeatLogin(int value) override { repeatLogin = value; }
    int GetKillMark() const override { return killMark; }
    void SetKillMark(int value) override { killMark = value; }
    int GetImState() const override { return imState; }
    void SetImState(int state) override { imState = state; }
    void LeaveIm() override { ++leaveIm; }
    void DropInvitations() override { ++dropInvitations; }
    void ExitProgram() override { ++exits; }

private:
    uint32_t m_chosen = 0;
};
