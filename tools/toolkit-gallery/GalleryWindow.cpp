/*
 * Assembles the complete gallery in one window and shows the latest notice from its controls in a
 * status line. The constructor first registers one handler for all the listed messages, then
 * creates the status label, and only then calls the Build functions, its own and those of the two
 * panel builders, and packs the results into rows and columns. Message boxes, the dialog base and
 * the hints are shown as pictures of local windows; the other sections built here hold live
 * controls that can be tried out.
 */
#include "GalleryWindow.h"

#include "GalleryHelpers.h"
#include "GallerySection.h"

#include "foundation/DisplayScale.h"
#include "ui/ComboBoxXP.h"
#include "ui/DlgCommon.h"
#include "ui/DlgPopMsg.h"
#include "ui/DocPageBtn.h"
#include "ui/EditXP.h"
#include "ui/QVEditEx.h"
#include "ui/QvPngButton.h"
#include "ui/RoundStaticEdit.h"
#include "ui/ToolkitMessages.h"
#include "ui/TransparentStatic.h"
#include "ui/XETip.h"
#include "ui/XETipMidWnd.h"
#include "ui/XETipWndBase.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using Gallery::Caption;
using Gallery::Hover;
using Gallery::Picture;
using Gallery::S;

// Hands itself to m_panels as the owner of the pop-up panels. The pointer is merely stored at this
// point, before the body below has set up the window.
GalleryWindow::GalleryWindow() : m_panels(this)
{
    setWindowTitle(QStringLiteral("Toolkit gallery"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    setPalette(pal);

    // Every control reports to this window (its nearest window of the program).
    for (UINT message : {WM_BUTTON_HOVER, WM_BUTTON_LEAVE, WM_BUTTON_DOWN, WM_BUTTON_UP,
                         WM_DOCTAB_NOTIFY, WM_SEARCH_CHANGED, WM_SEARCH_ENTER,
                         WM_POPBUTTON_NOTIFY, WM_POPBUTTON_CLICK, WM_ITEM_REFRESH, WM_COMMAND,
                         WM_REFRESH_LIST, WM_SLIDER_POS, WM_DTP_CLOSEUP, WM_HSCROLL, WM_VSCROLL}) {
        // Each message gets the same handler, which turns its code and parameters into text. A
        // further message becomes visible by adding it to the list above. The result 0 goes back
        // to the control that sent it.
        OnMessage(message, [this](const Message &m) {
            ShowNotice(Gallery::NoticeText(m.message, m.wParam, m.lParam));
            return LRESULT(0);
        });
    }

    // Rows of sections and columns of sections, packed to the top left so that the whole
    // gallery fits a 1920 x 1080 screen.
    const int gap = Scaled(10);
    // Takes QObject pointers so that single sections and whole columns can be mixed in one row. A
    // part that is neither a widget nor a layout, or is null, is left out silently. The stretch at
    // the end takes the spare width and keeps the sections at the left.
    auto row = [gap](std::initializer_list<QObject *> parts) {
        auto *line = new QHBoxLayout;
        line->setSpacing(gap);
        for (QObject *part : parts) {
            if (auto *section = qobject_cast<QWidget *>(part))
                line->addWidget(section, 0, Qt::AlignTop);
            else if (auto *stack = qobject_cast<QLayout *>(part))
                line->addLayout(stack);
        }
        line->addStretch(1);
        return line;
    };
    // Stacks sections into one cell of a row; the stretch at the bottom stops them from spreading
    // over the height of a taller neighbour.
    auto column = [gap](std::initializer_list<QWidget *> sections) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(gap);
        for (QWidget *section : sections)
            stack->addWidget(section);
        stack->addStretch(1);
        return stack;
    };

    // Made before the sections, because BuildPopPanel passes this window as owner to its panels,
    // so a notice can arrive while the sections are still being built.
    m_status = new QLabel(QStringLiteral("Notices from the controls show here."), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(gap, gap, gap, gap);
    layout->setSpacing(gap);
    // The sections have no parent until their row joins the layout of this window, which then
    // makes them its children. This row is 1560 + 10 + 300 = 1870 units wide, or 1890 with the
    // margins, so little is left of 1920.
    layout->addLayout(row({BuildMessageBoxes(), BuildSearchBoxes()}));
    // Both the first and the third column add up to the 340 units of BuildEdits or stay below it:
    // 250 + 10 + 80 = 340, and 170 + 10 + 110 = 290. With 205, 210 and 200 for the other rows, the
    // sections take 955 units of height before gaps and the status line.
    layout->addLayout(row({column({BuildButtons(), BuildPageTabs()}), BuildEdits(),
                           column({BuildLabels(), BuildHint()}),
                           column({BuildDialogBase(), m_panelsIII.BuildDateTime()}),
                           m_panelsIII.BuildMenu()}));
    layout->addLayout(row({m_panels.BuildLayered(), m_panels.BuildPopPanel(),
                           m_panels.BuildTips(), m_panels.BuildStatics(),
                           m_panelsIII.BuildScrollBars()}));
    layout->addLayout(row({m_panels.BuildButtons(), m_panels.BuildLists(),
                           m_panelsIII.BuildSliders()}));
    layout->addWidget(m_status);
    layout->addStretch(1);
}

// Replaces the previous text, so only the last notice can be read. Without a label the notice is
// dropped.
void GalleryWindow::ShowNotice(const QString &text)
{
    if (m_status)
        m_status->setText(text);
}

// Shows one message box for each row of the table as a picture, placed from left to right. The box
// is local to the loop pass and is gone once its picture has been taken.
QWidget *GalleryWindow::BuildMessageBoxes()
{
    struct Box
    {
        unsigned kind;
        // Number passed as the countdown argument; 0 for the samples that show none.
        unsigned countdown;
        const char *caption;
        const char *message;
    };
    const Box boxes[] = {
        {0, 0, "Notice", "The conference has ended."},
        {2, 0, "Confirm", "Do you want to leave the conference room now?"},
        {14, 10, "Office suite", "An office suite is needed to share this document."},
        {23, 60, "Update", "A new version of the client is ready to install."},
        {4, 0, "Painted", "Kind 4 paints its caption and message; it has no controls."},
    };
    // The width reserves 310 units for each of the five boxes plus the left margin, 1560 in all.
    // Another row in the table needs both this number and the list of kinds in the title extended.
    auto *section = new GallerySection(QStringLiteral("Message box (CDlgPopMsg): kinds 0, 2, 14, 23, 4"),
                                       QSize(Scaled(5 * 310 + 10), Scaled(205)));
    int x = Scaled(10);
    for (const Box &b : boxes) {
        CDlgPopMsg box(QString::fromUtf8(b.caption), QString::fromUtf8(b.message), b.countdown,
                       b.kind, nullptr, false);
        // Has to come before the grab, since the box is never shown here and would otherwise be
        // pictured without its setup.
        box.InitDialog();
        QLabel *picture = Picture(box.grab(), section);
        picture->move(x, GallerySection::Top());
        // Advances by the real width of the picture, not by a fixed step. The width is read before
        // any layout has run, so it relies on Picture having sized the label already.
        x += picture->width() + Scaled(10);
    }
    return section;
}

// Puts two labels into a bare dialog to make its title band and body visible. The dialog is on the
// stack and deletes its child labels when the function ends; the grab has drawn them into the
// picture by then.
QWidget *GalleryWindow::BuildDialogBase()
{
    auto *section = new GallerySection(QStringLiteral("Dialog base (CDlgCommon)"),
                                       QSize(Scaled(240), Scaled(170)));
    CDlgCommon dialog(0);
    dialog.resize(Scaled(220), Scaled(130));
    auto *title = new CTransparentStatic(&dialog);
    title->setGeometry(S(10, 6, 200, 20));
    title->SetAlignLeft();
    title->SetTextColor(0xFFFFFF);
    title->SetWindowText(QStringLiteral("Title band"));
    auto *body = new CTransparentStatic(&dialog);
    body->setGeometry(S(10, 45, 200, 60));
    body->SetAlignLeft();
    body->SetWindowText(QStringLiteral("White body, thin border; drag anywhere."));
    QLabel *picture = Picture(dialog.grab(), section);
    picture->move(Scaled(10), GallerySection::Top());
    return section;
}

// Uses a blue band as the backdrop, so that labels without a fill can be told apart from the one
// that has it.
QWidget *GalleryWindow::BuildLabels()
{
    auto *section = new GallerySection(QStringLiteral("Transparent label (CTransparentStatic)"),
                                       QSize(Scaled(300), Scaled(170)));
    auto *band = new QWidget(section);
    band->setGeometry(S(10, 28, 280, 132));
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, QColor(40, 90, 160));
    band->setPalette(pal);
    // align is 0 for the label's default, 1 for left and 2 for centred; max goes to
    // SetMaxTextLength, with 0 for the rows that show their whole text.
    struct Row { const char *text; int align; bool fill; bool frame; int max; bool bold; };
    const Row rows[] = {{"Right aligned (default)", 0, false, false, 0, false},
                        {"Left aligned, bold", 1, false, false, 0, true},
                        {"Centred with fill", 2, true, false, 0, false},
                        {"Framed", 1, false, true, 0, false},
                        {"At most ten characters shown", 1, false, false, 10, false}};
    int y = 4;
    for (const Row &r : rows) {
        auto *label = new CTransparentStatic(band);
        // y is kept unscaled and grows by 25: the labels start at 4, 29, 54, 79 and 104, and the
        // last ends at 126 inside the band of 132.
        label->setGeometry(Scaled(6), Scaled(y), Scaled(268), Scaled(22));
        label->SetTextColor(0xFFFFFF);
        if (r.align == 1)
            label->SetAlignLeft();
        else if (r.align == 2)
            label->SetAlignCenter();
        if (r.bold)
            label->SetBoldFont();
        label->m_bFill = r.fill;
        label->m_clrFill = 0x3C8E2E;
        label->m_bFrame = r.frame;
        label->m_clrFrame = 0xFFFFFF;
        label->m_nVAlign = 1;
        label->m_nLeftMargin = Scaled(4);
        label->SetMaxTextLength(r.max);
        label->SetWindowText(QString::fromUtf8(r.text));
        y += 25;
    }
    return section;
}

// Shows the five button states twice, with and without skin images, and below them single options
// on separate buttons.
QWidget *GalleryWindow::BuildButtons()
{
    auto *section = new GallerySection(QStringLiteral("PNG button (CQvPngButton): skinned, without skin, options"),
                                       QSize(Scaled(640), Scaled(250)));
    const QImage *normal = m_images.Solid(QColor(51, 133, 237), QSize(90, 28), 4);
    const QImage *hover = m_images.Solid(QColor(92, 160, 245), QSize(90, 28), 4);
    const QImage *pressed = m_images.Solid(QColor(28, 98, 196), QSize(90, 28), 4);
    const QImage *disabled = m_images.Solid(QColor(200, 205, 212), QSize(90, 28), 4);
    const QImage *checked = m_images.Solid(QColor(62, 162, 64), QSize(90, 28), 4);
    const QImage *checkedHover = m_images.Solid(QColor(92, 190, 94), QSize(90, 28), 4);
    const char *states[] = {"Normal", "Hover", "Pressed", "Disabled", "Checked"};
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 5; ++i) {
            // The ids run from 1100 to 1104 in the first row and from 1110 to 1114 in the second,
            // clear of 1130 to 1133 used below.
            auto *b = new CQvPngButton(section, 1100 + row * 10 + i);
            b->setGeometry(S(10 + i * 100, 36 + row * 60, 90, 28));
            b->SetWindowText(QString::fromLatin1(states[i]));
            b->SetShowText(true);
            b->m_bNotifyHover = b->m_bNotifyPress = true;
            if (row == 0) {
                // The pressed image goes before the hover image, unlike the order of the
                // declarations above. The checked image is passed twice, for two neighbouring
                // parameters, and the last one is its hover variant.
                b->SetImages(normal, pressed, hover, disabled, checked, checked, checkedHover);
                b->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x888888);
            } else {
                b->SetImages(nullptr);
                b->SetTextColors(0x333333, 0x333333, 0x333333, 0xAAAAAA);
            }
            if (i == 1)
                Hover(b);
            else if (i == 2)
                b->setDown(true);
            else if (i == 3)
                b->EnableWindow(false);
            else if (i == 4)
                b->SetCheck(1);
        }
        Caption(section, S(510, 36 + row * 60, 120, 28),
                row == 0 ? QStringLiteral("skin images") : QStringLiteral("no skin image"));
    }

    auto *rounded = new CQvPngButton(section, 1130);
    rounded->setGeometry(S(10, 160, 110, 28));
    rounded->SetWindowText(QStringLiteral("Rounded"));
    rounded->SetShowText(true);
    rounded->SetTextColors(0x333333, 0x3385ED, 0x3385ED, 0xAAAAAA);
    rounded->m_fCornerRatio = 2.0f;
    rounded->m_clrBorder = QColor(0xBB, 0xBB, 0xBB);

    auto *dropDown = new CQvPngButton(section, 1131);
    dropDown->setGeometry(S(130, 160, 120, 28));
    dropDown->SetWindowText(QStringLiteral("Layout"));
    dropDown->SetShowText(true);
    // Moves the text 14 units to the left, which leaves room for the mark at the right.
    dropDown->SetTextOffset(Scaled(-14), 0);
    dropDown->SetTextColors(0x333333, 0x333333, 0x333333, 0xAAAAAA);
    dropDown->m_clrBackground = 0xF4F4F4;
    dropDown->m_bDropMark = true;

    auto *hoverFill = new CQvPngButton(section, 1132);
    hoverFill->setGeometry(S(260, 160, 110, 28));
    hoverFill->SetWindowText(QStringLiteral("Hover fill"));
    hoverFill->SetShowText(true);
    hoverFill->SetTextColors(0x333333, 0xFFFFFF, 0xFFFFFF, 0xAAAAAA);
    hoverFill->m_bHoverFill = true;
    hoverFill->m_clrHoverFill = QColor(0x55, 0x55, 0x55);
    Hover(hoverFill);

    auto *band = new QWidget(section);
    band->setGeometry(S(380, 160, 120, 28));
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, QColor(51, 133, 237));
    band->setPalette(pal);
    auto *close = new CQvPngButton(band, 1029);
    // Counted from the corner of the band, which is the parent: in the section the button lies at
    // (388, 166). On the blue band the glyph is seen against a dark ground.
    close->setGeometry(S(8, 6, 16, 15));
    close->SetImages(nullptr);
    close->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    auto *clear = new CQvPngButton(section, 1133);
    clear->setGeometry(S(510, 167, 13, 13));
    clear->SetImages(nullptr);
    clear->m_nFallbackGlyph = CQvPngButton::GlyphClear;

    Caption(section, S(10, 192, 110, 20), QStringLiteral("corner ratio"));
    Caption(section, S(130, 192, 120, 20), QStringLiteral("drop-down mark"));
    Caption(section, S(260, 192, 110, 20), QStringLiteral("hover fill"));
    Caption(section, S(380, 192, 120, 20), QStringLiteral("close glyph"));
    Caption(section, S(470, 192, 100, 20), QStringLiteral("clear glyph"));
    return section;
}

