/*
 * Builds demonstration sections of controls and returns each without a parent, for the caller to
 * place. Controls that can live inside a section are created as its children and stay live.
 * Dialogs, tips and pop-up panels are local windows instead: they are set up, sized, grabbed into
 * a pixmap and destroyed when the function or loop pass ends, so only their picture remains. Looks
 * that depend on the pointer or the focus are forced through Hover or a sent event. The skins come
 * from m_images, so the builder has to live as long as its sections.
 */
#include "GalleryPanels.h"

#include "GalleryHelpers.h"
#include "GallerySection.h"

#include "foundation/DisplayScale.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopSwitch.h"
#include "ui/DlgUserlistMsg.h"
#include "ui/HeaderCtrlCl.h"
#include "ui/IconListBox.h"
#include "ui/ListCtrlCl.h"
#include "ui/MsgTipsDlg.h"
#include "ui/NoteListBox.h"
#include "ui/QVDialogEx.h"
#include "ui/QVDialogStand.h"
#include "ui/QVTabButtonGDI.h"
#include "ui/StaticImage.h"
#include "ui/StaticVolume.h"
#include "ui/ToolkitMessages.h"
#include "ui/TransparentStatic.h"
#include "ui/XEBmpButton.h"
#include "ui/ZNGdiBtn.h"
#include "ui/ZNGdiBtnImage.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

using Gallery::Caption;
using Gallery::Hover;
using Gallery::S;

namespace {

// A layered tool window: a translucent rounded skin with two check buttons drawn into it.
class LayeredDemo : public CQVDialogEx
{
public:
    // The skin stays the property of the caller; it is passed on as a pointer and not deleted
    // here. The buttons get the ids 1000 and 1001, and their index in m_buttons decides which look
    // DrawChildControls gives them.
    explicit LayeredDemo(const QImage *skin) : CQVDialogEx(0)
    {
        SetBackgroundImage(skin);
        for (int i = 0; i < 2; ++i) {
            auto *button = new CButtonCheck(this, 1000 + i);
            button->setText(i == 0 ? QStringLiteral("Drawn into the layer")
                                   : QStringLiteral("Hovered child"));
            m_buttons.push_back(button);
        }
    }

protected:
    // Positions the buttons for the 194 by 72 unit window that BuildLayered asks for: the rows
    // start at 14 and 42 and are 22 high, so the second ends at 64 and leaves 8 units below.
    // DrawChildControls reads these rectangles back, so the layout has to run before the drawing.
    void LayoutChildControls() override
    {
        for (size_t i = 0; i < m_buttons.size(); ++i)
            m_buttons[i]->setGeometry(S(12, 14 + 28 * int(i), 170, 22));
    }
    // Paints the button texts straight into the bitmap returned by Layer(). Text and rectangle are
    // read from each widget, so another button in m_buttons would be drawn without a change here.
    void DrawChildControls(BOOL) override
    {
        QPainter p(&Layer());
        p.setRenderHint(QPainter::Antialiasing);
        for (size_t i = 0; i < m_buttons.size(); ++i) {
            const QRect r = m_buttons[i]->geometry();
            // The button at index 1 gets a plate of white at alpha 60 of 255, about 24 % cover, so
            // the skin stays visible behind it. The pen is switched off for the plate and
            // therefore has to be set again before the text.
            if (i == 1) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 60));
                p.drawRoundedRect(QRectF(r), 4, 4);
            }
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, m_buttons[i]->text());
        }
    }

private:
    // Raw pointers in creation order; this class does not delete them itself.
    std::vector<CButtonCheck *> m_buttons;
};

