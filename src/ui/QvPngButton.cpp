/*
 * Paints an image button from a few state flags and tells its parent about hovering and presses.
 * Setters store the appearance and ask for a repaint; DrawItem then takes image and colour from
 * CurrentChoice and paints from the background up to the drop mark. Hovering starts in enterEvent
 * and stops in EndHover, called by leaveEvent or, if the pointer was still over the button, by a
 * timer. The hint runs alongside: OnHoverStart arms it, and a press, hiding or EndHover disarms
 * it.
 */
#include "ui/QvPngButton.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/ControlNotify.h"
#include "ui/RoundedOutline.h"
#include "ui/ToolkitMessages.h"
#include "ui/ThemeIcons.h"
#include "ui/ToolkitTheme.h"
#include "ui/XETip.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>

using namespace PngButtonState;

namespace {

constexpr std::array<int, 9> kFixedSizeIds = {1035, 1036, 1039, 1040, 1041, 1043, 1051, 1251, 1305};

// The plain face drawn when the skin has no image: a filled rounded box whose colour suits
// the caption colour (light captions get the accent colour, dark ones a white box).
void PaintPlainFace(QPainter &p, const QRect &r, const QColor &text, Look look)
{
    // Lightness runs from 0 to 255, so a white caption (255) gets the accent face and a black one
    // (0) the white box.
    const bool lightCaption = text.lightness() > 160;
    QColor fill = lightCaption ? ColorFromRef(ToolkitTheme::AccentColor()) : QColor(Qt::white);
    QColor border = lightCaption ? fill.darker(115) : QColor(0xCC, 0xCC, 0xCC);
    switch (look) {
    case LookHover:
        fill = lightCaption ? fill.lighter(112) : QColor(0xF2, 0xF6, 0xFC);
        break;
    case LookPressed:
        fill = lightCaption ? fill.darker(118) : QColor(0xE2, 0xE8, 0xF0);
        break;
    case LookDisabled:
        fill = QColor(0xE6, 0xE6, 0xE6);
        border = QColor(0xD0, 0xD0, 0xD0);
        break;
    case LookNormal:
        break;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    // The half-pixel inset centres the one-pixel pen on whole pixels, which keeps the border sharp
    // and inside the rectangle.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.restore();
}

// Draws the glyph in a square centred in the rectangle, as large as its shorter side allows.
// Insets and pen widths follow that side, with a lower limit on the pen so that a small cross
// stays visible: for GlyphClose a side of 18 gives a pen of 2, while a side of 9 would give 1 and
// is raised to 1.5.
void PaintGlyph(QPainter &p, const QRect &r, CQvPngButton::FallbackGlyph glyph, Look look)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(r.width(), r.height());
    const QRectF box(r.center().x() - side / 2.0 + 0.5, r.center().y() - side / 2.0 + 0.5,
                     side - 1, side - 1);
    if (glyph == CQvPngButton::GlyphClose) {
        // A white cross, for title bands.
        QColor c = look == LookHover || look == LookPressed ? QColor(255, 255, 255)
                                                             : QColor(235, 240, 250);
        if (look == LookDisabled)
            c = QColor(200, 200, 200);
        p.setPen(QPen(c, std::max(1.5, side / 9.0), Qt::SolidLine, Qt::RoundCap));
        const QRectF in = box.adjusted(side * 0.22, side * 0.22, -side * 0.22, -side * 0.22);
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
    } else if (glyph == CQvPngButton::GlyphClear) {
        // A grey disc with a white cross, for search boxes.
        p.setPen(Qt::NoPen);
        p.setBrush(look == LookHover || look == LookPressed ? QColor(0x88, 0x88, 0x88)
                                                            : QColor(0xB4, 0xB4, 0xB4));
        p.drawEllipse(box);
        p.setPen(QPen(Qt::white, std::max(1.2, side / 10.0), Qt::SolidLine, Qt::RoundCap));
        const QRectF in = box.adjusted(side * 0.3, side * 0.3, -side * 0.3, -side * 0.3);
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
    }
    p.restore();
}

} // namespace

