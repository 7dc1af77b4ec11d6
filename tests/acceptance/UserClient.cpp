#include "UserClient.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The screen of each client's desktop.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;

const char *ButtonName(Qt::MouseButton button)
{
    return button == Qt::RightButton ? "right" : button == Qt::MiddleButton ? "middle" : "left";
}

QString Point(double fx, double fy)
{
    return QStringLiteral(" %1 %2").arg(fx).arg(fy);
}

} // namespace

bool UserClient::Start(const QString &folder, uint16_t serverPort, const QString &commandLine)
{
    const QString problem = m_desktop.Start(kScreenWidth, kScreenHeight);
    if (!problem.isEmpty()) {
        ADD_FAILURE() << m_name.toStdString() << "'s desktop: " << problem.toStdString();
        return false;
    }
    m_folder = folder;
    m_process.SetProgram(QStringLiteral("userdriver"));
    m_process.SetPlatform(m_desktop.Platform());
    m_process.SetDisplay(m_desktop.Display());
    if (!m_process.Start(folder, serverPort, commandLine)) {
        ADD_FAILURE() << m_name.toStdString() << ": the program did not start";
        return false;
    }
    // The driver answers once the program runs its first window's loop.
    if (!m_process.Ask("screen", kStartSeconds * 1000).isEmpty())
        return true;
    Report(QStringLiteral("no answer within %1 s of the start (its log says how far it got)")
               .arg(kStartSeconds));
    return false;
}

QByteArray UserClient::Ask(const QString &command, int timeoutMs)
{
    return m_process.Ask(command.toUtf8(), timeoutMs);
}

void UserClient::Report(const QString &what)
{
    if (!m_process.Running()) {
        // Why it ended is the last it wrote on its error output (a crash's report too).
        ADD_FAILURE() << m_name.toStdString() << ": " << what.toStdString()
                      << "\n  the client ended (" << m_process.Ending().constData()
                      << "); its error output ends with:\n"
                      << m_process.ErrorOutput().right(4000).constData();
        return;
    }
    ADD_FAILURE() << m_name.toStdString() << ": " << what.toStdString()
                  << "\n  windows shown: " << Windows().join(QStringLiteral("\n    ")).toStdString();
}

bool UserClient::Step(const QString &command, const char *expected)
{
    const QByteArray answer = Ask(command);
    if (answer == expected)
        return true;
    m_process.SaveStacksIfUnanswered();
    Report(QStringLiteral("'%1' answered '%2'").arg(command, QString::fromUtf8(answer)));
    return false;
}

bool UserClient::Hover(const QString &selector, int ms, double fx, double fy)
{
    // The pointer goes where the display shows the widget; when the widget has moved by the
    // end of the rest (a window the window manager placed or moved late, a bar laid out
    // anew), the hand follows it, as a user's would.
    const QString command = QStringLiteral("move ") + selector + Point(fx, fy);
    bool failed = false;
    const bool rested = WaitUntil(
        [&] {
            const QRect aimed = Look(selector).at;
            failed = !Step(command) || !Pause(ms);
            return failed || Look(selector).at == aimed;
        },
        "widget resting in its place");
    return rested && !failed;
}

bool UserClient::Click(const QString &selector, double fx, double fy)
{
    return Hover(selector, kHoverMs, fx, fy) && ClickHere(Qt::LeftButton);
}

bool UserClient::RightClick(const QString &selector, double fx, double fy)
{
    return Hover(selector, kHoverMs, fx, fy) && ClickHere(Qt::RightButton);
}

bool UserClient::DoubleClick(const QString &selector, double fx, double fy)
{
    return Hover(selector, kHoverMs, fx, fy)
           && Step(QStringLiteral("dclick left"));
}

bool UserClient::Drag(const QString &selector, double fx, double fy, QPoint by)
{
    // The window manager moves or sizes the window by how far the hand goes from where it was
    // when the program asked it to, and follows only the motions it sees once it has taken the
    // pointer over. On a loaded machine the program or the window manager can come late: a
    // hand that went on at once would have moved before one or the other (the window would not
    // follow, or the window manager would wait for a release that had come already). So, as a
    // user's, the hand stays until the program has taken the press, moves half way, and rests,
    // stirring, until the widget follows; then it goes the rest of the way and lets go.
    const auto presses = [this] { return Ask(QStringLiteral("presses")).toInt(); };
    const int pressesBefore = presses();
    if (!Hover(selector, kHoverMs, fx, fy) || !Step(QStringLiteral("press left")))
        return false;
    const auto moveBy = [this](QPoint step) {
        return Step(QStringLiteral("moveby %1 %2").arg(step.x()).arg(step.y()));
    };
    QPoint moved = by / 2;
    int stir = 1;
    const QRect start = Look(selector).at;
    const bool followed =
        WaitUntil([&] { return presses() > pressesBefore; }, "the program to take the press")
        && moveBy(moved)
        && WaitUntil(
            [&] {
                if (Look(selector).at != start)
                    return true;
                // A motion for the window manager to see once it has the pointer.
                moveBy(QPoint(stir, 0));
                moved.rx() += stir;
                stir = -stir;
                return false;
            },
            "the widget to follow the hand");
    const bool arrived = followed && moveBy(by - moved) && Pause(kHoverMs);
    return Step(QStringLiteral("release left")) && arrived;
}