// Shows four document tabs on a grey bar. They are 130 wide in steps of 135, so the last ends at
// 540 of the 550 units.
QWidget *GalleryWindow::BuildPageTabs()
{
    auto *section = new GallerySection(QStringLiteral("Document page tab (CDocPageBtn): current, hover, other, disabled"),
                                       QSize(Scaled(640), Scaled(80)));
    auto *bar = new QWidget(section);
    bar->setGeometry(S(10, 32, 550, 40));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0xDD, 0xDD, 0xDD));
    bar->setPalette(pal);
    const char *names[] = {"Quarterly report.pptx", "Minutes of the meeting.docx",
                           "A very long document name that does not fit.pdf", "Budget.xlsx"};
    for (int i = 0; i < 4; ++i) {
        auto *tab = new CDocPageBtn(bar, 3000 + i);
        tab->setGeometry(S(5 + i * 135, 6, 130, 28));
        tab->SetWindowText(QString::fromLatin1(names[i]));
        tab->SetImages(nullptr);
        tab->SetTextColors(0x555555, 0x222222, 0x000000, 0xAAAAAA);
        tab->SetViewId(10 + i);
        // Every tab is told the same current view, 10, and compares it with its own id. The ids
        // run from 10 to 13, so only the first tab matches.
        tab->SetCurrent(10);
        if (i == 1)
            Hover(tab);
        if (i == 3)
            tab->EnableWindow(false);
    }
    return section;
}