CQvPngButton::CQvPngButton(QWidget *parent, int id)
    : QAbstractButton(parent),
      m_textColors{RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(109, 109, 109)}
{
    SetDlgCtrlID(this, id);
    // A click leaves the keyboard focus where it was, for instance in an edit box beside the
    // button.
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

CQvPngButton::~CQvPngButton() = default;

// Sets every slot listed here, so an argument left out clears its image, whereas LoadImages keeps
// the old one for an id of 0. Only the pointers are stored: the images must live as long as the
// button may draw them.
void CQvPngButton::SetImages(const QImage *normal, const QImage *pressed, const QImage *hover,
                             const QImage *disabled, const QImage *checked,
                             const QImage *checkedPressed, const QImage *checkedHover)
{
    m_images[ImgNormal] = normal;
    m_images[ImgPressed] = pressed;
    m_images[ImgHover] = hover;
    m_images[ImgDisabled] = disabled;
    m_images[ImgChecked] = checked;
    m_images[ImgCheckedPressed] = checkedPressed;
    m_images[ImgCheckedHover] = checkedHover;
    m_bImagesRequested = true;
    m_bHovering = false;
    update();
}

void CQvPngButton::LoadImages(unsigned normal, unsigned pressed, unsigned hover,
                              unsigned disabled, unsigned checked, unsigned checkedPressed,
                              unsigned checkedHover)
{
    // The images stay owned by the cache: the button only points at them.
    CConfigManger &config = CConfigManger::Instance();
    const std::array<std::pair<unsigned, int>, 7> ids = {{{normal, ImgNormal},
                                                          {pressed, ImgPressed},
                                                          {hover, ImgHover},
                                                          {disabled, ImgDisabled},
                                                          {checked, ImgChecked},
                                                          {checkedPressed, ImgCheckedPressed},
                                                          {checkedHover, ImgCheckedHover}}};
    for (const auto &[id, slot] : ids) {
        if (id != 0)
            m_images[size_t(slot)] = config.LoadPNGForDpi(id);
    }
    // Set even when a load gave nothing, because this flag is what lets DrawItem draw a fallback
    // for a missing image.
    m_bImagesRequested = true;
    update();
}

void CQvPngButton::SetWindowText(const QString &caption)
{
    setText(caption);
    // While a short caption is drawn, the tip carries the window text and has to follow its
    // changes.
    if (!m_strCaption.isEmpty())
        setToolTip(caption);
    RefreshBackground();
}

void CQvPngButton::SetShortCaption(const QString &caption)
{
    m_strCaption = caption;
    // setToolTip sends ToolTipChange, and event() turns that into the skinned hint, or switches
    // the hint off when the text is empty.
    setToolTip(caption.isEmpty() ? QString() : text());
    RefreshBackground();
}

void CQvPngButton::EnableWindow(bool enable)
{
    setEnabled(enable);
    RefreshBackground();
}

void CQvPngButton::SetCheck(int check)
{
    if (check == m_nChecked)
        return;
    // The value is kept as given for GetCheck; CurrentChoice treats any value other than 0 as
    // checked.
    m_nChecked = check;
    RefreshBackground();
}

void CQvPngButton::SetTextColors(COLORREF normal, COLORREF hover, COLORREF pressed,
                                 COLORREF disabled)
{
    m_textColors = {normal, hover, pressed, disabled};
    update();
}

void CQvPngButton::SetStateFont(const QFont &font)
{
    m_fonts.fill(font);
    // FontFor ignores m_fonts while this flag is on, so filling the array alone would change
    // nothing on screen.
    m_bUseDefaultFont = false;
    update();
}

void CQvPngButton::SetStateFonts(const QFont &normal, const QFont &hover, const QFont &pressed,
                                 const QFont &disabled)
{
    m_fonts = {normal, hover, pressed, disabled};
    m_bUseDefaultFont = false;
    update();
}

// Also shows the caption. It does not leave the mode chosen by SetTextRect.
void CQvPngButton::SetTextOffset(int dx, int dy)
{
    m_textOffset = QPoint(dx, dy);
    m_bTextShown = true;
    update();
}

void CQvPngButton::SetTextRect(const QRect &rect)
{
    m_rcText = rect;
    // From here on TextLayout works from the given rectangle, which does not follow later changes
    // of the button's size.
    m_bOffsetMode = false;
    m_bTextShown = true;
    update();
}

void CQvPngButton::SetImagePos(int x, int y, int cx, int cy)
{
    m_imageOrigin = QRect(x, y, cx, cy);
    m_bImageOriginOff = false;
    // With this flag off DrawItem takes only the corner from m_imageOrigin and the size from the
    // button; SetImageRect turns it on to use the whole rectangle.
    m_bImageSized = false;
    update();
}

void CQvPngButton::SetImageRect(const QRect &rect)
{
    m_imageOrigin = rect;
    m_bImageOriginOff = false;
    m_bImageSized = true;
    update();
}

// Stores the hint without arming it; OnHoverStart does that when the pointer next comes over the
// button.
void CQvPngButton::SetTipText(const QString &tipText, BYTE flag)
{
    // Every button shows the one process-wide hint.
    if (!m_tip) {
        m_tip = &CXETip::Instance();
        if (!m_tip->LeftWnd())
            m_tip->Create();
    }
    m_strTip = tipText;
    m_nTipFlag = flag;
    m_bTipOn = true;
}

// Each face uses one image for both pressed and hover. SetImages clears the disabled and checked
// slots on the way, so custom images for those states have to be set after this call.
void CQvPngButton::SetDialogFace(DialogFace face)
{
    CConfigManger &config = CConfigManger::Instance();
    switch (face) {
    case FacePrimary: {
        const QImage *hover = config.LoadPNGForDpi(176);
        SetImages(config.LoadPNGForDpi(178), hover, hover);
        SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xDDDDDD);
        SetShowText(true);
        break;
    }
    case FaceSecondary: {
        const QImage *hover = config.LoadPNGForDpi(652);
        SetImages(config.LoadPNGForDpi(650), hover, hover);
        SetTextColors(0x888888, 0x888888, 0x888888, 0xBBBBBB);
        SetShowText(true);
        break;
    }
    case FaceClose: {
        const QImage *hover = config.LoadPNGForDpi(160);
        SetImages(config.LoadPNGForDpi(162), hover, hover);
        // DrawFallback paints this cross when there is no image to draw for the state.
        m_nFallbackGlyph = GlyphClose;
        SetShowText(false);
        break;
    }
    }
    // Without a background fill the transparent parts of the plate show what lies behind the
    // button.
    m_clrBackground = kNoColor;
}

