/*
 * Shows a column of size and colour buttons and remembers one pair of indices, size then colour,
 * for each tool mode. Choose stores the pressed button's index under the current mode, refreshes
 * the check marks and reports the whole pair to the sink. SetMode picks which set of three sizes
 * is visible. A mode with no stored choice counts as size 0 and colour 0.
 */
#include "docshare/DlgToolText.h"

#include "foundation/DisplayScale.h"
#include "ui/QvPngButton.h"

namespace {

struct PaletteButton
{
    int id;
    bool size;      // a size button (else a colour)
    int index;
    bool textMode;  // a size button shown for the text tool (mode 4)
    unsigned normal;
    unsigned checked;
};

// The black swatch's chosen picture is 844: 823 is the high-DPI variant of 822.
constexpr PaletteButton kButtons[] = {
    {1251, true, 0, true, 828, 830},   {1285, true, 1, true, 832, 834},
    {1252, true, 2, true, 808, 810},   {1259, true, 0, false, 778, 780},
    {1286, true, 1, false, 782, 784},  {1260, true, 2, false, 774, 776},
    {1253, false, 0, false, 836, 838}, {1254, false, 1, false, 812, 814},
    {1255, false, 2, false, 824, 826}, {1256, false, 3, false, 818, 820},
    {1257, false, 4, false, 822, 844}, {1258, false, 5, false, 840, 842},
};

const PaletteButton *Find(int id)
{
    for (const PaletteButton &b : kButtons) {
        if (b.id == id)
            return &b;
    }
    return nullptr;
}

} // namespace

CDlgToolText::CDlgToolText(QWidget *parent) : QWidget(parent)
{
    for (const PaletteButton &b : kButtons) {
        auto *button = new CQvPngButton(this, b.id);
        button->SetExpandOnMove(false);
        button->LoadImages(b.normal, 0, 0, 0, b.checked);
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id = b.id] { Choose(id); });
        m_buttons[b.id] = button;
    }
    resize(Scaled(45), Scaled(253));
    // Must follow the loop, since SetMode and ShowChecks use every button in the map.
    SetMode(1, true);
}

void CDlgToolText::SetMode(int mode, bool reset)
{
    m_nMode = mode;
    for (const PaletteButton &b : kButtons) {
        // Mode 4 shows its own three sizes, the other modes the other three; colours stay visible
        // throughout.
        if (b.size)
            m_buttons[b.id]->setVisible(b.textMode == (mode == 4));
    }
    // Without reset the marks stay as they were, which suits a repeated call for the same mode.
    if (reset)
        ShowChecks();
}

int CDlgToolText::SizeIndex(int mode) const
{
    const auto it = m_choices.find(mode);
    return it == m_choices.end() ? 0 : it->second[0];
}

int CDlgToolText::ColourIndex(int mode) const
{
    const auto it = m_choices.find(mode);
    return it == m_choices.end() ? 0 : it->second[1];
}

CQvPngButton *CDlgToolText::Button(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CDlgToolText::Choose(int buttonId)
{
    const PaletteButton *b = Find(buttonId);
    if (!b)
        return;
    // The first choice for a mode creates the pair as 0, 0. Pressing 1255 in mode 2 then stores 0,
    // 2, and the sink gets (2, 0, 2).
    std::array<uint8_t, 2> &choice = m_choices[m_nMode];
    choice[b->size ? 0 : 1] = uint8_t(b->index);
    ShowChecks();
    if (m_sink)
        m_sink(m_nMode, choice[0], choice[1]);
}

void CDlgToolText::ShowChecks()
{
    const int size = SizeIndex(m_nMode);
    const int colour = ColourIndex(m_nMode);
    // Each button is compared within its own group, so one size and one colour are marked; the
    // hidden size set is marked as well.
    for (const PaletteButton &b : kButtons)
        m_buttons[b.id]->SetCheck(b.index == (b.size ? size : colour) ? 1 : 0);
}

void CDlgToolText::resizeEvent(QResizeEvent *)
{
    // Sizes on top (the text tool's row and the others' share the place), colours below.
    const int x = (width() - Scaled(16)) / 2;
    for (const PaletteButton &b : kButtons) {
        // Sizes take rows 0 to 2 and colours rows 3 to 8. At scale 1 the last colour sits at 8 + 8
        // * 27 = 224 and ends at 240, inside the height of 253.
        const int row = b.size ? b.index : 3 + b.index;
        m_buttons[b.id]->MoveWindow(x, Scaled(8) + row * Scaled(27), Scaled(16), Scaled(16));
    }
}
