/*
 * Frames the settings page and keeps three things in step: the page's position, the scroll bar and
 * the checked section button. A click on a section button scrolls the page without a report and
 * then checks the button. Scrolling by bar, wheel or finger takes the other way: the page sends
 * WM_SYSSET_PAGE and SelectSection checks the button without touching the page. The controls come
 * into being in OnInitDialog, so the methods that can run earlier test their pointers first.
 */
#include "login/DlgSysSet.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "login/DlgModUserPwd.h"
#include "login/DlgSysSetChild.h"
#include "login/FrontDialogKit.h"
#include "login/SysSetOptions.h"
#include "login/SysSetTexts.h"
#include "platform/CenterWindow.h"
#include "platform/Colorref.h"
#include "ui/ControlNotify.h"
#include "ui/DlgPopMsg.h"
#include "ui/QvPngButton.h"
#include "ui/SkinScrollBar.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QPainter>

namespace {

constexpr unsigned kSectionTexts[6] = {
    SysSetTexts::MediaSection,    SysSetTexts::PathSection,     SysSetTexts::CaptionSection,
    SysSetTexts::LanguageSection, SysSetTexts::PasswordSection, SysSetTexts::About,
};
constexpr int kButtonWidth = 114;
constexpr int kButtonHeight = 44;
constexpr int kScrollBarWidth = 18;

} // namespace

CDlgSysSet::CDlgSysSet(QWidget *parent) : CDlgCommon(kTemplateId, parent)
{
    m_nKeySwallow = 1;
    setWindowFlag(Qt::Window, true);
    OnMessage(WM_SYSSET_PAGE, [this](const Message &m) {
        SelectSection(int(m.wParam));
        return LRESULT(1);
    });
    // The skinned scroll bar scrolls the page as the page's own bar would.
    OnMessage(WM_VSCROLL, [this](const Message &m) {
        if (m_pPage)
            m_pPage->OnVScroll(LOWORD(m.wParam), HIWORD(m.wParam));
        return LRESULT(0);
    });
}

CDlgSysSet::~CDlgSysSet() = default;

// May be called before or after the window is set up: the pointer is kept for OnInitDialog and
// also passed on at once if the page exists. The room is not deleted here.
void CDlgSysSet::SetRoom(ISysSetRoom *room)
{
    m_pRoom = room;
    if (m_pPage)
        m_pPage->SetRoom(room);
}

void CDlgSysSet::OnInitDialog()
{
    using namespace FrontDialogKit;
    setFixedSize(Scaled(680), Scaled(500));
    setWindowTitle(GetLangString(SysSetTexts::Title));
    CenterWindow(*this);
    m_pTitle = AddCaption(this, GetLangString(SysSetTexts::Title));
    m_pTitle->setGeometry(Scaled(12), Scaled(7), Scaled(220), Scaled(17));
    CQvPngButton *close = AddCloseBox(this, [this] { hide(); });
    close->setGeometry(Scaled(655), Scaled(7), Scaled(16), Scaled(16));
    // The faces are members because the buttons are given their addresses below, as is
    // m_scrollSkin for the scroll bar.
    m_sectionFace = QImage(4, 4, QImage::Format_RGB32);
    m_sectionFace.fill(QColor(238, 243, 250));
    m_currentSectionFace = QImage(4, 4, QImage::Format_RGB32);
    m_currentSectionFace.fill(Qt::white);
    for (int section = 0; section < 6; ++section) {
        CQvPngButton *button =
            AddButton(this, kSectionButtons[std::size_t(section)],
                      GetLangString(kSectionTexts[section]), false,
                      QRect(Scaled(1), Scaled(32 + kButtonHeight * section), Scaled(kButtonWidth),
                            Scaled(kButtonHeight)),
                      [this, section] { OnSectionButton(section); });
        button->SetTextColors(0x666666, 0x666666, 0xED8533, 0x666666);
        button->m_clrBackground = RGB(238, 243, 250);
        button->m_clrBorder = QColor(238, 243, 250);
        // Two-state: the checked button, the current section, shows the page's white and its
        // text in the pressed colour, also while hovered or pressed.
        button->SetImages(&m_sectionFace, &m_currentSectionFace, &m_sectionFace, &m_sectionFace,
                          &m_currentSectionFace, &m_currentSectionFace, &m_currentSectionFace);
        m_buttons[std::size_t(section)] = button;
    }
    // Matches the initial m_nSection of 0; SelectSection(0) would return early and leave the
    // button unchecked.
    m_buttons[0]->SetCheck(1);

    const int title = ToolkitTheme::TitleHeight();
    const int bodyHeight = Scaled(500) - title - 1;
    m_scrollSkin = CConfigManger::Instance().LoadBitmap(kScrollSkin);
    m_pScrollBar = new CSkinScrollBar(Qt::Vertical, this);
    SetDlgCtrlID(m_pScrollBar, IdScrollBar);
    m_pScrollBar->SetBitmap(&m_scrollSkin);
    m_pScrollBar->setGeometry(Scaled(680 - kScrollBarWidth), title, Scaled(kScrollBarWidth),
                              bodyHeight);

    m_pPage = new CDlgSysSetChild(this);
    m_pPage->SetRoom(m_pRoom);
    m_pPage->GetHooks().message = [this](const QString &caption, const QString &text) {
        CDlgPopMsg box(caption, text, 0, 0, this, true);
        box.DoModal();
    };
    m_pPage->GetHooks().runPasswordDialog = [this] {
        CDlgModUserPwd dialog(this);
        return dialog.DoModal();
    };
    // Before scaling the page spans x 115 to 661 (115 + 546), one pixel short of the scroll bar at
    // 680 - 18 = 662. It stays hidden until Refresh has filled it and shows it.
    m_pPage->setGeometry(Scaled(115), title, Scaled(680 - 134), bodyHeight);
    m_pPage->SetScrollBar(m_pScrollBar);
    m_pPage->hide();
}