bool CQvPngButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTipChange:
        // A tip set through Qt's setToolTip arrives here and keeps the flag of the last SetTipText
        // call.
        if (!toolTip().isEmpty()) {
            SetTipText(toolTip(), m_nTipFlag);
        } else if (m_bTipOn) {
            m_bTipOn = false;
            m_hoverTip.Disarm();
        }
        break;
    case QEvent::ToolTip:
        // The skinned hint takes the place of the desktop's.
        if (m_bTipOn)
            return true;
        break;
    case QEvent::Hide:
        // A button that goes away under the pointer takes its hint with it.
        m_hoverTip.Disarm();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

// A button with see-through parts may need the parent's pixels beneath it redrawn too, which
// m_bRefreshParent asks for. geometry() is already in the parent's coordinates, as the parent's
// update expects.
void CQvPngButton::RefreshBackground()
{
    if (m_bRefreshParent && parentWidget())
        parentWidget()->update(geometry());
    update();
}

bool CQvPngButton::IsFixedSizeId(int id)
{
    return std::find(kFixedSizeIds.begin(), kFixedSizeIds.end(), id) != kFixedSizeIds.end();
}

void CQvPngButton::MoveWindow(const QRect &rect, bool repaint)
{
    setGeometry(rect);
    if (repaint)
        update();
}

// Grows the widget around the requested place, and DrawnRect takes the margin off again. At scale
// 1 a move to 10, 10 with size 20 by 20 gives a widget at 5, 5 of 30 by 30: the picture stays
// where it was asked for, while the area that reacts to the mouse is larger.
void CQvPngButton::MoveWindow(int x, int y, int width, int height, bool repaint)
{
    if (m_bEnlargeOnMove && !IsFixedSizeId(GetDlgCtrlID(this))) {
        m_bEnlarged = true;
        const int margin = Scaled(5);
        setGeometry(x - margin, y - margin, width + Scaled(10), height + Scaled(10));
    } else {
        setGeometry(x, y, width, height);
    }
    if (repaint)
        update();
}

QRect CQvPngButton::DrawnRect() const
{
    if (m_bEnlarged && !IsFixedSizeId(GetDlgCtrlID(this))) {
        const int margin = Scaled(5);
        return rect().adjusted(margin, margin, -margin, -margin);
    }
    return rect();
}

