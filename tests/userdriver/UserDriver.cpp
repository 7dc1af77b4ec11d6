#include "UserDriver.h"

#include "QtEventInput.h"
#include "WidgetFinder.h"
#include "XTestInput.h"

#include "common/CommandChannel.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLongestPauseMs = 10000;

struct NamedKey
{
    const char *name;
    unsigned symbol;
};

constexpr NamedKey kKeys[] = {
    {"Escape", 0xff1b}, {"Return", 0xff0d}, {"Tab", 0xff09},    {"Backspace", 0xff08},
    {"Delete", 0xffff}, {"Space", 0x20},    {"Left", 0xff51},   {"Up", 0xff52},
    {"Right", 0xff53},  {"Down", 0xff54},   {"Home", 0xff50},   {"End", 0xff57},
    {"PageUp", 0xff55}, {"PageDown", 0xff56}, {"Shift", 0xffe1}, {"Ctrl", 0xffe3},
    {"Alt", 0xffe9},
};

// The X key symbol of a key name; 0 for none.
unsigned KeySymbol(const QString &name)
{
    for (const NamedKey &key : kKeys) {
        if (name.compare(QLatin1String(key.name), Qt::CaseInsensitive) == 0)
            return key.symbol;
    }
    if (name.size() >= 2 && name.size() <= 3 && name.startsWith(u'F')) {
        const int number = name.mid(1).toInt();
        if (number >= 1 && number <= 12)
            return 0xffbe + unsigned(number - 1);
    }
    if (name.size() == 1 && name.at(0).unicode() >= 0x20 && name.at(0).unicode() <= 0xff)
        return name.at(0).unicode();
    return 0;
}

Qt::MouseButton Button(const QString &name)
{
    if (name == QLatin1String("right"))
        return Qt::RightButton;
    if (name == QLatin1String("middle"))
        return Qt::MiddleButton;
    return Qt::LeftButton;
}

// An answer's text on one line; never null, since a null answer is a refusal (an empty list is
// an answer of no rows).
QString OneLine(QString text)
{
    if (text.isNull())
        return QStringLiteral("");
    text.replace(u'\n', QStringLiteral("\\n"));
    text.remove(u'\r');
    return text;
}

QString Geometry(const QRect &r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool Shown(const WidgetFinder::Target &target)
{
    return target.widget && WidgetFinder::Shown(target.widget) && !target.rect.isEmpty();
}

std::unique_ptr<IUserInput> MakeInput()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto input = std::make_unique<XTestInput>();
        if (input->Open(qgetenv("DISPLAY").constData()))
            return input;
        std::fputs("userdriver: no XTest on the display, Qt events instead\n", stderr);
    }
    return std::make_unique<QtEventInput>();
}

} // namespace

UserDriver::UserDriver(QObject *parent)
    : QObject(parent),
      m_input(MakeInput()),
      m_commands(std::make_unique<CommandChannel>(
          [this](const QString &line) { return Run(line); }))
{
    qApp->installEventFilter(this);
}

bool UserDriver::eventFilter(QObject *watched, QEvent *event)
{
    // A press goes to the window first, then to the widget under it: it is counted once. The
    // commands are read on this thread, so one read after the count went up finds the press
    // handled (or its modal loop running).
    if (event->type() == QEvent::MouseButtonPress && qobject_cast<QWindow *>(watched))
        ++m_pressesTaken;
    return QObject::eventFilter(watched, event);
}

UserDriver::~UserDriver() = default;

QRect UserDriver::GlobalRect(const WidgetFinder::Target &target)
{
    // Where the display has the window: Qt's own idea of it can be off for a while (a window
    // the window manager placed late) or for good (a message box shown centred, which Qt
    // keeps at the corner it was made at).
    const QWidget *window = target.widget->window();
    const QWindow *handle = window->windowHandle();
    const QRect at = handle ? m_input->WindowOnScreen(handle->winId(), window->geometry())
                            : window->geometry();
    return QRect(at.topLeft() + target.widget->mapTo(window, target.rect.topLeft()),
                 target.rect.size());
}

int UserDriver::PressDelayMs(Qt::MouseButton button)
{
    if (button != m_lastPressButton || !m_sinceLastPress.isValid())
        return 0;
    const QStyleHints *hints = QGuiApplication::styleHints();
    if ((m_input->Pointer() - m_lastPressAt).manhattanLength() > hints->mouseDoubleClickDistance())
        return 0;
    // A little beyond the interval: the display stamps the press when it gets it.
    constexpr int kMarginMs = 50;
    const qint64 left = hints->mouseDoubleClickInterval() + kMarginMs - m_sinceLastPress.elapsed();
    return left > 0 ? int(left) : 0;
}

