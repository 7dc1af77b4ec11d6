#pragma once

#include "ui/DlgCommon.h"

#include <cstdint>
#include <functional>

class CTransparentStatic;

// The conference-room window. This least form names the conference it is in and has a
// button to leave it; the room itself comes with the room window proper, which replaces it.
class CQVClientDlg : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 102;

    CQVClientDlg(uint32_t confId, const QString &confName, QWidget *parent = nullptr);

    uint32_t GetConfId() const { return m_confId; }
    // Called once when the user leaves (the button, the close box or a repeated log-in).
    void SetOnLeave(std::function<void()> onLeave) { m_onLeave = std::move(onLeave); }
    void Leave();

protected:
    void OnInitDialog() override;

private:
    LRESULT OnRepeatLogin(WPARAM wParam, LPARAM lParam);
    LRESULT OnImState(WPARAM wParam, LPARAM lParam);

    uint32_t m_confId;
    QString m_strConfName;
    std::function<void()> m_onLeave;
    bool m_bLeft = false;
};