bool UserClient::ClickHere(Qt::MouseButton button)
{
    return Step(QStringLiteral("press ") + QLatin1String(ButtonName(button)))
           && Step(QStringLiteral("release ") + QLatin1String(ButtonName(button)));
}

bool UserClient::Key(const QString &keys)
{
    return Step(QStringLiteral("key ") + keys);
}

bool UserClient::Type(const QString &text)
{
    return Step(QStringLiteral("type ") + text);
}

bool UserClient::TypeInto(const QString &selector, const QString &text)
{
    // On a loaded machine a key can go astray: the window manager moves the display's focus
    // after a box closes, or Qt's file dialog completes a name between two keys and the next
    // key lands out of place ("DfocPages.pd"). As a user would, the text is typed again when
    // the field does not show it; what a field makes of the text otherwise is for the test to
    // look at.
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        if (!(Click(selector) && WaitFocused(selector) && Key(QStringLiteral("Ctrl+a"))
              && Key(QStringLiteral("Delete")) && (text.isEmpty() || Type(text))))
            return false;
        if (attempt == kAttempts)
            return true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (m_process.Running() && std::chrono::steady_clock::now() < deadline) {
            if (Look(selector).text == text)
                return true;
            Pause(100);
        }
    }
}

bool UserClient::ChooseFile(const QString &path)
{
    const QString field = QStringLiteral("QFileDialog/fileNameEdit");
    return WaitVisible(field) && TypeInto(field, path) && WaitText(field, path)
           && Key(QStringLiteral("Return"));
}

QString UserClient::StacksNote() const
{
    return m_process.StacksSaved()
               ? QStringLiteral(" (its threads' stacks then: stacks.txt in its folder)")
               : QString();
}

bool UserClient::Pause(int ms)
{
    // The pause's own length is not the client's busy time; the wait that paused says what it
    // missed.
    return m_process.Ask(QByteArray("pause ") + QByteArray::number(ms),
                         ms + ClientProcess::kAnswerMs, ms)
           == "done";
}

UserClient::State UserClient::Look(const QString &selector)
{
    State state;
    const QString answer = QString::fromUtf8(Ask(QStringLiteral("state ") + selector));
    state.answered = !answer.isEmpty();
    static const QRegularExpression pattern(QStringLiteral(
        "^shown=(\\d) enabled=(\\d) checked=(\\d) at=(-?\\d+),(-?\\d+),(\\d+),(\\d+) "
        "full=(\\d) exposed=(\\d) text=(.*)$"));
    const QRegularExpressionMatch match = pattern.match(answer);
    if (!match.hasMatch())
        return state;
    state.found = true;
    state.shown = match.captured(1) == QLatin1String("1");
    state.enabled = match.captured(2) == QLatin1String("1");
    state.checked = match.captured(3) == QLatin1String("1");
    state.at = QRect(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt(), match.captured(7).toInt());
    state.fullScreen = match.captured(8) == QLatin1String("1");
    state.exposed = match.captured(9) == QLatin1String("1");
    state.text = match.captured(10).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return state;
}

QImage UserClient::Picture(const QString &selector)
{
    const QString file = QDir(m_folder).filePath(QStringLiteral("look.png"));
    QFile::remove(file);
    const QByteArray answer = Ask(QStringLiteral("look ") + selector + u' ' + file);
    if (answer == "none")
        return {};
    return QImage(file);
}

QStringList UserClient::Windows()
{
    return QString::fromUtf8(Ask(QStringLiteral("windows"))).split(u'\t', Qt::SkipEmptyParts);
}

QStringList UserClient::Items(const QString &selector)
{
    const QString answer = QString::fromUtf8(Ask(QStringLiteral("items ") + selector));
    return answer == QLatin1String("none") ? QStringList()
                                           : answer.split(u'\t', Qt::SkipEmptyParts);
}