void UserDriver::Press(Qt::MouseButton button)
{
    m_input->Press(button);
    // Asking the display where the pointer is waits until it has taken the press, so that the
    // time counted from here is no earlier than the display's own stamp on the press.
    m_lastPressAt = m_input->Pointer();
    m_lastPressButton = button;
    m_sinceLastPress.start();
}

bool UserDriver::Run(const QString &line)
{
    const qsizetype space = line.indexOf(u' ');
    const QString command = space < 0 ? line : line.left(space);
    const QString argument = space < 0 ? QString() : line.mid(space + 1);
    const std::optional<QByteArray> answer = Execute(command, argument);
    if (!answer)
        return false;
    if (answer->isNull())
        CommandChannel::Answer("@error " + line.toUtf8());
    else
        CommandChannel::Answer("@" + command.toUtf8() + ' ' + *answer);
    return true;
}

std::optional<QByteArray> UserDriver::Execute(const QString &command, const QString &argument)
{
    using WidgetFinder::Target;
    const QStringList words = argument.split(u' ', Qt::SkipEmptyParts);
    if (command == QLatin1String("windows"))
        return OneLine(WidgetFinder::Windows([this](const QWidget *top) {
                           const QWindow *window = top->windowHandle();
                           // As the program knows it from the window manager's last word,
                           // which can come after the frame took its new size.
                           const bool maximized =
                               window && (window->windowStates() & Qt::WindowMaximized);
                           return QStringLiteral("exposed %1, %2%3")
                               .arg(int(window && window->isExposed()))
                               .arg(m_input->WindowState(top->internalWinId()),
                                    maximized ? QStringLiteral(", maximized") : QString());
                       }).join(u'\t'))
            .toUtf8();
    if (command == QLatin1String("screen")) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return Geometry(screen ? screen->geometry() : QRect()).toUtf8();
    }
    if (command == QLatin1String("pointer")) {
        const QPoint at = m_input->Pointer();
        return QStringLiteral("%1,%2").arg(at.x()).arg(at.y()).toUtf8();
    }
    if (command == QLatin1String("presses"))
        return QByteArray::number(m_pressesTaken);
    if (command == QLatin1String("moveby")) {
        bool okX = false, okY = false;
        const int dx = words.size() == 2 ? words.at(0).toInt(&okX) : 0;
        const int dy = words.size() == 2 ? words.at(1).toInt(&okY) : 0;
        if (!okX || !okY)
            return QByteArray();
        m_input->MoveTo(m_input->Pointer() + QPoint(dx, dy));
        return QByteArray("done");
    }
    if (command == QLatin1String("focus")) {
        const QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return QByteArray("none");
        return OneLine(QStringLiteral("%1|%2|%3").arg(focus->objectName(),
                                                      WidgetFinder::ClassName(focus),
                                                      WidgetFinder::Text(focus)))
            .toUtf8();
    }
    if (command == QLatin1String("pause")) {
        bool ok = false;
        const int ms = argument.toInt(&ok);
        if (!ok || ms < 0 || ms > kLongestPauseMs)
            return QByteArray();
        QTimer::singleShot(ms, this, [this] {
            CommandChannel::Answer("@pause done");
            m_commands->Resume();
        });
        return std::nullopt;
    }
    if (command == QLatin1String("press") || command == QLatin1String("release")
        || command == QLatin1String("dclick")) {
        const Qt::MouseButton button = Button(argument);
        if (command == QLatin1String("press")) {
            const int delay = PressDelayMs(button);
            if (delay > 0) {
                QTimer::singleShot(delay, this, [this, button] {
                    Press(button);
                    CommandChannel::Answer("@press done");
                    m_commands->Resume();
                });
                return std::nullopt;
            }
            Press(button);
        } else if (command == QLatin1String("release")) {
            m_input->Release(button);
        } else {
            m_input->DoubleClick(button);
            m_lastPressAt = m_input->Pointer();
            m_lastPressButton = button;
            m_sinceLastPress.start();
        }
        return QByteArray("done");
    }
    if (command == QLatin1String("key")) {
        std::vector<unsigned> symbols;
        for (const QString &name : argument.split(u'+')) {
            const unsigned symbol = KeySymbol(name);
            if (!symbol)
                return QByteArray();
            symbols.push_back(symbol);
        }
        if (symbols.empty())
            return QByteArray();
        for (unsigned symbol : symbols) {
            if (!m_input->Key(symbol, true))
                return QByteArray("unknown-key");
        }
        for (auto it = symbols.rbegin(); it != symbols.rend(); ++it)
            m_input->Key(*it, false);
        return QByteArray("done");
    }
    if (command == QLatin1String("type")) {
        for (const QChar c : argument) {
            if (c.unicode() < 0x20 || c.unicode() > 0xff || !m_input->Key(c.unicode(), true))
                return QByteArray("unknown-key");
            m_input->Key(c.unicode(), false);
        }
        return QByteArray("done");
    }

    // The commands about one widget: the selector is the argument (up to the numbers or the
    // file that follow it, for move and look).
    QString selector = argument;
    QPointF fraction(0.5, 0.5);
    QString file;
    if (command == QLatin1String("move") && words.size() >= 3) {
        bool okX = false, okY = false;
        const double fx = words.at(words.size() - 2).toDouble(&okX);
        const double fy = words.last().toDouble(&okY);
        if (okX && okY) {
            fraction = QPointF(fx, fy);
            selector = words.mid(0, words.size() - 2).join(u' ');
        }
    } else if (command == QLatin1String("look")) {
        const qsizetype space = argument.lastIndexOf(u' ');
        if (space < 0)
            return QByteArray();
        selector = argument.left(space);
        file = argument.mid(space + 1);
    }
    if (selector.isEmpty())
        return QByteArray();
    const std::optional<Target> target = WidgetFinder::Find(selector);

    if (command == QLatin1String("state")) {
        if (!target || !target->widget)
            return QByteArray("none");
        const QWindow *window = target->widget->window()->windowHandle();
        return OneLine(QStringLiteral("shown=%1 enabled=%2 checked=%3 at=%4 full=%5 exposed=%6 "
                                      "text=%7")
                           .arg(int(Shown(*target)))
                           .arg(int(target->enabled && target->widget->isEnabled()))
                           .arg(int(target->checked))
                           .arg(Geometry(GlobalRect(*target)))
                           .arg(int(target->widget->window()->isFullScreen()))
                           .arg(int(window && window->isExposed()))
                           .arg(target->text))
            .toUtf8();
    }
    if (command == QLatin1String("focused")) {
        if (!target || !target->widget)
            return QByteArray("none");
        // Qt's focus widget alone is not enough: after a modal box closes, the widget may have
        // it while the display still sends the keys to another window, which then lose them.
        // The window must have the display's focus as well.
        const QWidget *focus = QApplication::focusWidget();
        const QWindow *window = target->widget->window()->windowHandle();
        const bool has = focus
                         && (focus == target->widget || focus == target->widget->focusProxy())
                         && window && QGuiApplication::focusWindow() == window;
        return has ? QByteArray("1") : QByteArray("0");
    }
    if (command == QLatin1String("tree") || command == QLatin1String("items")) {
        if (!target || !target->widget)
            return QByteArray("none");
        const QStringList lines = command == QLatin1String("tree")
                                      ? WidgetFinder::Tree(target->widget)
                                      : WidgetFinder::Items(target->widget);
        return OneLine(lines.join(u'\t')).toUtf8();
    }
    if (command == QLatin1String("move")) {
        if (!target || !target->widget)
            return QByteArray("none");
        if (!Shown(*target))
            return QByteArray("hidden");
        // The program has moved or resized the window and the window manager has not yet
        // done it on the display: a click now would land where the window is not.
        const QRect rect = GlobalRect(*target);
        m_input->MoveTo(QPoint(rect.x() + int(rect.width() * fraction.x()),
                               rect.y() + int(rect.height() * fraction.y())));
        return QByteArray("done");
    }
    if (command == QLatin1String("look")) {
        if (!target || !target->widget)
            return QByteArray("none");
        QRect rect = GlobalRect(*target);
        if (QScreen *screen = QGuiApplication::primaryScreen())
            rect &= screen->geometry();
        const QImage image = rect.isEmpty() ? QImage() : m_input->Look(rect);
        if (image.isNull() || !image.save(file, "PNG"))
            return QByteArray("none");
        return QStringLiteral("%1x%2").arg(image.width()).arg(image.height()).toUtf8();
    }
    return QByteArray();
}