// A colour-key window: only its child controls show.
class StandDemo : public CQVDialogStand
{
public:
    StandDemo() : CQVDialogStand(0)
    {
        m_label = new CTransparentStatic(this);
        m_label->SetAlignCenter();
        m_label->m_nVAlign = 1;
        m_label->m_bFill = true;
        m_label->m_clrFill = 0x6B4A2E;
        m_label->SetTextColor(0xFFFFFF);
        m_label->SetWindowText(QStringLiteral("Only the controls show"));
        m_box = new QWidget(this);
        // A plain child QWidget paints no background of its own. Without the automatic fill the
        // palette colour would not appear and the box would be missing from the picture.
        m_box->setAutoFillBackground(true);
        QPalette pal = m_box->palette();
        pal.setColor(QPalette::Window, QColor(0xED, 0x85, 0x33));
        m_box->setPalette(pal);
    }

protected:
    // In the 180 by 60 unit window the label takes rows 0 to 26, the box rows 36 to 56 and columns
    // 60 to 120. The strip between them and the areas beside the box stay bare window, which is
    // where a cut-out can be seen.
    void LayoutChildControls() override
    {
        m_label->setGeometry(S(0, 0, 180, 26));
        m_box->setGeometry(S(60, 36, 60, 20));
    }

private:
    CTransparentStatic *m_label;
    QWidget *m_box;
};

} // namespace

// Only stores the pointer, so the owner may still be under construction here. It is first used in
// BuildPopPanel and has to be alive by then.
GalleryPanels::GalleryPanels(QWidget *owner) : m_owner(owner) {}

// Stacks the pictures of two windows on a blue-grey band, whose colour shows through wherever a
// picture is translucent or cut out.
QWidget *GalleryPanels::BuildLayered()
{
    auto *section = new GallerySection(
        QStringLiteral("CQVDialogEx, CQVDialogStand"), QSize(Scaled(250), Scaled(210)));
    auto *band = new QWidget(section);
    band->setGeometry(S(10, 28, 230, 172));
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, QColor(0xCF, 0xD8, 0xE3));
    band->setPalette(pal);

    LayeredDemo layered(m_images.Solid(QColor(20, 40, 70, 200), QSize(120, 80), 14));
    // The resize precedes Redraw, so the layer is drawn at the final size of 194 by 72 units, and
    // the grab comes before the window is hidden.
    layered.ShowWindow(SW_SHOWNOACTIVATE);
    layered.resize(Scaled(194), Scaled(72));
    layered.SetAlphaPercent(90);
    layered.Redraw(TRUE);
    Gallery::Picture(layered.grab(), band)->move(QPoint(Scaled(8), Scaled(8)));
    layered.ShowWindow(SW_HIDE);
    Caption(band, S(0, 82, 210, 16), QStringLiteral("per-pixel alpha, 90 %"));

    StandDemo stand;
    stand.Create();
    stand.show();
    stand.resize(Scaled(180), Scaled(60));
    // Called after the resize so that the shape belongs to the 180 by 60 unit window. The clip
    // below reads that shape back through mask().
    stand.ApplyColorKey();
    QPixmap shot = stand.grab();
    // The picture shows what the window's shape lets through.
    QPixmap shaped(shot.size());
    // A new QPixmap has undefined content, so it is cleared first; otherwise the area outside the
    // clip would show garbage instead of the band.
    shaped.fill(Qt::transparent);
    {
        QPainter p(&shaped);
        // An empty mask means that no shape was set on the window. Clipping to it would draw
        // nothing, so the full rectangle is used and the picture then appears uncut.
        p.setClipRegion(stand.mask().isEmpty() ? QRegion(shot.rect()) : stand.mask());
        p.drawPixmap(0, 0, shot);
    }
    auto *label = new QLabel(band);
    label->setPixmap(shaped);
    label->setFixedSize(shaped.size());
    label->move(Scaled(15), Scaled(102));
    stand.hide();
    Caption(band, S(0, 156, 210, 16), QStringLiteral("colour key cut out"));
    return section;
}

