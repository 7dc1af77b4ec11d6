#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// Finds what a user sees by the name a test gives it. A selector is one or more parts joined
// by '/', each part looked up among the widgets inside the previous part's widget (the first
// among all windows, shown ones first):
//   Name          the object name, or the class name (e.g. QMenu)
//   "Caption"     the text shown: a button's or label's text, an edit's text, a window's
//                 title, a menu's item, a row of a list, tree or participant panel
//   #1234         the control id a window gives its control
// A part may end in [n] to take the n-th match (0 first) in place of the first.
namespace WidgetFinder {

struct Target
{
    QPointer<QWidget> widget;
    QRect rect;          // in the widget's coordinates: all of it, or the item
    QString text;
    bool item = false;   // a menu item or a row, not a widget of its own
    bool enabled = false;
    bool checked = false;
};

std::optional<Target> Find(const QString &selector);

// What a user can see of it: shown, in a window the display has put on the screen (mapped
// by the window manager, not wholly covered), and not squeezed to nothing.
bool Shown(const QWidget *widget);
// What a widget shows as its text ("" when it shows none).
QString Text(const QWidget *widget);
// The most derived class name of a widget of the program, else its Qt class name.
QString ClassName(const QWidget *widget);
// The shown top-level windows, bottom to top as far as Qt knows: one line each,
// "<object name>|<class>|<title, else the texts it shows>|<x>,<y>,<w>,<h>".
QStringList Windows(const std::function<QString(const QWidget *)> &state = {});
// The shown widgets inside a widget, one line each, indented by depth:
// "<object name>|<class>|<text>|<x>,<y>,<w>,<h> [disabled] [checked]".
QStringList Tree(QWidget *root);
// The items (menu entries, rows) a widget shows, "|"-joined.
QStringList Items(QWidget *widget);

} // namespace WidgetFinder
