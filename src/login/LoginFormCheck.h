#pragma once

#include <QString>

#include <cstdint>

// The log-in form's two ways in: with an account, or into a conference by its number.
enum LoginMode : int { ModeAccount = 0, ModeJoinByNumber = 2 };

// What the user typed into the form.
struct LoginFields
{
    QString userName;
    QString password;
    QString nickName;
    QString confNumber;
    QString confPassword;
};

// The field a refused check puts the focus on.
enum class LoginField { None, UserName, Password, NickName, ConfNumber };

// The log-in values that the conference-entry handler gets.
struct LoginRequest
{
    uint8_t type = 0;          // 0 account, 1 by number without, 2 by number with password
    QString userName;
    QString password;
    uint32_t confId = 0;
    bool byNumber = false;
};

// The checks of the form, in order; the first that fails gives the message and the field.
struct LoginCheck
{
    bool ok = false;
    unsigned textId = 0;                  // the message to show when refused
    LoginField focus = LoginField::None;
    LoginRequest request;
};

namespace LoginFormCheck {

constexpr int kMaxUserName = 62;
constexpr int kMaxPassword = 30;
constexpr int kMaxNickName = 31;

LoginCheck CheckAccount(const LoginFields &fields, const QString &serverList);
LoginCheck CheckJoinByNumber(const LoginFields &fields, const QString &serverList);

} // namespace LoginFormCheck