// Shows the same four items in two panel modes side by side. Each loop pass builds its own panel,
// takes its picture and drops the panel again.
QWidget *GalleryPanels::BuildPopPanel()
{
    auto *section = new GallerySection(QStringLiteral("Pop-up button panel (CDlgPopSwitch)"),
                                       QSize(Scaled(300), Scaled(210)));
    // The rectangle runs from 0.5 to 59.5 because a one-pixel pen is centred on its path: the
    // outline then covers the pixel columns 0 and 59 exactly instead of being smeared over two
    // columns or cut at the edge.
    const QImage *skin = m_images.Keep([] {
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xC8, 0xCE, 0xD6), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(0.5, 0.5, 59, 59), 6, 6);
        return image;
    }());
    // With a 2.2 pixel pen the stroke reaches 1.1 pixels beyond its points, so the tick covers
    // about 2.9 to 17.1 across and 1.9 to 13.1 down and fits the 20 by 15 image.
    const QImage *check = m_images.Keep([] {
        QImage tick(20, 15, QImage::Format_ARGB32_Premultiplied);
        tick.fill(Qt::transparent);
        QPainter p(&tick);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x33, 0x85, 0xED), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawPolyline(QList<QPointF>{{4, 8}, {8, 12}, {16, 3}});
        return tick;
    }());
    struct PanelLook
    {
        int mode;
        const char *caption;
    };
    int x = Scaled(10);
    // x counts in pixels that are already scaled, so it is not passed through S again. At scale 1
    // the panels start at 10 and 155; each is 130 wide, which leaves 15 between them and 15 at the
    // right edge of the 300 wide section.
    for (const PanelLook look : {PanelLook{1, "mode 1: mark"}, PanelLook{4, "mode 4: colour"}}) {
        CDlgPopSwitch panel;
        panel.SetMode(look.mode);
        panel.SetBackgroundImage(skin);
        panel.SetCheckImage(check);
        panel.Create();
        panel.ShowPanel(SW_HIDE);
        panel.SetOwner(m_owner);
        panel.AddItem(1, QStringLiteral("Gallery view"));
        panel.AddItem(2, QStringLiteral("Speaker view"));
        panel.AddItem(3, QStringLiteral("A very long choice that is cut"));
        panel.AddItem(4, QStringLiteral("Disabled"));
        // The states are spread over the items so that none hides another: item 1 is hovered
        // below, item 2 is checked, item 3 has the long text and item 4 is disabled.
        panel.SetItemCheck(2, true);
        panel.EnableItem(4, false);
        panel.UpdateLayout();
        panel.ComputeWidth();
        // Set after ComputeWidth, so the fixed width is the later of the two. It matches the width
        // of the caption and the step of the loop; a change here needs both of them changed too.
        panel.SetPanelWidth(float(Scaled(130)));
        panel.ShowPanel(SW_SHOWNOACTIVATE);
        panel.SizeToContent();
        panel.Redraw(TRUE);
        // The items have to exist before FindItem can return one, and the hover has to be in place
        // before the grab on the next line.
        Hover(panel.FindItem(1));
        Gallery::Picture(panel.grab(), section)->move(QPoint(x, GallerySection::Top()));
        Caption(section, QRect(x, Scaled(190), Scaled(130), Scaled(16)),
                QString::fromUtf8(look.caption));
        panel.ShowPanel(SW_HIDE);
        x += Scaled(145);
    }
    return section;
}

// Takes three pictures, one below the other: the tip in full at 28 to 80, the same tip narrowed at
// 104 to 156, and the layered message at 164 to 194, all inside a section 210 units high.
QWidget *GalleryPanels::BuildTips()
{
    auto *section = new GallerySection(QStringLiteral("CMsgTipsDlg, CDlgUserlistMsg"),
                                       QSize(Scaled(250), Scaled(210)));
    CMsgTipsDlg tip(QStringLiteral("Alice joined the conference"), nullptr, nullptr);
    tip.Create();
    tip.MoveTo(QRect(0, 0, Scaled(200), Scaled(52)));
    Gallery::Picture(tip.grab(), section)->move(QPoint(Scaled(15), GallerySection::Top()));
    Caption(section, S(0, 84, 230, 16), QStringLiteral("room tip, holding"));

    // The first grab is a copy of the pixels, so the same tip can be narrowed from 200 to 120
    // units for the second picture without touching the first.
    tip.MoveTo(QRect(0, 0, Scaled(120), Scaled(52)));
    QLabel *half = Gallery::Picture(tip.grab(), section);
    half->move(Scaled(15), Scaled(104));
    // Limits the label to the width given to MoveTo, so that it cannot reach the caption, which
    // starts at 140.
    half->setFixedWidth(Scaled(120));
    Caption(section, S(140, 118, 90, 16), QStringLiteral("sliding"));

    CDlgUserlistMsg layered;
    layered.SetImage(m_images.Solid(QColor(30, 30, 30, 210), QSize(100, 30), 8));
    layered.Create();
    layered.SetText(QStringLiteral("Bob is speaking"));
    layered.MoveWindow(0, 0, Scaled(140), Scaled(30));
    // The text and the size are set before the tip is shown, and the picture is taken before it is
    // hidden again.
    layered.ShowTip(1);
    Gallery::Picture(layered.grab(), section)->move(QPoint(Scaled(15), Scaled(164)));
    layered.hide();
    return section;
}

