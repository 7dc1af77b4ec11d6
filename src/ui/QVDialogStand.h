#pragma once

#include "platform/WndCore.h"

#include <QDialog>

// The colour-key base: a frameless top-level window whose own surface is painted in the key
// colour, and every pixel of that colour is cut out of the window, so only its child
// controls show. Enter and Escape go to the focused control and never close it.
class CQVDialogStand : public CWndT<QDialog>
{
public:
    static constexpr COLORREF kColorKey = 0xF7F7F7;
    static constexpr DWORD kLayeredFlags = 3; // colour key and alpha

    explicit CQVDialogStand(UINT nIDTemplate, QWidget *parent = nullptr);

    UINT GetTemplateId() const { return m_nIDTemplate; }

    // Creates the dialog: runs OnInitDialog once.
    BOOL Create();

    // Cuts the key-coloured pixels out of the window as it looks now; the dialog does it after
    // every layout and when it is shown, owners after they change what a child shows.
    void ApplyColorKey();

    COLORREF GetColorKey() const { return m_clrKey; }
    BYTE GetAlpha() const { return m_nAlpha; }

protected:
    // Places the child controls; called after every resize.
    virtual void LayoutChildControls() = 0;
    virtual BOOL OnInitDialog();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ScheduleColorKey();

    UINT m_nIDTemplate;
    DWORD m_nLayeredFlags = kLayeredFlags;
    BYTE m_nAlpha = 255;
    COLORREF m_clrKey = kColorKey;
    bool m_bCreated = false;
    bool m_bKeyPending = false;
};
