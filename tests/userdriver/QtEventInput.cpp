/*
 * Turns pointer, button and key calls into Qt events on a window's queue, and builds the screen
 * picture from the program's own widgets. The pointer position, held buttons and modifiers are
 * kept between calls and go into each event, so a press lands wherever the last move left the
 * pointer. Posted events are handled only once the event loop runs, so a call returns before its
 * effect can be seen.
 */
#include "QtEventInput.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Only keys without a printable character need a row; Key works out the symbols from 0x20 to 0xff
// itself.
struct KeyName
{
    unsigned symbol;
    Qt::Key key;
};

// The X key symbols the driver names, as Qt keys.
constexpr KeyName kKeys[] = {
    {0xff1b, Qt::Key_Escape}, {0xff0d, Qt::Key_Return}, {0xff09, Qt::Key_Tab},
    {0xff08, Qt::Key_Backspace}, {0xffff, Qt::Key_Delete}, {0xff51, Qt::Key_Left},
    {0xff52, Qt::Key_Up}, {0xff53, Qt::Key_Right}, {0xff54, Qt::Key_Down},
    {0xff50, Qt::Key_Home}, {0xff57, Qt::Key_End}, {0xff55, Qt::Key_PageUp},
    {0xff56, Qt::Key_PageDown}, {0xffe1, Qt::Key_Shift}, {0xffe3, Qt::Key_Control},
    {0xffe9, Qt::Key_Alt}, {0xffbe, Qt::Key_F1}, {0xffc8, Qt::Key_F11},
};

// An open pop-up gets the event even when the point lies outside it, so that it can close on an
// outside click. The result is null where no window of the program is.
QWidget *WidgetAt(const QPoint &global)
{
    // Pop-ups first: they are above everything else.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::topLevelAt(global);
}

} // namespace

void QtEventInput::MoveTo(const QPoint &global)
{
    // Stored first, because PostMouse takes its target and coordinates from it. The real cursor is
    // moved as well, for code that asks QCursor.
    m_pointer = global;
    QCursor::setPos(global);
    PostMouse(QEvent::MouseMove, Qt::NoButton);
}

void QtEventInput::Press(Qt::MouseButton button)
{
    // Qt counts the pressed button among the held ones in a press, and leaves it out in the
    // release. With left held, a right press carries both and the right release carries left
    // alone.
    m_buttons |= button;
    PostMouse(QEvent::MouseButtonPress, button);
}

void QtEventInput::Release(Qt::MouseButton button)
{
    m_buttons &= ~Qt::MouseButtons(button);
    PostMouse(QEvent::MouseButtonRelease, button);
}

void QtEventInput::DoubleClick(Qt::MouseButton button)
{
    // Qt's order for a double click is press, release, double-click, release: the double-click
    // event stands in for the second press, so Press is not called twice.
    Press(button);
    Release(button);
    m_buttons |= button;
    PostMouse(QEvent::MouseButtonDblClick, button);
    Release(button);
}

void QtEventInput::PostMouse(int type, Qt::MouseButton button)
{
    QWidget *top = WidgetAt(m_pointer);
    // A widget without a native window has no handle; the event is then dropped, though the held
    // buttons have already changed.
    QWindow *window = top ? top->window()->windowHandle() : nullptr;
    if (!window)
        return;
    // A click gives its window the keyboard, as a click-to-focus window manager does, unless
    // the window takes no focus.
    if (type == QEvent::MouseButtonPress && !(window->flags() & Qt::WindowDoesNotAcceptFocus)) {
        window->requestActivate();
        m_keyWindow = window;
    }
    // For a window at (100, 50), the pointer at (120, 80) becomes (20, 30).
    const QPointF local = window->mapFromGlobal(QPointF(m_pointer));
    // The queue takes ownership of the event and deletes it after delivery, so it must be on the
    // heap.
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::Type(type), local,
                                                        QPointF(m_pointer), button, m_buttons,
                                                        m_modifiers));
}

bool QtEventInput::Key(unsigned keySymbol, bool press)
{
    Qt::Key key = Qt::Key_unknown;
    QString text;
    for (const KeyName &name : kKeys) {
        if (name.symbol == keySymbol)
            key = name.key;
    }
    // Qt names letter keys by their capital: 0x61 gives the text "a" with the key 0x41, Key_A,
    // whether Shift is held or not.
    if (key == Qt::Key_unknown && keySymbol >= 0x20 && keySymbol <= 0xff) {
        const QChar character{char16_t(keySymbol)};
        text = character;
        key = Qt::Key(character.toUpper().unicode());
    }
    if (key == Qt::Key_unknown)
        return false;
    const Qt::KeyboardModifier modifier = key == Qt::Key_Shift     ? Qt::ShiftModifier
                                          : key == Qt::Key_Control ? Qt::ControlModifier
                                          : key == Qt::Key_Alt     ? Qt::AltModifier
                                                                   : Qt::NoModifier;
    // Updated before the event is made, so a Shift press already carries Shift and its release no
    // longer does.
    if (modifier != Qt::NoModifier) {
        if (press)
            m_modifiers |= modifier;
        else
            m_modifiers &= ~Qt::KeyboardModifiers(modifier);
    }
    if (key == Qt::Key_Return)
        text = QStringLiteral("\r");
    // The focused window, as a window manager would give it: never one that takes no focus
    // (the offscreen platform activates every window it shows), else the window clicked last.
    QWidget *focus = QApplication::focusWidget();
    QWidget *target = focus ? focus : QApplication::activeWindow();
    if (target && target->window()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        target = nullptr;
    QWindow *window = target ? target->window()->windowHandle() : m_keyWindow.data();
    // True means only that the symbol has a key; with no window to take it, the key goes nowhere,
    // but a modifier stays recorded.
    if (!window)
        return true;
    // With Ctrl held the event carries the key but no character, so a shortcut is not typed as
    // text.
    if (m_modifiers & Qt::ControlModifier)
        text.clear();
    QCoreApplication::postEvent(window, new QKeyEvent(press ? QEvent::KeyPress
                                                            : QEvent::KeyRelease,
                                                      key, m_modifiers, text));
    return true;
}

QImage QtEventInput::Look(const QRect &global)
{
    // No screen to read: the windows draw themselves into the picture, bottom to top, the
    // ordinary windows below the pop-ups and tool windows that stay above them.
    QImage image(global.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QWidgetList windows = QApplication::topLevelWidgets();
    const auto above = [](const QWidget *w) {
        const Qt::WindowType type = w->windowType();
        return type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip
               || w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    };
    // The stable form keeps the order of the windows within each of the two groups.
    std::stable_partition(windows.begin(), windows.end(),
                          [&](const QWidget *w) { return !above(w); });
    for (QWidget *top : windows) {
        if (!top->isVisible())
            continue;
        const QRect shown = top->frameGeometry().intersected(global);
        if (shown.isEmpty())
            continue;
        // For a window at (100, 50) and an area starting at (120, 60) the offset is (-20, -10);
        // the painter cuts off what falls outside the image.
        painter.drawPixmap(top->geometry().topLeft() - global.topLeft(), top->grab());
    }
    return image;
}