QWidget *GalleryPanels::BuildStatics()
{
    auto *section = new GallerySection(QStringLiteral("CStaticImage, CStaticVolume"),
                                       QSize(Scaled(250), Scaled(210)));
    auto *image = new CStaticImage(section);
    image->setGeometry(S(10, 34, 60, 60));
    image->SetImage(m_images.Keep([] {
        QImage picture(60, 60, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x5B, 0x8F, 0xD9));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(14, 6, 32, 32));
        // The rectangle reaches down to 70 in an image only 60 high, so its last 10 rows fall away
        // and the shape ends flat at the lower edge.
        p.drawRoundedRect(QRectF(6, 40, 48, 30), 14, 14);
        return picture;
    }()));
    Caption(section, S(0, 96, 80, 16), QStringLiteral("image"));
    const QImage *lit = m_images.Solid(QColor(0x3C, 0xC8, 0x5A), QSize(4, 20));
    const QImage *unlit = m_images.Solid(QColor(0xD8, 0xDC, 0xE2), QSize(4, 20));
    int y = 34;
    for (int level : {0, 6, 15}) {
        auto *meter = new CStaticVolume(section);
        // MeterWidth() goes in without Scaled, unlike the numbers around it, and the caption
        // starts exactly where the meter ends. y stays in unscaled units: the meters lie at 34, 64
        // and 94.
        meter->setGeometry(Scaled(90), Scaled(y), CStaticVolume::MeterWidth(), Scaled(18));
        // The unlit image comes first, the reverse of the order in which the two are declared.
        meter->SetImages(unlit, lit);
        meter->SetLevel(level);
        Caption(section, QRect(Scaled(90) + CStaticVolume::MeterWidth(), Scaled(y), Scaled(45),
                               Scaled(18)),
                QStringLiteral("%1").arg(level));
        y += 30;
    }
    return section;
}

