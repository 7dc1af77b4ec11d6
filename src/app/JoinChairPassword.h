#pragma once

#include <QString>

// Asks for the chair password with which the user enters a conference as its chair (title
// language text 754, prompt 82) in the room's chair-password prompt. False when the user
// cancelled.
bool AskJoinChairPassword(QString &password);