CQvPngButton *CDlgSysSet::SectionButton(int section) const
{
    return section >= 0 && section < 6 ? m_buttons[std::size_t(section)] : nullptr;
}

// InitDialog has to come first, as it creates the page that Refresh is called on without a test.
// Refresh runs on each showing, so the page displays the settings as they are now.
void CDlgSysSet::ShowCentered()
{
    InitDialog();
    CenterWindow(*this);
    show();
    m_pPage->Refresh();
    raise();
    activateWindow();
}

void CDlgSysSet::UpdateTexts()
{
    // A change of language can come before the window is set up; the buttons are still null then,
    // and OnInitDialog fetches the texts itself.
    if (!m_pTitle)
        return;
    setWindowTitle(GetLangString(SysSetTexts::Title));
    m_pTitle->SetWindowText(GetLangString(SysSetTexts::Title));
    for (int section = 0; section < 6; ++section)
        m_buttons[std::size_t(section)]->SetWindowText(GetLangString(kSectionTexts[section]));
    if (m_pPage)
        m_pPage->UpdateTexts();
}

void CDlgSysSet::SelectSection(int section)
{
    if (section == m_nSection)
        return;
    m_nSection = section;
    // An index outside 0 to 5 is remembered but leaves the buttons' checks as they were.
    if (section < 0 || section > 5)
        return;
    for (int i = 0; i < 6; ++i) {
        if (m_buttons[std::size_t(i)])
            m_buttons[std::size_t(i)]->SetCheck(i == section ? 1 : 0);
    }
}

void CDlgSysSet::OnSectionButton(int section)
{
    CQvPngButton *button = SectionButton(section);
    if (section == m_nSection || !button || button->GetCheck())
        return;
    // ScrollTo does not report back, so the section is selected here. The clicked button thus
    // stays lit even when the page's end stops the scroll short of that section.
    if (m_pPage)
        m_pPage->ScrollTo(SysSetOptions::SectionPosition(section, g_fExchangePW));
    SelectSection(section);
}

void CDlgSysSet::PaintBackground(QPainter &painter)
{
    CDlgCommon::PaintBackground(painter);
    const int title = ToolkitTheme::TitleHeight();
    // The buttons end at 32 + 6 * 44 = 296 before scaling; the fill carries their colour on down
    // the column, leaving the window's leftmost and bottom pixel rows free.
    painter.fillRect(QRect(1, title, Scaled(kButtonWidth), height() - title - 1),
                     QColor(238, 243, 250));
}
