#pragma once

#include <QString>

class QKeyEvent;
class QLineEdit;

// Key rules shared by the toolkit's edit boxes.
namespace EditKeyRules {

// In a copy-only edit the one key combination that acts is Ctrl with C.
bool CopyOnlyAllows(const QKeyEvent &event);

// text without the characters an ASCII-only edit refuses (code 0 and 128 and above).
QString AsciiOnly(const QString &text);
bool IsAsciiOnly(const QString &text);

// Switches the copy-only mode of an edit: the text can be selected and copied, but neither
// keys nor the context menu, middle-click or drops change it.
void ApplyCopyOnly(QLineEdit &edit, bool copyOnly);

} // namespace EditKeyRules
