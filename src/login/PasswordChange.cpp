/*
 * Trims the three entries in place, so the caller goes on with the trimmed texts, and returns the
 * first check that fails as a verdict for MessageFor to turn into a text id; empty entries are
 * caught before the comparison, so Differ means two non-empty texts.
 */
#include "login/PasswordChange.h"

#include "login/SysSetTexts.h"

namespace PasswordChange {

Verdict Check(QString &oldPassword, QString &newPassword, QString &again)
{
    oldPassword = oldPassword.trimmed();
    newPassword = newPassword.trimmed();
    again = again.trimmed();
    if (oldPassword.isEmpty())
        return Verdict::NoOld;
    if (newPassword.isEmpty())
        return Verdict::NoNew;
    if (again.isEmpty())
        return Verdict::NoAgain;
    if (newPassword != again)
        return Verdict::Differ;
    return Verdict::Ok;
}

unsigned MessageFor(Verdict verdict)
{
    switch (verdict) {
    case Verdict::NoOld: return SysSetTexts::PwdEnterOld;
    case Verdict::NoNew: return SysSetTexts::PwdEnterNew;
    case Verdict::NoAgain: return SysSetTexts::PwdEnterAgain;
    case Verdict::Differ: return SysSetTexts::PwdDiffer;
    case Verdict::Ok: break;
    }
    return 0;
}

} // namespace PasswordChange