// A null pointer and an image without pixels both count as missing, so ChooseButton is told only
// of slots that can be drawn.
std::array<bool, ImageCount> CQvPngButton::PresentImages() const
{
    std::array<bool, ImageCount> present{};
    for (size_t i = 0; i < present.size(); ++i)
        present[i] = m_images[i] && !m_images[i]->isNull();
    return present;
}

// Image, caption font, caption colour and icon colour come from this one choice, so a subclass
// that overrides it changes them together.
Choice CQvPngButton::CurrentChoice() const
{
    return ChooseButton({isDown(), !isEnabled(), m_bHovering, m_nChecked != 0}, PresentImages());
}

QFont CQvPngButton::FontFor(Look look) const
{
    return m_bUseDefaultFont ? ToolkitTheme::DefaultFont() : m_fonts[look];
}

void CQvPngButton::ShowTipAt(int xOffset)
{
    m_hoverTip.Arm(m_tip, m_strTip, xOffset);
}

void CQvPngButton::OnHoverStart()
{
    if (m_bTipOn)
        ShowTipAt(0);
}

// A glyph goes before the plain face. With neither a glyph nor a shown caption nothing is painted,
// which leaves a button with only an icon bare.
void CQvPngButton::DrawFallback(QPainter &painter, const QRect &r, const Choice &choice)
{
    if (m_nFallbackGlyph != GlyphNone) {
        PaintGlyph(painter, r, m_nFallbackGlyph, choice.colour);
        return;
    }
    if (m_bTextShown && !CaptionText().isEmpty())
        PaintPlainFace(painter, r, ColorFromRef(m_textColors[choice.colour]), choice.colour);
}

void CQvPngButton::DrawItem(QPainter &painter)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect drawn = DrawnRect();

    if (m_clrBackground != kNoColor)
        painter.fillRect(drawn, ColorFromRef(m_clrBackground));
    if (m_bHovering && m_bHoverFill)
        painter.fillRect(drawn, m_clrHoverFill);

    const Choice choice = CurrentChoice();

    // A negative index means that no image was chosen for the state.
    const QImage *image = choice.image >= 0 ? m_images[size_t(choice.image)] : nullptr;
    // The image fills the drawn rectangle by default, the given rectangle after SetImageRect, or
    // an area of the button's size starting at the given corner after SetImagePos.
    const QRect target = m_bImageOriginOff ? drawn
                         : m_bImageSized     ? m_imageOrigin
                                             : QRect(m_imageOrigin.topLeft(), size());
    // The fallback needs a request for images first, so a button that was never given any draws no
    // face behind its caption.
    if (image && !image->isNull())
        painter.drawImage(target, *image);
    else if (m_bImagesRequested)
        DrawFallback(painter, target, choice);

    if (const ThemeIcons::Wanted icon = IconWanted(); !icon.name.isEmpty()) {
        const QPixmap pixmap = ThemeIcons::InstalledPixmap(icon.name, icon.side, icon.color);
        // An icon without a pixmap is skipped, but TextLayout still keeps its room free, so the
        // caption does not shift.
        if (!pixmap.isNull())
            painter.drawPixmap(IconRect().topLeft(), pixmap);
    }

    DrawButtonText(painter, ColorFromRef(m_textColors[choice.colour]));

    if (m_fCornerRatio > 0.00001f) {
        RoundedOutline::Draw(painter, QRectF(rect()),
                             RoundedOutline::ButtonRadii(width(), height(), m_fCornerRatio),
                             m_clrBorder);
    }
    // Measured from the right edge of the whole button; QRect::right() is the last pixel inside,
    // hence the added 1. At scale 1 a button of 100 by 30 gives m = 11, a triangle with corners at
    // (82, 11), (94, 11) and (88, 19), and a dividing line at x 76.5 from y 2 to 27.
    if (m_bDropMark) {
        const QRect r = rect();
        const int m = (r.height() - Scaled(8)) / 2;
        const int w = Scaled(12);
        const int rr = Scaled(6);
        const int right = r.right() + 1;
        const QPointF tri[3] = {QPointF(right - rr - w, r.top() + m),
                                QPointF(right - rr, r.top() + m),
                                QPointF(right - rr - w / 2.0, r.bottom() + 1 - m)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xAA, 0xAA, 0xAA));
        painter.drawPolygon(tri, 3);
        painter.setPen(QPen(QColor(0xCC, 0xCC, 0xCC), 1));
        painter.drawLine(QPointF(right - 2 * w + 0.5, Scaled(2)),
                         QPointF(right - 2 * w + 0.5, r.height() - Scaled(3)));
    }
}

