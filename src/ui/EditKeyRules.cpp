#include "ui/EditKeyRules.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace EditKeyRules {

bool CopyOnlyAllows(const QKeyEvent &event)
{
    if (!(event.modifiers() & Qt::ControlModifier))
        return false;
    if (event.key() == Qt::Key_C)
        return true;
    // The keypad key that shares the code of the small letter c.
    return event.key() == Qt::Key_3 && (event.modifiers() & Qt::KeypadModifier);
}

QString AsciiOnly(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() != 0 && c.unicode() < 128)
            kept.append(c);
    }
    return kept;
}

bool IsAsciiOnly(const QString &text)
{
    return AsciiOnly(text).size() == text.size();
}

void ApplyCopyOnly(QLineEdit &edit, bool copyOnly)
{
    // Read-only keeps selection and copying, and takes paste, cut, delete and undo out of
    // the context menu as well.
    edit.setReadOnly(copyOnly);
}

} // namespace EditKeyRules
