#pragma once

#include <QStringList>

class QWidget;

// Whether the texts of a window fit their controls: every visible label, button, tab, edit
// cue and participant tree row below root (root included) whose text is cut (elided, wrapped
// beyond the control's height, wider than a Qt control's width, or cut to a number of
// characters and ended with an ellipsis before it was set). A control marked as cut on purpose
// may cut its text when its tooltip shows it whole. One line per cut text: the control's
// class, its object name or id and the text.
namespace TextFit {

QStringList CutTexts(const QWidget *root);

} // namespace TextFit
