/*
 * Keeps four check buttons in step with a CSoundEffects object. A press goes through OnButton to
 * that object as a play or stop request and leaves the checks alone; they change when the object
 * calls the sink set in SetEffects, which runs ShowEffect. kIds, kTexts and m_buttons share one
 * index, so their order must stay the same. DrawChildControls paints the captions onto the panel's
 * layer and uses the dirty flags to skip unchanged buttons.
 */
#include "room/DlgPopClap.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/ButtonCheck.h"
#include "ui/ToolkitTheme.h"

#include <QPainter>

namespace {

constexpr int kIds[4] = {CDlgPopClap::IdChime, CDlgPopClap::IdMusic, CDlgPopClap::IdApplause,
                         CDlgPopClap::IdCheer};
constexpr unsigned kTexts[4] = {8118, 8121, 8124, 8127};

} // namespace

CDlgPopClap::CDlgPopClap(QWidget *parent) : CQVDialogEx(kTemplateId, parent)
{
    SetStyleFlag(1);
    for (int i = 0; i < 4; ++i) {
        auto *button = new CButtonCheck(this, kIds[i]);
        button->SetSubFlag(1);
        button->setFocusPolicy(Qt::NoFocus);
        const int id = kIds[i];
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id] { OnButton(id); });
        m_buttons[size_t(i)] = button;
    }
    UpdateTexts();
}

CDlgPopClap::~CDlgPopClap()
{
    // The sink holds this panel's plain pointer, so it must be taken out before the panel is gone.
    // If the effects object died first, the QPointer is null and the call is skipped.
    if (m_pEffects)
        m_pEffects->SetChangeSink({});
}

BOOL CDlgPopClap::OnInitDialog()
{
    CQVDialogEx::OnInitDialog();
    resize(Scaled(kWidth), Scaled(kHeight));
    // Has to follow the resize, because the buttons' right edge is taken from width().
    LayoutChildControls();
    UpdateLayered(TRUE, 100);
    return TRUE;
}

void CDlgPopClap::SetEffects(CSoundEffects *effects)
{
    // The old object must stop calling this panel before the only pointer to it here is replaced.
    if (m_pEffects && m_pEffects != effects)
        m_pEffects->SetChangeSink({});
    m_pEffects = effects;
    if (effects)
        effects->SetChangeSink([this](CSoundEffects::Effect current) { ShowEffect(current); });
    // Sets the checks at once, without waiting for the next change. With no object, all four are
    // cleared.
    ShowEffect(effects ? effects->Current() : CSoundEffects::None);
}

CSoundEffects::Effect CDlgPopClap::EffectOf(int id)
{
    switch (id) {
    case IdChime:
        return CSoundEffects::BroadcastChime;
    case IdMusic:
        return CSoundEffects::IntermissionMusic;
    case IdApplause:
        return CSoundEffects::Applause;
    case IdCheer:
        return CSoundEffects::Cheer;
    default:
        return CSoundEffects::None;
    }
}

// Searches through EffectOf, so the pairing of ids and effects is written down only once.
int CDlgPopClap::ButtonOf(CSoundEffects::Effect effect)
{
    for (int id : kIds) {
        if (EffectOf(id) == effect)
            return id;
    }
    return 0;
}

CButtonCheck *CDlgPopClap::Button(int id) const
{
    for (size_t i = 0; i < 4; ++i) {
        if (kIds[i] == id)
            return m_buttons[i];
    }
    return nullptr;
}

void CDlgPopClap::OnButton(int id)
{
    CButtonCheck *button = Button(id);
    if (!button || !m_pEffects)
        return;
    // The check tells whether this effect is the one playing, so it decides between stopping and
    // starting.
    if (button->GetCheck())
        m_pEffects->StopSound(true);
    else
        m_pEffects->Play(EffectOf(id), true);
}

void CDlgPopClap::ShowEffect(CSoundEffects::Effect current)
{
    // An effect without a button gives 0, which matches no id, so every check is cleared.
    const int checked = ButtonOf(current);
    for (size_t i = 0; i < 4; ++i)
        m_buttons[i]->SetCheck(kIds[i] == checked ? 1 : 0);
    if (IsCreated())
        UpdateLayered(TRUE, 100);
}

void CDlgPopClap::UpdateTexts()
{
    for (size_t i = 0; i < 4; ++i)
        m_buttons[i]->SetWindowText(GetLangString(kTexts[i]));
    // The constructor also comes through here, before the panel is created; OnInitDialog draws the
    // first picture.
    if (IsCreated())
        UpdateLayered(TRUE, 100);
}

void CDlgPopClap::LayoutChildControls()
{
    const int left = Scaled(18);
    const int right = width() - Scaled(13);
    for (size_t i = 0; i < 4; ++i) {
        // At scale 1 the rows start at 13, 51, 89 and 127; the last ends at 147, which leaves 13
        // of the panel's 160 below it.
        m_buttons[i]->setGeometry(left, Scaled(13) + Scaled(38) * int(i), right - left,
                                  Scaled(20));
        // A button that moved must be drawn at its new place, even in a partial redraw.
        m_buttons[i]->SetDirty(true);
    }
}

void CDlgPopClap::DrawChildControls(BOOL redrawAll)
{
    if (Layer().isNull())
        return;
    QPainter painter(&Layer());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(ToolkitTheme::DefaultFont());
    for (CButtonCheck *button : m_buttons) {
        if (!redrawAll && !button->IsDirty())
            continue;
        const QRect rect = button->geometry();
        const bool checked = button->GetCheck() != 0;
        // The checked face: a light band behind the caption; the normal face is the panel.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode replaces the pixels, so the old caption is wiped out and not drawn over. The
        // band reaches 2 pixels past the button on each side.
        painter.fillRect(rect.adjusted(-2, -2, 2, 2),
                         checked ? QColor(0xE3, 0xEE, 0xFC) : QColor(Qt::white));
        // Back to blending, so that the smoothed edges of the letters mix with the band.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setPen(checked ? m_clrChecked : m_clrNormal);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, button->text());
        button->SetDirty(false);
    }
}
