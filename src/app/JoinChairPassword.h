#pragma once

#include <QString>

class QWidget;

// Asks for the chair password with which the user enters a conference as its chair (title
// language text 754, prompt 82) in the room's chair-password prompt, over the given window.
// False when the user cancelled.
bool AskJoinChairPassword(QString &password, QWidget *parent);

// Asks, in the same prompt, for the password of a conference that the account's own password
// does not open (title language text 5171, prompt 85). False when the user cancelled.
bool AskJoinConfPassword(QString &password, QWidget *parent);