void CQvPngButton::SetThemeIcon(const QString &name, const QColor &color)
{
    if (name == m_strIcon && color == m_clrIcon)
        return;
    m_strIcon = name;
    m_clrIcon = color;
    RefreshBackground();
}

void CQvPngButton::SetIconSide(int side)
{
    m_nIconSide = side;
    update();
}

ThemeIcons::Wanted CQvPngButton::IconWanted() const
{
    if (m_strIcon.isEmpty())
        return {};
    const Choice choice = CurrentChoice();
    // The owner's colour gives way to the caption's colour in the disabled look, so that icon and
    // caption look disabled together.
    const QColor colour = m_clrIcon.isValid() && choice.colour != LookDisabled
                              ? m_clrIcon
                              : ColorFromRef(m_textColors[choice.colour]);
    return {m_strIcon, IconRect().width(), colour};
}

// The side is limited to the drawn height. At scale 1, a button drawn at 100 by 30 with a 20-pixel
// icon puts it at y 5, and at x 8 beside a caption or x 40 when centred.
QRect CQvPngButton::IconRect() const
{
    if (m_strIcon.isEmpty())
        return QRect();
    const QRect drawn = DrawnRect();
    const int side = std::min(Scaled(m_nIconSide), drawn.height());
    const int top = drawn.top() + (drawn.height() - side) / 2;
    if (m_bTextShown && !CaptionText().isEmpty())
        return QRect(drawn.left() + Scaled(8), top, side, side);
    return QRect(drawn.left() + (drawn.width() - side) / 2, top, side, side);
}

// Uses the same left margin and gap as IconRect and TextLayout; change them together or captions
// get cut. At scale 1 a 20-pixel icon with a 50-pixel caption needs 8 + 20 + 6 + 50 + 8 = 92, and
// the icon alone 20 + 16 = 36.
int CQvPngButton::PreferredWidth(bool withCaption) const
{
    const int icon = m_strIcon.isEmpty() ? 0 : Scaled(m_nIconSide);
    if (!withCaption || CaptionText().isEmpty())
        return icon + Scaled(16);
    const int caption = CaptionAdvance();
    return Scaled(8) + (icon ? icon + Scaled(6) : 0) + caption + Scaled(8);
}

int CQvPngButton::CaptionAdvance() const
{
    const QString text = CaptionText();
    // Asking FontFor every time means that a changed default font is noticed as well as one set by
    // the owner.
    const std::array<QFont, 4> fonts{FontFor(PngButtonState::LookNormal),
                                     FontFor(PngButtonState::LookHover),
                                     FontFor(PngButtonState::LookPressed),
                                     FontFor(PngButtonState::LookDisabled)};
    // A width of -1 marks a cache that was never filled; 0 is a valid result for an empty caption.
    if (m_measured.width >= 0 && m_measured.text == text && m_measured.fonts == fonts)
        return m_measured.width;
    int widest = 0;
    for (const QFont &font : fonts)
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(text));
    m_measured = {text, fonts, widest};
    return widest;
}

// Gives the caption's room in one of three ways: right of the icon, inside the drawn rectangle
// moved by m_textOffset, or inside the rectangle from SetTextRect. That last mode is used even
// when there is an icon.
QRect CQvPngButton::TextLayout() const
{
    QRect layout;
    if (!m_strIcon.isEmpty() && m_bOffsetMode) {
        // Right of the icon, left-aligned.
        layout = DrawnRect();
        layout.setLeft(IconRect().right() + 1 + Scaled(6));
        layout.setRight(layout.right() - Scaled(4));
        return layout;
    }
    if (m_bOffsetMode) {
        layout = DrawnRect();
        // setLeft and setTop move one edge and leave the opposite one in place, so an offset also
        // narrows the room in which ShownText cuts the caption.
        layout.setLeft(layout.left() + m_textOffset.x());
        layout.setTop(layout.top() + m_textOffset.y());
    } else {
        layout = m_rcText;
        layout.setLeft(m_rcText.left() + m_textOffset.x() + Scaled(8));
        layout.setTop(m_rcText.top() + Scaled(1));
    }
    return layout;
}

