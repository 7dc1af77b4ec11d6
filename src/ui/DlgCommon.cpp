/*
 * Runs frameless dialogs modally, with a modal run that survives hiding to the tray, and adds
 * background painting, dragging and key swallowing. The ways of ending meet in done(), which
 * records the result and wakes whichever loop DoModal is waiting in. OnInitDialog runs once,
 * before the first modal run or on the first show. Keys arrive through the application-wide
 * filter, where each dialog registers itself for its lifetime.
 */
#include "ui/DlgCommon.h"

#include "ui/DialogKeyFilter.h"
#include "ui/ToolkitTheme.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

CDlgCommon::CDlgCommon(UINT nIDTemplate, QWidget *parent)
    : CWndT<QDialog>(parent, Qt::Dialog | Qt::FramelessWindowHint), m_nIDTemplate(nIDTemplate)
{
    // Key presses go to the focused control first; the filter sees them before any control
    // of this dialog does.
    CDialogKeyFilter::Add(this);
}

CDlgCommon::~CDlgCommon()
{
    CDialogKeyFilter::Remove(this);
    if (m_pTrayWait)
        m_pTrayWait->quit();
}

int CDlgCommon::DoModal()
{
    InitDialog();
    // Cleared for each run, so the same dialog object can be run again.
    m_bEnded = false;
    int result = exec();
    // Hiding leaves QDialog's loop; a window hidden to the tray has not ended: its run waits
    // until the dialog ends or the window comes back, and then goes on modally.
    while (!m_bEnded && m_bHiddenToTray) {
        QEventLoop wait;
        m_pTrayWait = &wait;
        wait.exec();
        m_pTrayWait = nullptr;
        // Woken without an end means ShowFromTray was called: exec shows the window again and
        // makes it modal.
        if (!m_bEnded)
            result = exec();
    }
    // When the dialog ended in the tray, exec had returned long before, so the code kept by done()
    // is the one to give.
    return m_bEnded ? m_nEndResult : result;
}

void CDlgCommon::EndDialog(int result)
{
    m_bDragging = false;
    done(result);
}

void CDlgCommon::done(int result)
{
    // The end and its code are recorded before any loop is released, because DoModal decides by
    // them whether to go on.
    m_bEnded = true;
    m_nEndResult = result;
    m_bHiddenToTray = false;
    // A dialog in the tray has already left exec, so its wait loop has to be released here.
    if (m_pTrayWait)
        m_pTrayWait->quit();
    QDialog::done(result);
}

void CDlgCommon::HideToTray()
{
    // Tells DoModal that the hide to come is not an end.
    m_bHiddenToTray = true;
    hide();
}

void CDlgCommon::ShowFromTray()
{
    // Read before the flag is cleared; a dialog shown without DoModal has no wait loop and is
    // shown directly below.
    const bool waiting = m_bHiddenToTray && m_pTrayWait;
    m_bHiddenToTray = false;
    if (waiting) {
        // DoModal shows the window again with its modal run.
        m_pTrayWait->quit();
        return;
    }
    if (isMinimized())
        showNormal();
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

void CDlgCommon::InitDialog()
{
    if (m_bInitDone)
        return;
    // Set before the call, so that showing the window from OnInitDialog does not start it a second
    // time.
    m_bInitDone = true;
    OnInitDialog();
}

bool CDlgCommon::IsSwallowedKey(int qtKey)
{
    return qtKey == Qt::Key_Escape || qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter
        || qtKey == Qt::Key_Space;
}

bool CDlgCommon::IsInnerTextBoxSpace(QObject *watched, const QKeyEvent &key, const QWidget *outer)
{
    if (key.key() != Qt::Key_Space)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    bool editable = false;
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        editable = !line->isReadOnly();
    else if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        editable = !text->isReadOnly();
    else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        editable = !plain->isReadOnly();
    if (!editable)
        return false;
    // A box placed directly in outer, with no program window between them, gives false, and its
    // space can be swallowed like any other.
    for (QWidget *w = widget->parentWidget(); w && w != outer; w = w->parentWidget()) {
        if (dynamic_cast<CWndCore *>(w))
            return true;
    }
    return false;
}

void CDlgCommon::PaintCommonBackground(QPainter &painter, const QRect &client)
{
    const int title = ToolkitTheme::TitleHeight();
    painter.fillRect(QRect(client.left(), client.top(), client.width(), title),
                     ColorFromRef(ToolkitTheme::AccentColor()));
    painter.fillRect(QRect(client.left(), client.top() + title, client.width(),
                           client.height() - title),
                     Qt::white);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ColorFromRef(ToolkitTheme::DialogBorderColor()), 0));
    painter.setBrush(Qt::NoBrush);
    // Drawn last, so the border lies over the edges of the band and the body.
    painter.drawRect(client.adjusted(0, 0, -1, -1));
    painter.restore();
}

void CDlgCommon::PaintBackground(QPainter &painter)
{
    PaintCommonBackground(painter, rect());
}

void CDlgCommon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBackground(painter);
}

void CDlgCommon::showEvent(QShowEvent *event)
{
    InitDialog();
    QDialog::showEvent(event);
}

void CDlgCommon::mousePressEvent(QMouseEvent *event)
{
    if (m_bDrag && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The window manager moves the window where it can, so that its snapping and edge
        // resistance apply; otherwise the window follows the pointer itself.
        if (isWindow() && windowHandle() && windowHandle()->startSystemMove()) {
            event->accept();
            return;
        }
        m_bDragging = true;
        // A pointer at (520, 310) on a window at (500, 300) gives (20, 10); when the pointer
        // reaches (600, 400) the window moves to (580, 390).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CDlgCommon::mouseMoveEvent(QMouseEvent *event)
{
    // The button state is tested too, so a release that never arrived does not leave the window
    // following the pointer.
    if (m_bDragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CDlgCommon::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_bDragging && event->button() == Qt::LeftButton) {
        m_bDragging = false;
        event->accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

bool CDlgCommon::IsOwnWidget(QObject *object) const
{
    if (object == this)
        return true;
    auto *widget = qobject_cast<QWidget *>(object);
    // isAncestorOf stops at window borders, so the controls of another dialog opened from this one
    // are not counted as its own.
    return widget && isAncestorOf(widget);
}

bool CDlgCommon::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease
        && type != QEvent::ShortcutOverride)
        return false;
    // Keys are left alone unless swallowing is on and they are meant for this dialog.
    if (m_nKeySwallow != 1 || !IsOwnWidget(watched))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!IsSwallowedKey(key->key()) || IsInnerTextBoxSpace(watched, *key, this))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claim the key so that no shortcut acts on it; the press that follows is eaten.
        event->accept();
        return true;
    }
    return true;
}
