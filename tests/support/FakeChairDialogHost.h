#pragma once

#include "room/ChairDialogHost.h"

#include "platform/WinTypes.h"

#include <QStringList>

#include <vector>

// The chair's dialogs' host for tests: no conference manager unless one is given, the chair
// test's answer, the participants and names it is told, and the message boxes it was asked for.
class FakeChairDialogHost final : public IChairDialogHost
{
public:
    XConfManager *GetConfManager() const override { return conf; }
    bool IsSelfPrivileged() const override { return chair; }
    int ShowMessageBox(const QString &, const QString &text, unsigned) override
    {
        boxes << text;
        return IDOK;
    }
    std::vector<ST_USER_ITEM_DEPT> GetUsers() override { return users; }
    bool HasParticipantNamed(const QString &name) const override { return names.contains(name); }
    RollCallLogin GetRollCallLogin() const override { return login; }

    XConfManager *conf = nullptr;
    bool chair = true;
    std::vector<ST_USER_ITEM_DEPT> users;
    QStringList names;
    RollCallLogin login;
    QStringList boxes;
};
