#pragma once

#include "chat/SoundEffects.h"
#include "ui/QVDialogEx.h"

#include <QPointer>

#include <array>

class CButtonCheck;

// The sound-effect panel: four check buttons (the conference-start chime, intermission music,
// applause, cheers) over the room's sound effects. Pressing an effect plays it for the whole
// room; pressing the playing one stops it everywhere. The buttons follow the effects, also
// when another participant starts or stops one or an effect ends by itself.
class CDlgPopClap : public CQVDialogEx
{
public:
    static constexpr UINT kTemplateId = 195;
    enum ControlId { IdChime = 1251, IdMusic = 1252, IdApplause = 1253, IdCheer = 1254 };
    static constexpr int kWidth = 150;
    static constexpr int kHeight = 160;

    explicit CDlgPopClap(QWidget *parent = nullptr);
    ~CDlgPopClap() override;

    // The effects the panel drives (null: none, the buttons do nothing).
    void SetEffects(CSoundEffects *effects);
    CSoundEffects *GetEffects() const { return m_pEffects; }
    void UpdateTexts();
    // A press of one of the buttons, as a click does.
    void OnButton(int id);
    CButtonCheck *Button(int id) const;
    // The effect of a button, and the button of an effect (0 for none).
    static CSoundEffects::Effect EffectOf(int id);
    static int ButtonOf(CSoundEffects::Effect effect);

protected:
    BOOL OnInitDialog() override;
    void DrawChildControls(BOOL redrawAll) override;
    void LayoutChildControls() override;

private:
    void ShowEffect(CSoundEffects::Effect current);

    QPointer<CSoundEffects> m_pEffects;
    std::array<CButtonCheck *, 4> m_buttons{};
    QColor m_clrNormal{0x76, 0x76, 0x76};
    QColor m_clrChecked{0x33, 0x85, 0xED};
};
