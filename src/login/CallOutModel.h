#pragma once

#include "interfaces/ImUserInfo.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The lists of the call-out dialog without its window: everybody in the address book, the
// users offered for calling (the left list), the users in the conference and the users chosen
// (the right list). The rows of both lists are kept here in display order, without the header
// row that the window adds in front of each.
class CallOutModel
{
public:
    using Map = std::map<uint32_t, ImUserInfoPtr>;

    // One address-book entry: the user id and his name.
    struct Contact
    {
        uint32_t userId = 0;
        QString name;
    };

    // What limits a move into the right list.
    struct MoveLimits
    {
        // The right list holds at most nine rows with its header (web mode, conference kind 3).
        bool nineRows = false;
        // The entry count of the controller's member-count window, when that window exists.
        std::optional<int> memberCount;
    };

    // Invitations go out in batches of this many ids.
    static constexpr std::size_t kInviteBatch = 99;
    // Rows of the right list, header included, that the nine-row limit allows.
    static constexpr int kMaxRightRows = 9;

    static QString NameOf(const ST_IM_USERINFO &user);
    static ImUserInfoPtr MakeUser(uint32_t userId, const QString &name);
    // The same from a record's name field, copied as it stands up to its end (a crowd's
    // newcomers: no string made and dropped for each).
    static ImUserInfoPtr MakeUser(uint32_t userId, const char16_t (&name)[32]);

    // First showing: the users in the conference and the address book (names cut to 32).
    void InitInConf(const std::vector<ImUserInfoPtr> &present);
    void InitAllUsers(const std::vector<Contact> &contacts);
    // Offers every address-book user who is not in the conference (and not chosen).
    void RebuildMembers();
    // Fills the left rows from the offered users in id order; an empty filter takes everybody,
    // otherwise only names that contain it, ignoring case.
    void FillLeft(const QString &filter = QString());
    void ClearRight() { m_right.clear(); }

    // Moves the given left rows (indexes, in order) to the end of the right list; returns the
    // indexes actually moved.
    std::vector<int> MoveRight(const std::vector<int> &leftRows, const MoveLimits &limits);
    // Moves the given right rows back; each is inserted at its place among the offered users.
    void MoveLeft(const std::vector<int> &rightRows);
    // Whether one more selected row may be added in web mode: the right list's row count with
    // its header plus the selected count must stay within nine.
    static bool WithinWebLimit(int rightRowsWithHeader, int selectedLeft);

    // The ids to invite, in batches of 99 ids; the last batch holds the rest and is there even
    // when it is empty.
    std::vector<std::vector<uint32_t>> InviteBatches() const;
    // Returns every chosen user to the offered users and empties the right list.
    void ReturnChosen();

    // A user entered the conference / left it.
    void RemoveUser(uint32_t userId);
    void RemoveConfMember(uint32_t userId);
    // Forgets everything (a destroyed web-mode window).
    void Reset();

    const Map &AllUsers() const { return m_all; }
    const Map &Members() const { return m_members; }
    const Map &InConf() const { return m_inConf; }
    const Map &Chosen() const { return m_chosen; }
    const std::vector<ImUserInfoPtr> &LeftRows() const { return m_left; }
    const std::vector<ImUserInfoPtr> &RightRows() const { return m_right; }

private:
    Map m_all;
    Map m_members;
    Map m_inConf;
    Map m_chosen;
    std::vector<ImUserInfoPtr> m_left;
    std::vector<ImUserInfoPtr> m_right;
};
