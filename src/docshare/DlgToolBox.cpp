/*
 * Shows a column of tool and zoom buttons and turns clicks into view commands of three numbers for
 * the host. A tool click goes through ChooseTool, which marks the button and shows or hides the
 * palette of sizes and colours; a pick in the palette comes back through the sink set in the
 * constructor. Zoom clicks end in SetZoomStep, which sends command 6. In full screen, leaving the
 * box starts a timer that fades it, and entering or pressing it restores full opacity. Without a
 * host the buttons still change state but send nothing.
 */
#include "docshare/DlgToolBox.h"

#include "docshare/DlgToolText.h"
#include "docshare/DocZoomSteps.h"
#include "docshare/IDocWindowHost.h"
#include "foundation/DisplayScale.h"
#include "ui/QvPngButton.h"

#include <QCursor>
#include <QEnterEvent>

namespace {

struct ToolButton
{
    int id;
    int mode;       // the tool mode it picks (-1: none)
    int top;        // unscaled
    unsigned normal;
    unsigned checked;
    unsigned disabled;
};

// Each row drives the creation, check mark, enabling and position of one button. No row has mode
// 6, the number SetZoomStep sends as its command.
constexpr ToolButton kButtons[] = {
    {CDlgToolBox::IdPointer, 0, 21, 352, 354, 356},
    {CDlgToolBox::IdPen, 1, 59, 380, 382, 384},
    {CDlgToolBox::IdLine, 2, 100, 314, 316, 318},
    {CDlgToolBox::IdRectangle, 3, 140, 386, 388, 390},
    {CDlgToolBox::IdText, 4, 178, 406, 408, 410},
    {CDlgToolBox::IdEraser, 5, 218, 328, 330, 332},
    {CDlgToolBox::IdZoomOut, -1, 263, 368, 370, 372},
    {CDlgToolBox::IdZoomLabel, -1, 301, 322, 324, 326},
    {CDlgToolBox::IdZoomIn, -1, 339, 362, 364, 366},
    {CDlgToolBox::IdEllipse, 8, 377, 1226, 1230, 1228},
};

constexpr int kFadedAlpha = 30;

} // namespace

// The palette is made a child of the box's parent, so that it can lie beside the box without being
// clipped by it; with no parent it becomes a child of the box. The unique_ptr deletes it with the
// box, and Qt then takes it off its parent's child list.
CDlgToolBox::CDlgToolBox(QWidget *parent)
    : CRoomPanel(kTemplateId, 0, Kind::Popup, parent)
    , m_pText(std::make_unique<CDlgToolText>(parent ? parent : this))
{
    setMouseTracking(true);
    auto *nothing = new CQvPngButton(this, IdNothing);
    nothing->SetExpandOnMove(false);
    m_buttons[IdNothing] = nothing;
    for (const ToolButton &b : kButtons) {
        auto *button = new CQvPngButton(this, b.id);
        button->SetExpandOnMove(false);
        button->LoadImages(b.normal, 0, 0, b.disabled, b.checked);
        m_buttons[b.id] = button;
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id = b.id] {
            if (id == IdZoomIn)
                ZoomIn();
            else if (id == IdZoomOut)
                ZoomOut();
            else if (id == IdZoomLabel)
                ZoomLabelClicked();
            else
                ChooseTool(id);
        });
    }
    m_buttons[IdZoomLabel]->SetWindowText(ZoomText(0));
    m_pText->hide();
    // Calls SetToolMode rather than ChooseTool, so the palette stays open and the command goes out
    // once.
    m_pText->SetChoiceSink([this](int mode, int size, int colour) {
        if (m_host)
            m_host->SendDocViewCommand(uint16_t(mode), uint16_t(size), uint16_t(colour));
        SetToolMode(mode);
    });
}

CDlgToolBox::~CDlgToolBox() = default;

