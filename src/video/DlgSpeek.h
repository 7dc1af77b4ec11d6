#pragma once

#include "platform/WndCore.h"

#include <QRect>
#include <QWidget>

class ILayoutHost;

// The speaking indicator over a video window: whether the participant speaks (button 1056) and
// whether his video channel is received (button 1240). A privileged user grants or takes back
// the floor and switches the channel with one click.
class CDlgSpeek : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 141;
    static constexpr int kSpeakButton = 1056;
    static constexpr int kVideoButton = 1240;
    static constexpr UINT_PTR kHoverTimer = 1;

    CDlgSpeek(ILayoutHost *host, QWidget *parent);

    void SetUserId(uint16_t mediaId) { m_wMediaId = mediaId; }
    uint16_t GetUserId() const { return m_wMediaId; }
    // The owner's rectangle in which the pointer keeps the indicator visible.
    void SetRect(int left, int top, int right, int bottom);
    void StartHoverTimer();
    void StopHoverTimer();
    void SetSpeakState(bool on);
    void SetHighlight(bool on);
    bool GetSpeakState() const { return m_bSpeak; }
    bool GetHighlight() const { return m_bVideo; }
    // Reads the participant's record and shows his speaking and channel state.
    void RefreshState();

    // The two buttons.
    void OnSpeakButton();
    void OnVideoButton();
    int ButtonAt(const QPoint &point) const;

protected:
    void OnTimer(UINT_PTR id) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    ILayoutHost *m_pHost;
    uint16_t m_wMediaId = 0;
    QRect m_ownerRect;
    bool m_bSpeak = false;
    bool m_bVideo = false;
};