// Lays out four rows of live buttons. Within a row the index or a table entry picks the state, so
// neighbouring buttons differ just in what is being shown.
QWidget *GalleryPanels::BuildButtons()
{
    auto *section = new GallerySection(
        QStringLiteral("CXEBmpButton, CButtonCheck, CZNGdiBtn, CZNGdiBtnImage, CQVTabButtonGDI"),
        QSize(Scaled(610), Scaled(200)));
    // Bitmap buttons: normal, hovered, checked, disabled, shaped.
    const QImage normal = m_images.Solid(QColor(0x4A, 0x7F, 0xD0), QSize(80, 28), 4)->copy();
    // copy() makes a deep copy, so these images do not depend on the store, while the image
    // buttons further down are handed pointers into it.
    const QImage hover = m_images.Solid(QColor(0x6C, 0x9C, 0xE6), QSize(80, 28), 4)->copy();
    const QImage checked = m_images.Solid(QColor(0x2E, 0x5B, 0xA4), QSize(80, 28), 4)->copy();
    const QImage disabled = m_images.Solid(QColor(0xC8, 0xCC, 0xD2), QSize(80, 28), 4)->copy();
    const char *names[] = {"Normal", "Hover", "Checked", "Disabled"};
    for (int i = 0; i < 4; ++i) {
        auto *button = new CXEBmpButton(false, section);
        button->setGeometry(S(10 + 90 * i, 34, 80, 28));
        // Every button gets all four images; the state set below decides which one applies. Index
        // 1 is hovered, 2 is checked and 3 is disabled, in step with names.
        button->SetBitmap(CXEBmpButton::BmpNormal, normal);
        button->SetBitmap(CXEBmpButton::BmpHover, hover);
        button->SetBitmap(CXEBmpButton::BmpCheckedNormal, checked);
        button->SetBitmap(CXEBmpButton::BmpDisabled, disabled);
        button->m_bText = true;
        button->setText(QString::fromUtf8(names[i]));
        button->m_bHoverNotify = true;
        if (i == 1)
            Hover(button);
        button->m_bChecked = i == 2;
        button->setEnabled(i != 3);
    }
    auto *shaped = new CXEBmpButton(true, section);
    // Only a position is given, no size. The image has a corner radius of 18 on a side of 36,
    // which makes it a full circle.
    shaped->move(Scaled(370), Scaled(30));
    shaped->SetBitmap(CXEBmpButton::BmpNormal,
                      m_images.Solid(QColor(0xE0, 0x6C, 0x3C), QSize(36, 36), 18)->copy());
    Caption(section, S(330, 66, 110, 14), QStringLiteral("shaped"));

    auto *plain = new CButtonCheck(section, 1300);
    plain->setGeometry(S(450, 34, 100, 28));
    plain->setText(QStringLiteral("Check button"));
    plain->SetSubFlag(1);

    // GDI+ text buttons: frame, hovered plate, focused plate, disabled.
    struct Gdi
    {
        const char *text;
        bool border;
        bool hover;
        bool focus;
        bool enabled;
    };
    // One row for each button. The flags are independent, and the last one is the enabled state,
    // so it is false only for the disabled sample.
    const Gdi gdis[] = {{"Framed", true, false, false, true},
                        {"Hovered", false, true, false, true},
                        {"Focused", false, false, true, true},
                        {"Disabled", true, false, false, false}};
    int x = 10;
    for (const Gdi &g : gdis) {
        auto *button = new CZNGdiBtn(section);
        button->setGeometry(S(x, 84, 90, 28));
        button->SetText(QString::fromUtf8(g.text));
        button->SetBorderColorRef(g.border, 0xBC967C);
        button->SetHoverBackColor(g.hover, 0xFFE8D6);
        button->SetDisabledTextColor(0x99, 0x99, 0x99);
        button->EnableHoverTracking(true);
        button->setEnabled(g.enabled);
        if (g.hover)
            Hover(button);
        if (g.focus) {
            // Sending the event runs the button's focus handling without moving the real keyboard
            // focus, which only one widget can have. sendEvent returns after delivery and does not
            // take ownership, so an event on the stack is enough.
            QFocusEvent in(QEvent::FocusIn);
            QApplication::sendEvent(button, &in);
        }
        x += 100;
    }

    // Image buttons: centred half size, with background, second image.
    const QImage *icon = m_images.Solid(QColor(0x33, 0x85, 0xED), QSize(40, 40), 8);
    const QImage *second = m_images.Solid(QColor(0xE0, 0x40, 0x40), QSize(40, 40), 20);
    for (int i = 0; i < 3; ++i) {
        auto *button = new CZNGdiBtnImage(section);
        button->setGeometry(S(420 + 45 * i, 80, 36, 36));
        // All three buttons receive both images. The last one differs only by m_bSecondImage,
        // which asks for the round red image in place of the blue one.
        button->SetImagePointers(icon, second);
        if (i == 1)
            button->SetBackColor(true, 0xE8E0D8);
        button->m_bSecondImage = i == 2;
    }

    // Tabs: selected, with a notice, plain.
    const char *tabs[] = {"Participants", "Chat", "Files"};
    for (int i = 0; i < 3; ++i) {
        auto *tab = new CQVTabButtonGDI(section);
        // The tabs start at 10, 120 and 230 and are 100 wide, so the last ends at 330, just before
        // the caption at 340.
        tab->setGeometry(S(10 + 110 * i, 136, 100, 30));
        tab->SetText(QString::fromUtf8(tabs[i]));
        tab->SetTextAndHoverColor(0x333333, 0xF18A39);
        if (i == 0)
            tab->Select();
        if (i == 1)
            tab->SetNotice(1);
    }
    Caption(section, S(340, 146, 200, 16), QStringLiteral("tabs: selected, notice dot, plain"));
    return section;
}

