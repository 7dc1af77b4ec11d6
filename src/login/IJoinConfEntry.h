#pragma once

#include "interfaces/WebRecords.h"
#include "platform/WinTypes.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class CDlgConfList;
class QWidget;
class ConfListStore;
struct ST_CONF_ITEM;
struct ST_LOGIN_PARAM;

// What the log-in, list, portal and invitation windows ask of the conference-entry handler:
// connecting the data server, showing the list, entering a conference, shutting down.
class IJoinConfEntry
{
public:
    virtual ~IJoinConfEntry() = default;

    // Connects the data server at one of the ";"-separated addresses; a refused list leaves
    // its reason in LastConnectError().
    virtual int ConnectDs(const QString &addressList, int port) = 0;
    virtual QString LastConnectError() const = 0;
    virtual void SetJoinParams(int cmdLogin, const ST_LOGIN_PARAM &param,
                               const QString &preDigested) = 0;
    virtual void SetJoinedByNumber(bool byNumber) = 0;
    // On the log-in worker, once the data server has answered: lets the last log-in's web list
    // fetches end (they read the web manager's log-in state) and logs in to the web server, so
    // that the window waits for neither. ShowConfListDlg, on the UI thread after the worker has
    // reported, takes the outcome.
    virtual void WebLoginAhead() = 0;
    virtual BOOL ShowConfListDlg() = 0;

    // Enters the conference chosen in the list, or one by its number.
    virtual int EnterConfRoom() = 0;
    virtual int EnterConfRoomDirect(uint32_t confId) = 0;
    virtual const ST_CONF_ITEM *FindConfById(uint32_t confId) = 0;
    virtual const ConfListStore &ConfList() const = 0;

    virtual int GetLoginIm() const = 0;
    // The start-up window's IM state (2: online), which its windows' tray icons show.
    virtual void SetImState(int state) = 0;
    virtual int IsLoginWeb() const = 0;
    // The web address book as the last refresh stored it (empty without a web log-in), and
    // whether that refresh has brought its first list.
    virtual std::vector<ST_WEB_CONTACT> WebAddressBook() const = 0;
    virtual bool IsAddrBookThreadIdle() = 0;
    virtual void Shutdown() = 0;

    // Conferences this client was removed from, with the time of removal.
    virtual void NoteRemoval(uint32_t confId, int64_t time) = 0;
    virtual std::map<uint32_t, int64_t> &Removals() = 0;

    virtual CDlgConfList *ConfListDialog() = 0;
    // The web portal's window (made on first use) and a join by id through its list.
    virtual QWidget *WebPortalWindow() = 0;
    virtual int JoinWebConference(uint32_t confId) = 0;
};
