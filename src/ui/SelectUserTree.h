#pragma once

#include "platform/WinTypes.h"

#include <QString>
#include <QTreeWidget>

#include <map>
#include <vector>

// A flat list of users, each row with a check box at its right end. A click on a box toggles
// it and tells the parent with WM_USER_CHECKED whether every box is now checked.
class CSelectUserTree : public QTreeWidget
{
public:
    static constexpr UINT WM_USER_CHECKED = WM_USER + 2002;
    // Width of the box zone at the right end of a row (times the display scale).
    static constexpr int kBoxZone = 19;

    struct UserInfo
    {
        int id = 0;
        QString name;
        int checked = 0;
    };

    explicit CSelectUserTree(QWidget *parent = nullptr, int id = 0);

    // Stores the user under its id; a user already listed keeps his row, with the new name.
    void AddUser(int id, const QString &name, int checked);
    void SetAllStates(int value);
    // Copies of the users in id order, into the checked or the unchecked list.
    void SetStates(std::vector<UserInfo> &checked, std::vector<UserInfo> &unchecked) const;
    void ClearUsers();
    const std::map<int, UserInfo> &Users() const { return m_users; }
    // A click at a point of the viewport; true when it toggled a box.
    bool OnClick(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    std::map<int, UserInfo> m_users;
};
