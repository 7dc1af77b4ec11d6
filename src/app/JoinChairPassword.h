#pragma once

#include <QString>

// Asks for the chair password with which the user enters a conference as its chair (title
// language text 754, prompt 82). False when the user cancelled; the room's own chair-password
// dialog takes its place once it exists.
bool AskJoinChairPassword(QString &password);
