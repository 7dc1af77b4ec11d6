#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class CDlgWebConfList;
class ConfListStore;
class CWebListRefresher;
struct ST_CONF_ITEM;

// What the web portal's windows ask of the conference-entry handler and of the room
// controller behind it: the refreshed web lists, entering a conference, the web account and
// the marks that the IM bridge sets. The handler implements it.
class IWebPortalHost
{
public:
    virtual ~IWebPortalHost() = default;

    virtual CWebListRefresher &WebLists() = 0;

    // The data server's record of a conference (null when it is not in the list); found, it
    // becomes the conference that EnterConfRoom enters.
    virtual const ST_CONF_ITEM *FindConfById(uint32_t confId) = 0;
    // A fetch of the data server's conference list for another thread (a conference just
    // created): it works with a data-server object of its own and touches nothing else, so
    // that no window waits for the server. Its result: 0 when the list arrived.
    using DsListFetch = std::function<int(ConfListStore &list)>;
    virtual DsListFetch MakeDsListFetch() = 0;
    // Takes the list such a fetch brought, on the UI thread.
    virtual void TakeDsConfList(const ConfListStore &list) = 0;
    // -1 when nothing was entered.
    virtual int EnterConfRoom() = 0;
    virtual int EnterConfRoomDirect(uint32_t confId) = 0;
    // The web conference kind of the conference about to be entered.
    virtual void SetWebConfKind(uint8_t kind) = 0;

    // The logged-in web user: id and account type (1 and 2 administer every web conference).
    virtual uint32_t OwnWebUserId() const = 0;
    virtual uint8_t OwnAccountType() const = 0;
    // The account's booking check (0: it may not book) and its booking mode (2 opens booking).
    virtual uint8_t BookingFlag() const = 0;
    virtual uint8_t BookingMode() const = 0;
    // The account's web page: the button shows when the address is an http(s) URL.
    virtual QString WebPageAddress() const = 0;

    // The marks of the IM bridge: the account logged in elsewhere, a forced sign-out notice.
    virtual int GetRepeatLogin() const = 0;
    virtual void SetRepeatLogin(int value) = 0;
    virtual int GetKillMark() const = 0;
    virtual void SetKillMark(int value) = 0;
    // The IM connection state as the portal last saw it (2 connected).
    virtual int GetImState() const = 0;
    virtual void SetImState(int state) = 0;

    // Closing the portal: leave the IM service and drop pending invitations.
    virtual void LeaveIm() = 0;
    virtual void DropInvitations() = 0;
    // Ends this program as the start-up window's close does (settings and log saved).
    virtual void ExitProgram() = 0;

    // A point-to-point conference from the address book: the shared conference byte 275 and
    // the contact's invitation through the IM service.
    virtual void SetConfByte275(uint8_t value) = 0;
    virtual void InviteToConf(uint32_t confId, uint32_t contactId) = 0;

    // An instant conference from the conference list: the people to invite are picked in a
    // window of the list's own, which creates the conference, enters it and invites them.
    virtual void ShowInstantConf(CDlgWebConfList *list) = 0;
};