// A hint consists of three separate windows. For the picture they are grabbed one by one and
// joined in a strip, once with skin images and once without.
QWidget *GalleryWindow::BuildHint()
{
    auto *section = new GallerySection(QStringLiteral("Three-part hint (CXETip)"),
                                       QSize(Scaled(300), Scaled(110)));
    CXETip skinned;
    skinned.Create(m_images.Solid(QColor(90, 90, 90), QSize(3, 20)),
                   m_images.Solid(QColor(255, 255, 225), QSize(10, 20)),
                   m_images.Solid(QColor(90, 90, 90), QSize(3, 20)));
    CXETip plain;
    plain.Create(nullptr, nullptr, nullptr);
    int y = GallerySection::Top() + Scaled(10);
    for (CXETip *tip : {&skinned, &plain}) {
        tip->Show(0, 0, tip == &plain ? QStringLiteral("Without skin images")
                                      : QStringLiteral("Mute all participants"));
        // The sizes are read after Show, which has the text to lay the pieces out for. The height
        // is taken from the left piece, so a taller middle or right piece would be cut at the
        // bottom.
        QPixmap strip(tip->LeftWnd()->width() + tip->MiddleWnd()->width()
                          + tip->RightWnd()->width(),
                      tip->LeftWnd()->height());
        strip.fill(Qt::white);
        QPainter painter(&strip);
        int x = 0;
        for (QWidget *piece : {static_cast<QWidget *>(tip->LeftWnd()),
                               static_cast<QWidget *>(tip->MiddleWnd()),
                               static_cast<QWidget *>(tip->RightWnd())}) {
            painter.drawPixmap(x, 0, piece->grab());
            x += piece->width();
        }
        // Ends the painting before the strip is passed on, as the painter would otherwise stay
        // active on it until the end of the loop pass.
        painter.end();
        tip->Hide();
        Picture(strip, section)->move(Scaled(10), y);
        y += strip.height() + Scaled(14);
    }
    return section;
}

