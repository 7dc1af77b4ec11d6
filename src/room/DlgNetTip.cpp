/*
 * Builds the small network tip window and runs its two switches and its close button. Clicks
 * arrive at OnCommand, which flips a flag held by NetQualityTable; ShowSwitches then sets both
 * checks from that table, so the window keeps no switch state of its own. The network state comes
 * in through SetState, which stores the number and rewrites the line. UpdateTexts takes the same
 * path, so new texts keep the state that was shown.
 */
#include "room/DlgNetTip.h"

#include "conference/NetQualityTable.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "room/RoomController.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr unsigned kNetworkWord = 7918;
// Indexed by the state number, after StateText has folded everything from 2 up into the last
// entry.
constexpr unsigned kStateTexts[3] = {8100, 8103, 8106};
constexpr unsigned kSmartText = 8109;
constexpr unsigned kExplainText = 8112;
constexpr unsigned kPromptText = 8115;

} // namespace

CDlgNetTip::CDlgNetTip(QWidget *parent) : CWndT<QDialog>(parent)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    auto label = [this](int id, COLORREF colour) {
        auto *l = new CTransparentStatic(this, id);
        l->SetAlignLeft();
        l->SetTextColor(colour);
        return l;
    };
    m_pState = label(IdState, 0x404040);
    m_pSmartLabel = label(IdSmartLabel, 0x404040);
    m_pExplain = label(IdExplain, 0x404040);
    m_pPromptLabel = label(IdPromptLabel, 0x333333);
    m_pSmart = new CQvPngButton(this, IdSmart);
    m_pPrompt = new CQvPngButton(this, IdPrompt);
    m_pClose = new CQvPngButton(this, IdClose);
    m_pClose->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    for (QWidget *button : {static_cast<QWidget *>(m_pSmart), static_cast<QWidget *>(m_pPrompt),
                            static_cast<QWidget *>(m_pClose)})
        button->setFocusPolicy(Qt::NoFocus);
    CConfigManger &config = CConfigManger::Instance();
    // The switches show their state by the checked image, under the pointer too (the pointer
    // is still on a switch just clicked).
    const QImage *smartOn = config.LoadPNGForDpi(1036);
    m_pSmart->SetImages(config.LoadPNGForDpi(1034), nullptr, nullptr, nullptr, smartOn, nullptr,
                        smartOn);
    const QImage *promptOn = config.LoadPNG(748);
    m_pPrompt->SetImages(config.LoadPNG(736), nullptr, nullptr, nullptr, promptOn, nullptr,
                         promptOn);
    m_pClose->SetImages(config.LoadPNGForDpi(1038));
    for (CQvPngButton *button : {m_pSmart, m_pPrompt, m_pClose}) {
        const int id = button == m_pSmart ? IdSmart : button == m_pPrompt ? IdPrompt : IdClose;
        // The id is captured by value because the loop variable is gone when a click arrives. With
        // the dialog as context object, the connection ends with it.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    }
    struct Place { QWidget *w; int x, y, cx, cy; };
    for (const Place &p : {Place{m_pState, 11, 11, 124, 20}, Place{m_pSmart, 11, 34, 30, 16},
                           Place{m_pSmartLabel, 45, 33, 179, 20},
                           Place{m_pExplain, 11, 58, 196, 36}, Place{m_pPrompt, 13, 97, 16, 16},
                           Place{m_pPromptLabel, 31, 96, 157, 54},
                           Place{m_pClose, 193, 6, 11, 11}})
        p.w->setGeometry(Scaled(p.x), Scaled(p.y), Scaled(p.cx), Scaled(p.cy));
    // The fixed height wins over the 54 given in the list above. At scale 1 the label now ends at
    // 96 + 20 = 116, inside the window's 125, where 54 would have reached 150.
    m_pPromptLabel->setFixedHeight(Scaled(20));
    resize(Scaled(kWidth), Scaled(kHeight));
    // Needs the buttons created above. The first checks come from the stored flags and are not
    // assumed to be off.
    ShowSwitches();
    UpdateTexts();
}

QString CDlgNetTip::StateText(uint16_t state)
{
    // States 0 and 1 pick their own text; 2, 7 or 65535 all give the third, so the index can't
    // leave the array.
    return GetLangString(kStateTexts[state < 2 ? state : 2]);
}

QString CDlgNetTip::StateLine() const
{
    return QStringLiteral("%1:%2").arg(GetLangString(kNetworkWord), StateText(m_nState));
}

void CDlgNetTip::SetState(uint16_t state)
{
    // Stored before the line is built, since StateLine reads the member.
    m_nState = state;
    m_pState->SetWindowText(StateLine());
}

void CDlgNetTip::UpdateTexts()
{
    SetState(m_nState);
    m_pSmartLabel->SetWindowText(GetLangString(kSmartText));
    m_pExplain->SetWindowText(GetLangString(kExplainText));
    m_pPromptLabel->SetWindowText(GetLangString(kPromptText));
}

CQvPngButton *CDlgNetTip::Button(ControlId id) const
{
    switch (id) {
    case IdSmart:
        return m_pSmart;
    case IdPrompt:
        return m_pPrompt;
    case IdClose:
        return m_pClose;
    default:
        return nullptr;
    }
}

void CDlgNetTip::OnCommand(int id)
{
    switch (id) {
    case IdSmart: {
        // Worked out once, so that the table and the controller get the same value: a switch that
        // was off stores true and sends 1.
        const bool on = !NetQualityTable::IsNetTipOn();
        NetQualityTable::SetNetTipOn(on);
        if (m_pController)
            m_pController->SmartAdjust(on ? 1 : 0, 1);
        break;
    }
    case IdPrompt:
        NetQualityTable::SetPoorPromptOn(!NetQualityTable::IsPoorPromptOn());
        break;
    case IdClose:
        // Closing changes no flag, so the switches need no update. The window is only hidden and
        // keeps its state number.
        hide();
        return;
    default:
        return;
    }
    ShowSwitches();
}

void CDlgNetTip::ShowSwitches()
{
    m_pSmart->SetCheck(NetQualityTable::IsNetTipOn() ? 1 : 0);
    m_pPrompt->SetCheck(NetQualityTable::IsPoorPromptOn() ? 1 : 0);
}

void CDlgNetTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0xDD, 0xDD, 0xDD));
    // A one pixel pen draws the right and bottom edges at x + width and y + height, hence the -1:
    // a window 215 by 125 gets them at 214 and 124, the last visible pixels.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CDlgNetTip::keyPressEvent(QKeyEvent *event)
{
    // The tip never reacts to keys (nor closes on Escape).
    event->accept();
}
