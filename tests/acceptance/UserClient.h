#pragma once

#include "UserDesktop.h"

#include "endtoend/ClientProcess.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// One client as a user has it: the program in its own process on its own desktop, steered by
// the user driver with a user's input only (pointer, buttons, keys) and checked by what it
// shows. Widgets are named by selectors (tests/userdriver/WidgetFinder.h): an object name,
// a "caption" in quotes, a #control id, joined by '/' to look inside a window or widget.
//
// Every step reports a failure of its own (the selector and the windows shown) and returns
// false when it could not be done, so a scenario reads as the user's steps:
//     ASSERT_TRUE(user.Click("LoginInput/Login"));
//     EXPECT_TRUE(user.WaitVisible("RoomWindow"));
class UserClient
{
public:
    // How long a user rests the pointer on a widget before clicking it.
    static constexpr int kHoverMs = 300;
    // How long a wait lasts unless the step says otherwise.
    static constexpr int kWaitSeconds = 20;
    // How long the program may take from its start to its first window's loop (its libraries
    // loaded, its first window made) on a loaded machine.
    static constexpr int kStartSeconds = 90;

    struct State
    {
        bool answered = false;   // the client answered the question in time
        bool found = false;
        bool shown = false;
        bool enabled = false;
        bool checked = false;
        QRect at;        // on the screen
        bool fullScreen = false; // its window is in the full-screen state
        bool exposed = false;    // the display has shown its window (none is shown before)
        QString text;
    };

    explicit UserClient(QString name) : m_name(std::move(name)) {}

    // Starts the client's desktop and the program on it with its own data and runtime folders
    // under `folder`, talking to the loopback server's port; an empty command line shows the
    // log-in window. Returns once the program runs its first window (kStartSeconds at most), so
    // that the steps' waits do not count the program's start.
    bool Start(const QString &folder, uint16_t serverPort, const QString &commandLine = {});
    const QString &Name() const { return m_name; }
    // The folder given to Start, where the client's data, log and pictures are.
    const QString &Folder() const { return m_folder; }
    UserDesktop &Desktop() { return m_desktop; }
    ClientProcess &Process() { return m_process; }
    bool OnX() const { return m_desktop.Platform() == "xcb"; }

    // ---- Input
    // Moves the pointer to the widget (the fractions of its width and height; its centre by
    // default) and rests it there.
    bool Hover(const QString &selector, int ms = kHoverMs, double fx = 0.5, double fy = 0.5);
    // Moves there, rests kHoverMs and clicks; a click at a point inside with fx, fy.
    bool Click(const QString &selector, double fx = 0.5, double fy = 0.5);
    bool RightClick(const QString &selector, double fx = 0.5, double fy = 0.5);
    bool DoubleClick(const QString &selector, double fx = 0.5, double fy = 0.5);
    // Presses the left button on the widget (at fx, fy), moves the hand by `by` pixels of the
    // screen and releases it there: a window dragged by its title or band, an edge dragged to
    // resize it, which the window manager does. The hand moves once the program has taken the
    // press, and goes the second half of the way once the widget has followed the first. Once
    // the button is down the hand no longer follows the widget, which moves under it.
    bool Drag(const QString &selector, double fx, double fy, QPoint by);
    // A button where the pointer is, without moving it.
    bool ClickHere(Qt::MouseButton button = Qt::LeftButton);
    // Keys pressed together, e.g. "Escape", "Return", "Ctrl+a".
    bool Key(const QString &keys);
    bool Type(const QString &text);
    // Clicks into an edit, waits for its caret (the keyboard's focus: keys typed at once can
    // overtake the click while the window manager passes it on), selects what it holds and
    // types the text over it.
    bool TypeInto(const QString &selector, const QString &text);
    // Types the path into the open file dialog's name field, reads it back there and presses
    // Enter (a path that came out otherwise fails here, showing what the field read).
    bool ChooseFile(const QString &path);
    // Rests the hand for that long, the program running (a user's pause, never a wait for a
    // state: use the Wait steps for that).
    bool Pause(int ms);

    // ---- What the client shows
    State Look(const QString &selector);
    // What the screen shows over the widget (the pixels of the display, or offscreen the
    // windows' own drawing); null when it is not shown.
    QImage Picture(const QString &selector);
    // The shown top-level windows, "<object name>|<class>|<title>|<x>,<y>,<w>,<h>" each.
    QStringList Windows();
    // The entries or rows a menu, list, tree or the participant panel shows.
    QStringList Items(const QString &selector);
    // The shown widgets inside it, one per line (for finding names while writing a test).
    QStringList Tree(const QString &selector);
    // The focused widget, "<object name>|<class>|<text>".
    QString Focus();
    // The screen the client shows its windows on.
    QRect Screen();

    // ---- Waits (polled, with a deadline in seconds); each reports what it saw last when
    // the deadline passes.
    bool WaitVisible(const QString &selector, int seconds = kWaitSeconds);
    bool WaitHidden(const QString &selector, int seconds = kWaitSeconds);
    bool WaitEnabled(const QString &selector, bool enabled = true, int seconds = kWaitSeconds);
    bool WaitChecked(const QString &selector, bool checked = true, int seconds = kWaitSeconds);
    bool WaitText(const QString &selector, const QString &text, int seconds = kWaitSeconds);
    // Until the widget has the keyboard's focus.
    bool WaitFocused(const QString &selector, int seconds = kWaitSeconds);
    bool WaitTextContains(const QString &selector, const QString &part,
                          int seconds = kWaitSeconds);
    // Until the widget's state satisfies `done`.
    bool WaitState(const QString &selector, const std::function<bool(const State &)> &done,
                   const char *what, int seconds = kWaitSeconds);
    // Until a shown row or entry of the widget has the text.
    bool WaitItem(const QString &selector, const QString &text, int seconds = kWaitSeconds);
    // Until `done` holds, asked every 100 ms. The seconds are the client's own: the time it was
    // busy meanwhile and could answer nothing (ClientProcess::BusyMs) is added, up to
    // ClientProcess::kBusyAllowanceMs.
    bool WaitUntil(const std::function<bool()> &done, const char *what,
                   int seconds = kWaitSeconds);

    // Raw driver command, for what the steps above do not cover.
    QByteArray Ask(const QString &command, int timeoutMs = ClientProcess::kAnswerMs);

private:
    bool Step(const QString &command, const char *expected = "done");
    void Report(const QString &what);
    // Where the client's threads' stacks are, once a command it left unanswered saved them.
    QString StacksNote() const;

    QString m_name;
    QString m_folder;
    UserDesktop m_desktop;
    ClientProcess m_process;
};
