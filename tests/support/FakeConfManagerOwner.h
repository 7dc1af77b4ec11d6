#pragma once

#include "conference/IConfManagerOwner.h"

#include "platform/WndCore.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <functional>

class QWidget;

// The controller as the conference manager and the reconnect dialog see it: it writes down the
// message boxes and log-ins asked of it and answers from its fields.
class FakeConfManagerOwner : public IConfManagerOwner
{
public:
    // The room window the manager posts to and owns its boxes by; none by default.
    const CWndCore *roomWnd = nullptr;
    QWidget *roomWidget = nullptr;
    bool exitFlag = false;
    bool connectionLost = false;
    uint8_t autoCycle = 0;
    QByteArray preDigested;
    // The boxes shown, as "text|countdown|kind", and the answer each gets.
    QStringList messages;
    int messageResult = IDCANCEL;
    // A log-in again: its fetch answers reLogin() when set, else a record with reLoginResult
    // (the reconnect worker asks from its own thread); taking the record over answers
    // applyReLogin() when set, else the record's result.
    std::function<ConfLoginRecord()> reLogin;
    std::function<int(ConfLoginRecord)> applyReLogin;
    int reLoginResult = -1;
    std::atomic<int> reLogins{0};
    int reLoginsApplied = 0;

    HWND GetRoomHwnd() const override { return roomWnd ? roomWnd->GetSafeHwnd() : nullptr; }
    QWidget *GetRoomWidget() const override { return roomWidget; }
    void SetExitWithoutAsking() override { exitFlag = true; }
    uint8_t GetAutoCycleSwitch() const override { return autoCycle; }
    QByteArray GetPreDigestedPassword() const override { return preDigested; }
    int ShowConfMessage(const QString &, const QString &text, unsigned countdown,
                        unsigned kind) override
    {
        messages << QStringLiteral("%1|%2|%3").arg(text).arg(countdown).arg(kind);
        return messageResult;
    }
    ReLoginFetch MakeReLoginFetch() override
    {
        return [this] {
            ++reLogins;
            if (reLogin)
                return reLogin();
            ConfLoginRecord record;
            record.result = reLoginResult;
            return record;
        };
    }
    int ApplyReLogin(ConfLoginRecord record) override
    {
        ++reLoginsApplied;
        return applyReLogin ? applyReLogin(std::move(record)) : record.result;
    }
    bool IsConnectionLost() const override { return connectionLost; }
    void SetConnectionLost(bool lost) override { connectionLost = lost; }
};
