#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

class CommandChannel;
class IUserInput;

namespace WidgetFinder {
struct Target;
}

// Runs what a test asks of this client through standard input, one line each, and answers
// each with one line on standard output, "@<command> <answer>". It does only what a user
// does: look at the windows, move the pointer, pause, press and release mouse buttons and
// keys; it never calls an operation of the program. Selectors are WidgetFinder's.
//   windows                  the shown top-level windows, tab-separated, each
//                            "<object name>|<class>|<title>|<x>,<y>,<w>,<h>"
//   tree <selector>          the shown widgets inside it, tab-separated (see WidgetFinder)
//   items <selector>         the entries or rows it shows, tab-separated
//   state <selector>         "shown=<0|1> enabled=<0|1> checked=<0|1> at=<x>,<y>,<w>,<h>
//                            full=<0|1> exposed=<0|1> text=<text>" (at: where the display shows it;
//                            full: its window is in the full-screen state; exposed: the display has
//                            shown its window, which a widget needs to count as shown), or "none"
//   focus                    the focused widget, "<object name>|<class>|<text>", or "none"
//   focused <selector>       1 when it has the keyboard focus, else 0; "none"
//   pointer                  where the pointer is, "<x>,<y>"
//   presses                  how many mouse presses the program's windows have taken so far
//                            (one a modal window blocks does not count)
//   screen                   the screen, "<x>,<y>,<w>,<h>"
//   move <selector> [fx fy]  moves the pointer over it (at the fractions of its width and
//                            height; the centre by default); "done", "none" or "hidden"
//   moveby <dx> <dy>         moves the pointer by that many pixels from where it is (a drag,
//                            whose widget moves under the hand); "done"
//   pause <ms>               answers after that time (at most 10 s), the program running
//   press|release|dclick [left|right|middle]
//                            a mouse button where the pointer is; "done". A press is a click
//                            of its own: one that would come within the double-click interval
//                            of the last press of that button at that place (the second of two
//                            clicks, as a double-click) waits until that interval is over
//   key <key>[+<key>...]     presses the keys in turn and releases them backwards: a
//                            character, or Escape Return Tab Backspace Delete Space Left
//                            Right Up Down Home End PageUp PageDown F1..F12 Shift Ctrl Alt
//   type <text>              types the text; "done", or "unknown-key"
//   look <selector> <file>   saves what the screen shows over it as PNG; "<w>x<h>" or "none"
// Text in answers has its line breaks as "\n"; an unknown command answers "@error <line>".
class UserDriver : public QObject
{
public:
    explicit UserDriver(QObject *parent = nullptr);
    ~UserDriver() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the display shows the widget (or its row): its place in its window, from where
    // the display has that window.
    QRect GlobalRect(const WidgetFinder::Target &target);
    // Runs one command line and answers it; false when the answer comes later.
    bool Run(const QString &line);
    // The answer, or nothing when it comes later (a pause).
    std::optional<QByteArray> Execute(const QString &command, const QString &argument);

    // How long a press of the button where the pointer is now must wait so that the program
    // does not take it for the second click of a double-click; 0 when it need not wait.
    int PressDelayMs(Qt::MouseButton button);
    void Press(Qt::MouseButton button);

    std::unique_ptr<IUserInput> m_input;
    std::unique_ptr<CommandChannel> m_commands;
    // The last press: its button, where, and when the display had it.
    Qt::MouseButton m_lastPressButton = Qt::NoButton;
    QPoint m_lastPressAt;
    QElapsedTimer m_sinceLastPress;
    // The mouse presses the program's windows have taken.
    int m_pressesTaken = 0;
};
