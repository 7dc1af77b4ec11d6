#pragma once

#include <QString>

// The local checks of a password change, in the order the dialog makes them. Each entry is
// trimmed at both ends first; the comparison of the new password with its repeat is exact.
namespace PasswordChange {

constexpr int kMaxChars = 18;

enum class Verdict { Ok, NoOld, NoNew, NoAgain, Differ };

Verdict Check(QString &oldPassword, QString &newPassword, QString &again);
// The language text that explains a refusal (0 for Ok).
unsigned MessageFor(Verdict verdict);

} // namespace PasswordChange