// At scale 1 an unenlarged button of width 100 with a 20-pixel icon leaves 62 pixels for text, so
// 38 are taken; a 50-pixel caption then needs 50 + 38 + 8 = 96.
int CQvPngButton::FitWidthToText(int minWidth)
{
    // The widest of the state fonts, with the space the drawn layout takes off the width.
    const int needed = CaptionAdvance() + width() - TextLayout().width() + Scaled(8);
    resize(std::max(minWidth, needed), height());
    return width();
}

QString CQvPngButton::ShownText() const
{
    if (!m_bTextShown)
        return QString();
    // Cut with the font of the current state, so where the states have different fonts the shown
    // text can change on hover.
    const QFont font = FontFor(CurrentChoice().font);
    return QFontMetrics(font).elidedText(CaptionText(), Qt::ElideRight, TextLayout().width());
}

void CQvPngButton::DrawButtonText(QPainter &painter, const QColor &color)
{
    if (!m_bTextShown || CaptionText().isEmpty())
        return;
    const Look look = CurrentChoice().font;
    const QFont font = FontFor(look);
    const QRect layout = TextLayout();
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = ShownText();
    // Beside an icon the caption stays left-aligned whatever m_bCenterText says, which keeps the
    // gap between them constant.
    const bool centred = m_bCenterText && m_strIcon.isEmpty();
    painter.drawText(layout,
                     (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter
                         | Qt::TextSingleLine,
                     shown);
}

void CQvPngButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawItem(painter);
}

void CQvPngButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // The pointer is back before the hover was ended, so the watch stops; the return below spares
    // the parent a second WM_BUTTON_HOVER.
    m_leaveCheck.stop();
    if (m_bHovering)
        return;
    m_bHovering = true;
    RefreshBackground();
    // The hover flag is set before the hint and the parent's notice, so both find IsHovering()
    // true.
    OnHoverStart();
    if (m_bNotifyHover)
        NotifyParent(this, WM_BUTTON_HOVER, WPARAM(GetDlgCtrlID(this)), 0);
}

void CQvPngButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (!m_bHovering)
        return;
    // The display can take the pointer from the room's window while it rests on the button
    // (seen on a loaded X server as the button's hint came up): the hover, and its hint, last
    // while the pointer is over the button.
    if (PointerOver()) {
        m_leaveCheck.start(kLeaveCheckMs, this);
        return;
    }
    EndHover();
}

// Only the leave check is handled here. Other timers go to the base class, which runs its own for
// auto-repeat and animateClick. While the pointer stays over the button the timer simply keeps
// firing.
void CQvPngButton::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_leaveCheck.timerId()) {
        QAbstractButton::timerEvent(event);
        return;
    }
    if (!PointerOver())
        EndHover();
}

// The cursor position is global and has to be mapped to the button first. A hidden button counts
// as left, so a running check ends its hover. Only the rectangle is tested: a window lying over
// the button makes no difference.
bool CQvPngButton::PointerOver() const
{
    return isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
}

// Reached from leaveEvent and from the timer. Stopping the timer first ensures one WM_BUTTON_LEAVE
// for each hover, since no later tick can come back here.
void CQvPngButton::EndHover()
{
    m_leaveCheck.stop();
    m_bHovering = false;
    m_hoverTip.Disarm();
    update();
    if (m_bNotifyHover)
        NotifyParent(this, WM_BUTTON_LEAVE, WPARAM(GetDlgCtrlID(this)), 0);
}

void CQvPngButton::mousePressEvent(QMouseEvent *event)
{
    m_hoverTip.Disarm();
    if (event->button() == Qt::LeftButton && m_bNotifyPress) {
        // The parent may delete the button while handling the notice. The QPointer then turns
        // null, and returning at once avoids touching the destroyed object.
        QPointer<CQvPngButton> self(this);
        NotifyParent(this, WM_BUTTON_DOWN, WPARAM(GetDlgCtrlID(this)), 0);
        if (!self)
            return;
    }
    QAbstractButton::mousePressEvent(event);
}

void CQvPngButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The parent gets WM_BUTTON_UP before the base class handles the release and emits clicked,
    // and also when the pointer was dragged off the button. The QPointer guards against deletion
    // as in mousePressEvent.
    if (event->button() == Qt::LeftButton && m_bNotifyPress) {
        QPointer<CQvPngButton> self(this);
        NotifyParent(this, WM_BUTTON_UP, WPARAM(GetDlgCtrlID(this)), 0);
        if (!self)
            return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}
