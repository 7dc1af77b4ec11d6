#pragma once

#include "platform/WndCore.h"

#include <QRect>
#include <QWidget>

class ILayoutHost;
class QAbstractButton;

// The speaking indicator over a video window: whether the participant speaks (check button
// 1056, "SpeakButton") and whether his video channel is received (check button 1240,
// "VideoButton"). A privileged user grants or takes back the floor and switches the channel
// with one click; the buttons are checked by the participant's record, never by the click.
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
    bool GetSpeakState() const;
    bool GetHighlight() const;
    // Reads the participant's record and shows his speaking and channel state.
    void RefreshState();

    // The two buttons.
    void OnSpeakButton();
    void OnVideoButton();

protected:
    void OnTimer(UINT_PTR id) override;

private:
    ILayoutHost *m_pHost;
    uint16_t m_wMediaId = 0;
    QRect m_ownerRect;
    QAbstractButton *m_pSpeakButton = nullptr;
    QAbstractButton *m_pVideoButton = nullptr;
};
