#pragma once

#include "IUserInput.h"

#include <QPointer>
#include <QWindow>

#include <Qt>

// Input for a display without an X server (the offscreen platform): Qt's input events posted
// to the window under the pointer, or the focused one for keys, as the window system would
// deliver them. Posting (never sending) keeps a click that opens a modal dialog from blocking
// the driver.
class QtEventInput : public IUserInput
{
public:
    void MoveTo(const QPoint &global) override;
    void Press(Qt::MouseButton button) override;
    void Release(Qt::MouseButton button) override;
    void DoubleClick(Qt::MouseButton button) override;
    bool Key(unsigned keySymbol, bool press) override;
    QImage Look(const QRect &global) override;
    QPoint Pointer() override { return m_pointer; }
    QRect WindowOnScreen(WId, const QRect &believed) override { return believed; }
    QString WindowState(WId) override { return QStringLiteral("no display"); }
    void Flush() override {}

private:
    void PostMouse(int type, Qt::MouseButton button);

    QPoint m_pointer;
    QPointer<QWindow> m_keyWindow; // the window clicked last, which has the keyboard
    Qt::MouseButtons m_buttons;
    Qt::KeyboardModifiers m_modifiers;
};