CQvPngButton *CDlgToolBox::Button(int id) const
{
    // A lookup with find leaves the map as it is; the index operator would add a null button for
    // an unknown id.
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

QString CDlgToolBox::ZoomText(int step)
{
    static const char *const texts[] = {"最佳", "25%", "50%", "75%", "100%", "125%", "150%"};
    // Steps outside 0 to 6 get the label of step 0: 4 gives 100%, 9 gives the best-fit text.
    return QString::fromUtf8(texts[step >= 0 && step <= 6 ? step : 0]);
}

void CDlgToolBox::ShowTool(int showCommand)
{
    QWidget *room = parentWidget();
    if (room && room->isMinimized())
        return;
    setVisible(showCommand != 0);
    // The palette is usually not a child of the box, so hiding the box would leave it on screen.
    if (showCommand == 0)
        m_pText->hide();
}

void CDlgToolBox::SetZoomStep(int step, bool send)
{
    m_nZoom = step;
    m_buttons[IdZoomLabel]->SetWindowText(ZoomText(step));
    m_buttons[IdZoomLabel]->update();
    if (send && m_host)
        m_host->SendDocViewCommand(6, uint16_t(step), 0);
}

void CDlgToolBox::ZoomIn()
{
    // Step 0 has no percentage of its own, so the host's view value is passed along with it; for
    // the other steps the second argument is 0. ZoomOut does the same.
    const int step =
        DocZoomSteps::ZoomIn(m_nZoom, m_nZoom == 0 && m_host ? m_host->GetDocViewValue() : 0);
    // An unchanged step sends nothing.
    if (step != m_nZoom)
        SetZoomStep(step, true);
}

void CDlgToolBox::ZoomOut()
{
    const int step =
        DocZoomSteps::ZoomOut(m_nZoom, m_nZoom == 0 && m_host ? m_host->GetDocViewValue() : 0);
    if (step != m_nZoom)
        SetZoomStep(step, true);
}

void CDlgToolBox::ZoomLabelClicked()
{
    if (m_nZoom != 0)
        SetZoomStep(0, true);
}

void CDlgToolBox::ChooseTool(int buttonId)
{
    for (const ToolButton &b : kButtons) {
        // Zoom buttons have mode -1 and are passed over, so their ids change nothing here.
        if (b.id != buttonId || b.mode < 0)
            continue;
        m_nPrevMode = m_nMode;
        m_nMode = b.mode;
        // With reset the palette's check marks move to this tool's remembered choice before
        // ShowSubPalette brings it up.
        m_pText->SetMode(b.mode, true);
        SetToolMode(b.mode);
        ShowSubPalette(b.mode);
        if (m_host && (buttonId == IdPointer || buttonId == IdEraser))
            m_host->SendDocViewCommand(uint16_t(b.mode), 0, 0);
        // A drawing tool is taken at once with the size and colour it last had: the first
        // strokes drew nothing until a colour was picked.
        else if (m_host && b.mode >= 1 && b.mode <= 4)
            m_host->SendDocViewCommand(uint16_t(b.mode), uint16_t(m_pText->SizeIndex(b.mode)),
                                       uint16_t(m_pText->ColourIndex(b.mode)));
        return;
    }
}

// Only marks the buttons and sends nothing. A mode without a row, such as 6, leaves all the tool
// buttons unticked.
void CDlgToolBox::SetToolMode(int mode)
{
    m_nMode = mode;
    for (const ToolButton &b : kButtons) {
        if (b.mode >= 0)
            m_buttons[b.id]->SetCheck(b.mode == mode ? 1 : 0);
    }
}

void CDlgToolBox::ShowSubPalette(int mode)
{
    if (mode >= 1 && mode <= 4) {
        m_pText->SetMode(mode, false);
        // The palette is placed in its parent's coordinates, so the box's top right corner has to
        // be mapped there first.
        const QPoint topRight = mapTo(m_pText->parentWidget() ? m_pText->parentWidget() : this,
                                      QPoint(width(), 0));
        // Moves the palette down 38 units per tool to follow the buttons: mode 1 gives 62 - 3 * 38
        // = -52 from the box's top, mode 2 gives -14, mode 3 gives 24 and mode 4 gives 62.
        m_pText->setGeometry(topRight.x() + Scaled(8),
                             topRight.y() + Scaled(62 - (4 - mode) * 38), Scaled(45),
                             Scaled(253));
        m_pText->show();
        m_pText->raise();
    } else {
        if (mode == 8)
            m_pText->SetMode(mode, false);
        m_pText->hide();
    }
}

// With no host or no open view everything is disabled. With a view open, enable governs modes 0 to
// 5 only; the zoom buttons and the ellipse, mode 8, stay enabled.
void CDlgToolBox::EnableTools(uint32_t enable)
{
    const bool anyView = m_host && m_host->OpenDocViewCount() > 0;
    for (const ToolButton &b : kButtons) {
        const bool tool = b.mode >= 0 && b.mode <= 5;
        m_buttons[b.id]->EnableWindow(anyView && (tool ? enable != 0 : true));
    }
}

void CDlgToolBox::SetFull(bool full)
{
    m_bFull = full;
    if (!full) {
        // Stops a fade still pending from dimming the box after full screen has ended.
        KillTimer(TimerFade);
        SetAlpha(100);
    }
}

void CDlgToolBox::SetAlpha(int alpha)
{
    m_nAlpha = alpha;
    // Alpha is a percentage, while Qt takes 0.0 to 1.0: 30 becomes 0.3.
    setWindowOpacity(alpha / 100.0);
}

void CDlgToolBox::enterEvent(QEnterEvent *event)
{
    if (m_bFull) {
        KillTimer(TimerFade);
        SetAlpha(100);
    }
    CRoomPanel::enterEvent(event);
}

void CDlgToolBox::leaveEvent(QEvent *event)
{
    // A leave event can arrive with the pointer still over the box, so the real cursor position
    // decides.
    if (m_bFull && !rect().contains(mapFromGlobal(QCursor::pos())))
        SetTimer(TimerFade, 100);
    CRoomPanel::leaveEvent(event);
}

void CDlgToolBox::mousePressEvent(QMouseEvent *event)
{
    if (m_bFull)
        SetAlpha(100);
    CRoomPanel::mousePressEvent(event);
}

void CDlgToolBox::OnTimer(UINT_PTR id)
{
    if (id != TimerFade)
        return CRoomPanel::OnTimer(id);
    // The timer is left running while the palette is open, so the box fades at a later tick, once
    // the palette is hidden.
    if (m_pText->isVisible())
        return;
    if (m_nAlpha != 18)
        SetAlpha(kFadedAlpha);
    KillTimer(TimerFade);
}

void CDlgToolBox::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    m_buttons[IdNothing]->MoveWindow(Scaled(33), Scaled(2), Scaled(12), Scaled(12));
    const int x = (width() - Scaled(16)) / 2;
    for (const ToolButton &b : kButtons)
        m_buttons[b.id]->MoveWindow(x, Scaled(b.top), Scaled(16), Scaled(16));
}