// Places three filled lists side by side with gutters of 10: they cover 10 to 290, 300 to 490 and
// 500 to 710 of the 720 unit width.
QWidget *GalleryPanels::BuildLists()
{
    auto *section = new GallerySection(
        QStringLiteral("Lists (CListCtrlCl, CIconListBox, CNoteListBox)"),
        QSize(Scaled(720), Scaled(200)));
    auto *report = new CListCtrlCl(section);
    report->setGeometry(S(10, 30, 280, 160));
    // The widths 100, 90 and 70 add up to 260 in a list 280 wide, which leaves 20 units for the
    // frame and a scroll bar.
    report->InsertColumnEx(0, QStringLiteral("Number"), CListCtrlCl::LVCFMT_LEFT, Scaled(100));
    report->InsertColumnEx(1, QStringLiteral("Time"), CListCtrlCl::LVCFMT_CENTER, Scaled(90));
    report->InsertColumnEx(2, QStringLiteral("Result"), CListCtrlCl::LVCFMT_RIGHT, Scaled(70));
    report->SetRowHeight(Scaled(24));
    report->GetHeader()->m_fHeight = 1.2f;
    const char *rows[][3] = {{"10.1.2.30", "09:12", "Answered"},
                             {"h323:room7", "10:40", "Busy"},
                             {"10.1.2.31", "11:05", "Answered"}};
    for (int i = 0; i < 3; ++i) {
        // The row has to be inserted with its first column before the other two columns can be
        // filled, since SetItemText addresses an existing row.
        report->InsertItem(i, QString::fromUtf8(rows[i][0]));
        report->SetItemText(i, 1, QString::fromUtf8(rows[i][1]));
        report->SetItemText(i, 2, QString::fromUtf8(rows[i][2]));
    }
    report->topLevelItem(1)->setSelected(true);

    auto *icons = new CIconListBox(section);
    icons->setGeometry(S(300, 30, 190, 160));
    icons->SetItemHeight(Scaled(28));
    icons->SetIcons(m_images.Solid(QColor(0x9A, 0xB6, 0xE0), QSize(36, 36), 18),
                    m_images.Solid(QColor(0x3C, 0xC8, 0x5A), QSize(20, 20), 10),
                    m_images.Solid(QColor(0xC0, 0xC4, 0xCA), QSize(20, 20), 10));
    icons->AddString(QStringLiteral("Chosen users (3)"));
    icons->AddString(QStringLiteral("Alice Wang"));
    icons->AddString(QStringLiteral("Bartholomew Longname-Smith"));
    icons->AddString(QStringLiteral("Chen Li"));
    // Rows count from 0 and include the title line, so 1 and 3 are the first and third names. Row
    // 2, the long name, is left unflagged and becomes the current row.
    icons->SetItemFlag(1, true);
    icons->SetItemFlag(3, true);
    icons->setCurrentRow(2);

    auto *notes = new CNoteListBox(section);
    notes->setGeometry(S(500, 30, 210, 160));
    const QImage *noteIcon = m_images.Solid(QColor(0xED, 0x85, 0x33), QSize(20, 21), 4);
    // A radius of 7 on a height of 14 gives the badge fully round ends. Of the notes added below,
    // the first carries the number 2 and the others 0.
    notes->SetBadgeImage(m_images.Solid(QColor(0xF0, 0x3C, 0x3C), QSize(30, 14), 7));
    notes->AddHeader(QStringLiteral("Today"));
    notes->AddNote(QStringLiteral("Conference booked for 3 pm"), noteIcon, 2);
    notes->AddNote(QStringLiteral("Roll call finished"), noteIcon, 0);
    notes->AddHeader(QStringLiteral("Yesterday"));
    notes->AddNote(QStringLiteral("Recording saved"), noteIcon, 0);
    notes->setCurrentRow(2);
    return section;
}
