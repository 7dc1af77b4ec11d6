#pragma once

#include <QStringList>

class QWidget;

// Whether the texts of a window fit their controls: every visible label, button, tab and edit
// cue below root (root included) whose text is cut (elided, wrapped beyond the control's
// height, or wider than a Qt control's width). One line per cut text: the control's class,
// its object name or id and the text.
namespace TextFit {

QStringList CutTexts(const QWidget *root);

} // namespace TextFit
