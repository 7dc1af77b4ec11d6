#pragma once

#include "platform/XServerQuestion.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

struct xcb_connection_t;

// Calls back once the X server has handled every request the program sent before the call.
// Qt waits for the server's answers when it maps a window; on a server busy with the room's
// pictures they came up to 9 ms late, and the UI thread stood still meanwhile. A window shown
// once the server has caught up waits for almost nothing. The answer is looked for every
// millisecond and is not waited for longer than a few frames.
class DisplayCatchUp
{
public:
    DisplayCatchUp();
    ~DisplayCatchUp();

    DisplayCatchUp(const DisplayCatchUp &) = delete;
    DisplayCatchUp &operator=(const DisplayCatchUp &) = delete;

    // Asks the server and runs `done` on the event loop once it has answered. False, and
    // nothing is run, where there is no X server to ask (another platform): the caller goes
    // on at once. A call while one waits replaces its `done`, keeping its question.
    bool Start(std::function<void()> done);
    // The same on a connection of the caller's, which must outlive the wait.
    bool Start(xcb_connection_t *connection, std::function<void()> done);
    // Drops the `done` waiting, if any.
    void Cancel();
    bool IsWaiting() const { return m_question.IsAsked(); }

    static constexpr int kPollMs = 1;
    static constexpr int kGiveUpMs = 50;

private:
    void Poll();
    void Forget();

    QTimer m_timer;
    QElapsedTimer m_since;
    std::function<void()> m_done;
    CXServerQuestion m_question;
};
