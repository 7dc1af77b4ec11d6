/*
 * Checks the two log-in forms and builds the request for the conference-entry handler. Each check
 * stops at its first failure, with a message id and the field to focus; a missing server list
 * comes first and names no field, since the form has none for it. Text lengths count UTF-16 units.
 */
#include "login/LoginFormCheck.h"

#include "login/LoginTexts.h"

#include <algorithm>
#include <limits>

namespace {

LoginCheck Refuse(unsigned textId, LoginField focus)
{
    LoginCheck check;
    check.textId = textId;
    check.focus = focus;
    return check;
}

bool IsDigits(const QString &text)
{
    // Only ASCII digits pass, no signs or digits of other scripts. Empty text passes too, so the
    // caller must test for that first.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

} // namespace

LoginCheck LoginFormCheck::CheckAccount(const LoginFields &fields, const QString &serverList)
{
    if (serverList.isEmpty())
        return Refuse(kTextNoServer, LoginField::None);
    if (fields.userName.isEmpty())
        return Refuse(kTextEnterUserName, LoginField::UserName);
    if (fields.password.isEmpty())
        return Refuse(kTextEnterPassword, LoginField::Password);
    LoginCheck check;
    check.ok = true;
    check.request.type = ModeAccount;
    check.request.userName = fields.userName.left(kMaxUserName);
    check.request.password = fields.password.left(kMaxPassword);
    return check;
}

LoginCheck LoginFormCheck::CheckJoinByNumber(const LoginFields &fields, const QString &serverList)
{
    if (serverList.isEmpty())
        return Refuse(kTextNoServer, LoginField::None);
    if (fields.nickName.isEmpty())
        return Refuse(kTextEnterNickName, LoginField::NickName);
    // A nickname over 31 is refused, not cut, so the cut to 62 further down never shortens it.
    if (fields.nickName.size() > kMaxNickName)
        return Refuse(kTextNickNameTooLong, LoginField::NickName);
    const QString number = fields.confNumber.trimmed();
    if (number.isEmpty())
        return Refuse(kTextEnterConfNumber, LoginField::ConfNumber);
    if (!IsDigits(number))
        return Refuse(kTextConfNumberDigits, LoginField::ConfNumber);
    bool ok = false;
    const qulonglong value = number.toULongLong(&ok);
    // 4294967295 still fits the 32-bit id and 4294967296 is refused; ok is false for digits that
    // overflow even 64 bits.
    if (!ok || value > std::numeric_limits<uint32_t>::max())
        return Refuse(kTextConfNumberTooLarge, LoginField::ConfNumber);
    LoginCheck check;
    check.ok = true;
    check.request.byNumber = true;
    check.request.confId = uint32_t(value);
    check.request.userName = fields.nickName.left(kMaxUserName);
    check.request.password = fields.confPassword.left(kMaxPassword);
    check.request.type = fields.confPassword.isEmpty() ? 1 : ModeJoinByNumber;
    return check;
}