QWidget *GalleryWindow::BuildEdits()
{
    auto *section = new GallerySection(QStringLiteral("Edits: CEditXP, CComboBoxXP, CQVEditEx"),
                                       QSize(Scaled(330), Scaled(340)));
    int y = 34;
    // Returns the rectangle of the next line and moves y on by 32, so it must be called exactly
    // once for each control. The nine controls start at 34, 66 and so on up to 290; the last ends
    // at 314 of 340.
    auto next = [&y] {
        const int top = y;
        y += 32;
        return S(10, top, 280, 24);
    };
    auto *cue = new CEditXP(section);
    cue->setGeometry(next());
    cue->SetCueText(QStringLiteral("Cue: enter the conference number"));
    auto *typed = new CEditXP(section);
    typed->setGeometry(next());
    typed->setText(QStringLiteral("Typed text, accent frame"));
    typed->SetBorderColor(0xED8533);
    auto *copyOnly = new CEditXP(section);
    copyOnly->setGeometry(next());
    copyOnly->setText(QStringLiteral("Copy-only: 8848 2026"));
    copyOnly->SetCopyOnly(1);
    auto *disabled = new CEditXP(section);
    disabled->setGeometry(next());
    disabled->setText(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    auto *combo = new CComboBoxXP(section);
    combo->setGeometry(next());
    combo->addItems({QStringLiteral("Combo: Simplified Chinese"), QStringLiteral("English")});
    // The third argument makes this combo box editable, the one difference in construction from
    // the box above.
    auto *editable = new CComboBoxXP(section, 0, true);
    editable->setGeometry(next());
    editable->addItems({QStringLiteral("Editable combo: 192.168.1.10")});
    auto *focused = new CQVEditEx(section);
    focused->setGeometry(next());
    focused->SetColors(0xF7F7F7, 0xD8D8D8);
    focused->SetTextColors(0x555555, 0x000000);
    focused->setText(QStringLiteral("Coloured edit, focused colours"));
    // Sent after the colours are set, to bring out the focused pair without taking the real
    // keyboard focus. The next edit has the same colours but gets no event, so the two can be
    // compared.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(focused, &focusIn);
    auto *unfocused = new CQVEditEx(section);
    unfocused->setGeometry(next());
    unfocused->SetColors(0xF7F7F7, 0xD8D8D8);
    unfocused->SetTextColors(0x555555, 0x000000);
    unfocused->setText(QStringLiteral("Coloured edit, without focus"));
    auto *off = new CQVEditEx(section);
    off->setGeometry(next());
    off->SetColors(0xF7F7F7, 0xD8D8D8);
    off->setText(QStringLiteral("Coloured edit, disabled"));
    off->setEnabled(false);
    return section;
}

// Shows the box once empty with its cue and once with text in it.
QWidget *GalleryWindow::BuildSearchBoxes()
{
    auto *section = new GallerySection(QStringLiteral("Search box (CRoundStaticEdit)"),
                                       QSize(Scaled(300), Scaled(140)));
    auto *empty = new CRoundStaticEdit(section, 1500);
    empty->setGeometry(S(10, 40, 280, 24));
    // Centres a line of 15 in the box height of 24. The division is between integers, so 4.5
    // becomes 4; if the height in setGeometry changes, the 24 here has to follow.
    empty->SetEditTop((24 - 15) / 2);
    empty->Edit()->SetCueText(QStringLiteral("Search participants"));
    auto *filled = new CRoundStaticEdit(section, 1501);
    filled->setGeometry(S(10, 80, 280, 24));
    filled->SetEditTop((24 - 15) / 2);
    filled->SetWindowText(QStringLiteral("zhang"));
    Caption(section, S(10, 110, 280, 20),
            QStringLiteral("the clear button shows while there is text"));
    return section;
}
