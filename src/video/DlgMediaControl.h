#pragma once

#include "ui/QVDialogEx.h"

#include <QString>

#include <memory>

class CButtonCheck;
class CDlgPopMediaSel;
class CQVBitSlider;
class IMediaControlOwner;

// The floating playback bar over the bottom of a playing broadcast: mute, play/pause, the
// quality button with its selector, the open button, a volume slider (0..100), a seek slider
// (0..10000) and the position and duration texts. Every action becomes a call on the owner
// (the media-play window), which pushes duration, position and play state back. A layered
// window drawn at constant alpha 254.
class CDlgMediaControl : public CQVDialogEx
{
public:
    static constexpr UINT kTemplateId = 168;
    enum : int {
        IdMute = 1251,
        IdPlay = 1252,
        IdQuality = 1253,
        IdOpen = 1254,
        IdVolume = 1255,
        IdSeek = 1256,
    };
    enum : UINT { CmdQualityHigh = 32840, CmdQualityMedium = 32841, CmdQualityLow = 32842 };
    static constexpr int kSeekRange = 10000;
    static constexpr int kVolumeRange = 100;
    static constexpr UINT_PTR kDragTimer = 1000;

    explicit CDlgMediaControl(QWidget *parent = nullptr);
    ~CDlgMediaControl() override;

    // "hh:mm:ss" of the whole seconds.
    static QString TimeText(double seconds);
    // The seek slider's value for a position; 0 while the duration is below one second.
    static int SeekValue(double position, double duration);

    void SetOwner(IMediaControlOwner *owner) { m_pOwner = owner; }
    void SetDuration(double seconds);
    void SetPosition(double seconds);
    void SetPlayState(bool playing);
    bool IsPlaying() const { return m_bPlaying; }
    void ShowOpenButton(bool show);
    bool IsOpenButtonShown() const;
    bool IsDragging() const { return m_bDragging; }
    // The volume slider's value, 0..100.
    int GetVolume() const;
    int QualityMode() const { return m_nQuality; }
    const QString &PositionText() const { return m_strPosition; }
    const QString &DurationText() const { return m_strDuration; }
    bool IsMuted() const;
    int SeekPos() const;
    void UpdateTexts();

    // The user's actions, as the controls run them.
    void OnMute();
    void OnPlayPause();
    void OnQualityButton();
    void OnOpen();
    void OnVolumeReleased(int value);
    void OnSeekReleased(int value);
    // The selector's choice (0 low, 1 medium, 2 high): the owner hears only of a change.
    void OnQuality(int mode);
    CDlgPopMediaSel *Selector() const { return m_pSelector.get(); }

protected:
    BOOL OnInitDialog() override;
    void DrawChildControls(BOOL redrawAll) override;
    void LayoutChildControls() override;
    void OnTimer(UINT_PTR id) override;
    void hideEvent(QHideEvent *event) override;

private:
    LRESULT OnSliderPos(WPARAM wParam, LPARAM lParam);
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    void RedrawAll();
    QRect PositionTextRect() const;
    QRect DurationTextRect() const;

    CButtonCheck *m_pMute = nullptr;
    CButtonCheck *m_pPlay = nullptr;
    CButtonCheck *m_pQuality = nullptr;
    CButtonCheck *m_pOpen = nullptr;
    CQVBitSlider *m_pVolume = nullptr;
    CQVBitSlider *m_pSeek = nullptr;
    std::unique_ptr<CDlgPopMediaSel> m_pSelector;
    QString m_strPosition = QStringLiteral("00:00:00");
    QString m_strDuration = QStringLiteral("00:00:00");
    IMediaControlOwner *m_pOwner = nullptr;
    int m_nQuality = 1;
    bool m_bPlaying = true;
    double m_dDuration = 0;
    bool m_bDragging = false;
};