QStringList UserClient::Tree(const QString &selector)
{
    return QString::fromUtf8(Ask(QStringLiteral("tree ") + selector)).split(u'\t');
}

QRect UserClient::Screen()
{
    const QList<QByteArray> parts = Ask(QStringLiteral("screen")).split(',');
    if (parts.size() != 4)
        return {};
    return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

QString UserClient::Focus()
{
    const QString answer = QString::fromUtf8(Ask(QStringLiteral("focus")));
    return answer == QLatin1String("none") ? QString() : answer;
}

bool UserClient::WaitUntil(const std::function<bool()> &done, const char *what, int seconds)
{
    const ClientProcess::Waiting waiting(m_process);
    const auto started = std::chrono::steady_clock::now();
    const qint64 busyBefore = m_process.BusyMs();
    const auto busy = [&] { return m_process.BusyAllowance(busyBefore); };
    while (m_process.Running()) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now()
            >= started + std::chrono::seconds(seconds) + std::chrono::milliseconds(busy()))
            break;
        // The driver's pause is the poll's interval: the client runs meanwhile.
        Pause(100);
    }
    m_process.SaveStacksIfUnanswered();
    Report(QStringLiteral("no %1 within %2 s and the %3 s the client was busy%4")
               .arg(QLatin1String(what))
               .arg(seconds)
               .arg(busy() / 1000)
               .arg(m_process.Running() ? QString() : QStringLiteral(" (the client ended)")));
    return false;
}

bool UserClient::WaitState(const QString &selector,
                           const std::function<bool(const State &)> &done, const char *what,
                           int seconds)
{
    State last;
    const bool met = WaitUntil(
        [&] {
            last = Look(selector);
            return done(last);
        },
        what, seconds);
    if (!met && !last.answered)
        ADD_FAILURE() << m_name.toStdString() << ": the client did not answer about "
                      << selector.toStdString() << " within " << ClientProcess::kAnswerMs / 1000
                      << " s" << StacksNote().toStdString();
    else if (!met)
        ADD_FAILURE() << m_name.toStdString() << ": " << selector.toStdString() << " last seen "
                      << (last.found ? "" : "nowhere ") << (last.shown ? "shown" : "hidden")
                      << (last.found && !last.exposed ? " (its window not exposed on the display)"
                                                      : "")
                      << (last.enabled ? " enabled" : " disabled")
                      << (last.checked ? " checked" : "") << " text '"
                      << last.text.toStdString() << "'";
    return met;
}

bool UserClient::WaitVisible(const QString &selector, int seconds)
{
    return WaitState(selector, [](const State &s) { return s.shown; }, "shown widget", seconds);
}

bool UserClient::WaitHidden(const QString &selector, int seconds)
{
    return WaitState(selector, [](const State &s) { return !s.shown; }, "hidden widget",
                     seconds);
}

bool UserClient::WaitEnabled(const QString &selector, bool enabled, int seconds)
{
    return WaitState(
        selector, [&](const State &s) { return s.found && s.shown && s.enabled == enabled; },
        enabled ? "enabled widget" : "disabled widget", seconds);
}

bool UserClient::WaitChecked(const QString &selector, bool checked, int seconds)
{
    return WaitState(
        selector, [&](const State &s) { return s.found && s.checked == checked; },
        checked ? "checked widget" : "unchecked widget", seconds);
}

bool UserClient::WaitText(const QString &selector, const QString &text, int seconds)
{
    return WaitState(
        selector, [&](const State &s) { return s.found && s.text == text; }, "text", seconds);
}

bool UserClient::WaitFocused(const QString &selector, int seconds)
{
    return WaitUntil([&] { return Ask(QStringLiteral("focused ") + selector) == "1"; },
                     "keyboard focus", seconds);
}

bool UserClient::WaitTextContains(const QString &selector, const QString &part, int seconds)
{
    return WaitState(
        selector, [&](const State &s) { return s.found && s.text.contains(part); }, "text",
        seconds);
}

bool UserClient::WaitItem(const QString &selector, const QString &text, int seconds)
{
    QStringList last;
    const bool met = WaitUntil(
        [&] {
            last = Items(selector);
            return last.contains(text);
        },
        "row", seconds);
    if (!met)
        ADD_FAILURE() << m_name.toStdString() << ": " << selector.toStdString()
                      << " shows no '" << text.toStdString() << "' among '"
                      << last.join(QStringLiteral("', '")).toStdString() << "'";
    return met;
}
