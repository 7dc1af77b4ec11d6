#pragma once

#include "platform/WndCore.h"

#include <QDialog>
#include <QPoint>

class QEventLoop;
class QKeyEvent;
class QPainter;

// The base of the program's plain pop-up dialogs: a frameless window with a coloured title
// band, a white body and a thin border. The whole window can be dragged, and the keys that
// would close a dialog by accident (Esc, Enter, Space) can be swallowed for the dialog and
// every control in it. Run with DoModal(); EndDialog(code) makes DoModal return code.
class CDlgCommon : public CWndT<QDialog>
{
public:
    explicit CDlgCommon(UINT nIDTemplate, QWidget *parent = nullptr);
    ~CDlgCommon() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }

    // Runs the dialog modally; returns the code given to EndDialog (IDCANCEL when the window
    // is closed otherwise).
    int DoModal();
    void EndDialog(int result);

    // Hides the window to the tray without ending its modal run: DoModal goes on returning
    // only when the dialog ends, and ShowFromTray brings the window back, modal again.
    void HideToTray();
    void ShowFromTray();
    bool IsHiddenToTray() const { return m_bHiddenToTray; }
    // Ends the dialog with the code (QDialog's, which EndDialog calls).
    void done(int result) override;

    // Runs OnInitDialog once; DoModal and the first show do it by themselves.
    void InitDialog();

    // True when a press of this Qt key is one the key-swallow flag consumes.
    static bool IsSwallowedKey(int qtKey);
    // A space typed into an editable text box of a window nested in `outer` (a panel with its
    // own keys, such as the chat) is that window's: `outer` leaves it to the box.
    static bool IsInnerTextBoxSpace(QObject *watched, const QKeyEvent &key, const QWidget *outer);

    // Set directly by derived dialogs, as the fields they are.
    bool m_bDrag = true;     // a press anywhere on the window's background moves it
    int m_nKeySwallow = 0;   // 1: Esc, Enter and Space never reach the dialog or its controls

protected:
    // Runs once before the dialog is first shown.
    virtual void OnInitDialog() {}
    // Paints the title band, the body and the border.
    virtual void PaintBackground(QPainter &painter);
    static void PaintCommonBackground(QPainter &painter, const QRect &client);

    void accept() override { EndDialog(IDOK); }
    void reject() override { EndDialog(IDCANCEL); }

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool IsOwnWidget(QObject *object) const;

    UINT m_nIDTemplate;
    bool m_bInitDone = false;
    bool m_bDragging = false;
    QPoint m_dragOffset;
    bool m_bEnded = false;
    int m_nEndResult = 0;
    bool m_bHiddenToTray = false;
    QEventLoop *m_pTrayWait = nullptr;   // DoModal waits here while hidden to the tray
};
