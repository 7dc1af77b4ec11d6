#pragma once

#include "ui/QVDialogStand.h"

#include <QString>

class CQVEditEx;

// The bulletin strip over the control bar's title row: the chair's notice runs through it from
// right to left, 4 pixels × display scale every 200 ms, and comes back at the right edge once
// it has left at the left. Hidden while no notice runs.
class CDlgBullBoardStand : public CQVDialogStand
{
public:
    static constexpr UINT kTemplateId = 181;
    static constexpr UINT_PTR kTimerScroll = 101;
    static constexpr int kScrollMs = 200;
    enum ControlId { IdNotice = 1290 };

    explicit CDlgBullBoardStand(QWidget *parent);

    // Measures the text, puts it at the left edge and (when shown) restarts the scrolling.
    void SetNotice(const QString &text);
    QString Notice() const { return m_strText; }
    bool IsRunning() const { return m_bRunning; }
    int TextWidth() const { return m_nTextWidth; }
    CQVEditEx *NoticeEdit() const { return m_pEdit; }
    // The step of one tick in pixels, fixed at the first tick of the process (0 before).
    static int Step();
    // One step of the scrolling (timer 101).
    void OnScrollTick();

protected:
    void LayoutChildControls() override;
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bRunning = false;
    int m_nTextWidth = 0;
    QString m_strText;
    CQVEditEx *m_pEdit;
};
