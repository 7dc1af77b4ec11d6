#pragma once

#include "ui/DlgCommon.h"

#include <functional>

class CComboBoxXP;
class CQvPngButton;
class CTransparentStatic;

// The rotation settings (mode 1: the rotation's interval and window count) and the page-turn
// settings of the video page tabs (any other mode). OK stores the choice and tells the room
// window with its command; the filter button opens the rotation filter. Closing only hides it.
class CDlgCycleSet : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 208;
    enum ControlId {
        IdTitle = 1016,
        IdIntervalLabel = 1216,
        IdInterval = 1342,
        IdCountLabel = 1344,
        IdCount = 1343,
        IdFilter = 1251,
        IdClose = 1029,
    };
    static constexpr UINT kCommandRotation = 32784;
    static constexpr UINT kCommandFilter = 32786;
    static constexpr UINT kCommandPageTurn = 32787;

    // Where the commands go (the room window); the interval the rotation is to take after a
    // save in rotation mode (ms).
    explicit CDlgCycleSet(HWND room);
    void SetRotationIntervalSink(std::function<void(int)> sink) { m_intervalSink = std::move(sink); }

    // Fills the controls for the mode, sizes, centres and shows the dialog.
    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    void OnOK();
    void OnFilter();

    CComboBoxXP *IntervalBox() const { return m_pInterval; }
    CComboBoxXP *CountBox() const { return m_pCount; }
    CQvPngButton *FilterButton() const { return m_pFilter; }
    CQvPngButton *OkButton() const { return m_pOk; }

private:
    void PostToRoom(UINT command);

    HWND m_hRoom;
    int m_nMode = 1;
    CTransparentStatic *m_pTitle;
    CTransparentStatic *m_pIntervalLabel;
    CComboBoxXP *m_pInterval;
    CTransparentStatic *m_pCountLabel;
    CComboBoxXP *m_pCount;
    CQvPngButton *m_pFilter;
    CQvPngButton *m_pOk;
    CQvPngButton *m_pClose;
    std::function<void(int)> m_intervalSink;
};
