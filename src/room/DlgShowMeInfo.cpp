/*
 * Draws the small card for the user's own login and handles its single button, which ends the
 * program. The constructor builds the controls once from a table of unscaled places, and Refresh
 * later fills them from the user source, showing either the account rows or a centred note in the
 * same space. A click on the button runs a modal confirmation, and a yes posts WM_CLOSE to the
 * start-up window. Because the card can be destroyed while that box is open, the click handler
 * checks that it still exists before it touches a member again.
 */
#include "room/DlgShowMeInfo.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "platform/Colorref.h"
#include "room/OwnUserSource.h"
#include "ui/ControlNotify.h"
#include "ui/DlgPopMsg.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLabelColor = RGB(0x80, 0x86, 0x8F);
constexpr COLORREF kValueColor = RGB(0x33, 0x33, 0x33);

enum TextId : unsigned {
    TextCaption = 1,
    TextDecline = 7,
    TextEnd = 5243,
    TextNoAccount = 5246,
    TextNumberLabel = 5249,
    TextAccountLabel = 5252,
    TextShortLabel = 5255,
    TextTextLabel = 5258,
    TextQuestion = 5261,
    TextConfirm = 5264,
};

// The account fields in the order of m_fields: control id and place on the unscaled card.
struct FieldPlace
{
    int id;
    QRect rect;
    bool label;
};

// Unscaled columns: a label runs from 20 to 92, its value from 96 to 226, which leaves 20 free at
// the right of the 246 wide card.
constexpr int kLabelX = 20;
constexpr int kValueX = 96;
constexpr int kLabelW = 72;
constexpr int kValueW = 130;
constexpr int kRowH = 22;

// An entry's index is also its index in m_fields: the constructor fills by it and Field() looks up
// by it. A new row therefore needs the array size and both loops changed together.
const FieldPlace kFields[8] = {
    {CDlgShowMeInfo::IdAccountLabel, QRect(kLabelX, 52, kLabelW, kRowH), true},
    {CDlgShowMeInfo::IdAccount, QRect(kValueX, 52, kValueW, kRowH), false},
    {CDlgShowMeInfo::IdNumberLabel, QRect(kLabelX, 82, kLabelW, kRowH), true},
    {CDlgShowMeInfo::IdNumber, QRect(kValueX, 82, kValueW, kRowH), false},
    {CDlgShowMeInfo::IdTextLabel, QRect(kLabelX, 112, kLabelW, kRowH), true},
    {CDlgShowMeInfo::IdText, QRect(kValueX, 112, kValueW, kRowH), false},
    {CDlgShowMeInfo::IdShortLabel, QRect(kLabelX, 142, kLabelW, kRowH), true},
    {CDlgShowMeInfo::IdShort, QRect(kValueX, 142, kValueW, kRowH), false},
};

QRect ScaledRect(const QRect &r)
{
    return QRect(Scaled(r.x()), Scaled(r.y()), Scaled(r.width()), Scaled(r.height()));
}

} // namespace

// Builds the controls without texts; these come with Refresh. The card keeps only pointers to the
// two images and does not free them.
CDlgShowMeInfo::CDlgShowMeInfo(IOwnUserSource *source, QWidget *host)
    : CWndT<QWidget>(host), m_pSource(source), m_pHost(host)
{
    setFixedSize(Scaled(kWidth), Scaled(kHeight));
    CConfigManger &config = CConfigManger::Instance();
    m_pBackground = config.LoadPNGForDpi(ImageBackground);
    m_pButtonImage = config.LoadPNGForDpi(ImageButton);

    m_pName = AddLabel(IdName, QRect(16, 4, 214, 24), kWhite);
    m_pName->SetBoldFont();
    m_pName->SetCutOnPurpose();
    for (int i = 0; i < 8; ++i) {
        const FieldPlace &place = kFields[i];
        m_fields[i] = AddLabel(place.id, place.rect, place.label ? kLabelColor : kValueColor);
        if (!place.label)
            m_fields[i]->SetCutOnPurpose();
    }
    // The note covers 70 to 130, over the account rows, so ShowAccountFields shows one or the
    // other.
    m_pNote = AddLabel(IdNote, QRect(16, 70, 214, 60), kValueColor);
    m_pNote->ClearAlignLeft();
    m_pNote->SetAlignCenter();
    m_pNote->hide();

    m_pEnd = new CQvPngButton(this, IdEnd);
    m_pEnd->SetExpandOnMove(false);
    m_pEnd->SetImages(m_pButtonImage);
    m_pEnd->SetTextColors(kWhite, kWhite, kWhite, kWhite);
    m_pEnd->SetShowText(true);
    m_pEnd->setGeometry(ScaledRect(QRect(63, 192, 120, 30)));
    QObject::connect(m_pEnd, &QAbstractButton::clicked, this, [this] { OnEndClicked(); });
}

CDlgShowMeInfo::~CDlgShowMeInfo() = default;

CTransparentStatic *CDlgShowMeInfo::AddLabel(int id, const QRect &rect, COLORREF color)
{
    auto *label = new CTransparentStatic(this, id);
    label->SetAlignLeft();
    label->m_nVAlign = 1;
    label->SetTextColor(color);
    label->setGeometry(ScaledRect(rect));
    return label;
}

// Returns null for an id that is no label, such as IdEnd. Refresh uses the result unchecked
// because the ids it passes are all in kFields.
CTransparentStatic *CDlgShowMeInfo::Field(ControlId id) const
{
    if (id == IdName)
        return m_pName;
    if (id == IdNote)
        return m_pNote;
    for (int i = 0; i < 8; ++i) {
        if (kFields[i].id == id)
            return m_fields[i];
    }
    return nullptr;
}

void CDlgShowMeInfo::ShowAccountFields(bool show)
{
    for (CTransparentStatic *field : m_fields)
        field->setVisible(show);
    m_pNote->setVisible(!show);
}

void CDlgShowMeInfo::Refresh()
{
    m_pEnd->SetWindowText(GetLangString(TextEnd));
    const OwnUserCardValues values = m_pSource ? m_pSource->GetOwnUserCardValues()
                                               : OwnUserCardValues{};
    // Whole as far as the card has room (a character count cut names short although there
    // was room); beyond it they end in "…" and show whole as the tooltip.
    m_pName->SetWindowText(values.displayName);
    // Only login kind 2 has account rows. For any other kind the rows are hidden and keep their
    // old texts until the next Refresh with kind 2 writes them again.
    if (values.loginKind == 2) {
        Field(IdAccount)->SetWindowText(values.account);
        Field(IdNumber)->SetWindowText(QString::asprintf("%d", values.number));
        Field(IdText)->SetWindowText(values.text);
        Field(IdShort)->SetWindowText(values.shortText);
        Field(IdNumberLabel)->SetWindowText(GetLangString(TextNumberLabel));
        Field(IdShortLabel)->SetWindowText(GetLangString(TextShortLabel));
        // The two fixed labels too, so that a language switch reaches them.
        Field(IdAccountLabel)->SetWindowText(GetLangString(TextAccountLabel));
        Field(IdTextLabel)->SetWindowText(GetLangString(TextTextLabel));
        ShowAccountFields(true);
    } else {
        m_pNote->SetWindowText(GetLangString(TextNoAccount));
        ShowAccountFields(false);
    }
    update();
}

std::unique_ptr<CDlgPopMsg> CDlgShowMeInfo::MakeConfirmBox(QWidget *owner)
{
    auto box = std::make_unique<CDlgPopMsg>(GetLangString(TextCaption), GetLangString(TextQuestion),
                                            0, 1, owner);
    box->SetTexts(GetLangString(TextConfirm), GetLangString(TextDecline));
    return box;
}

// The modal box handles events while it is open, so a second call can arrive before the first has
// returned; m_bConfirming turns it away.
void CDlgShowMeInfo::OnEndClicked()
{
    if (m_bConfirming)
        return;
    m_bConfirming = true;
    m_pEnd->EnableWindow(false);
    // Becomes null if the card is deleted while the box is open. The handler then leaves without
    // touching its members.
    QPointer<CDlgShowMeInfo> self(this);
    int result = IDCANCEL;
    if (m_confirm)
        result = m_confirm(m_pHost);
    else
        result = MakeConfirmBox(m_pHost)->DoModal();
    if (!self)
        return;
    if (result == IDOK) {
        // Asked for after the answer, so that the handle is current. Posting only queues the
        // close, and the lines below still run first.
        const HWND startup = m_pSource ? m_pSource->GetStartupWindow() : nullptr;
        if (!startup || !::PostMessage(startup, WM_CLOSE))
            QV_LOG_WARN("no start-up window to close");
    }
    m_pEnd->EnableWindow(true);
    m_bConfirming = false;
    // Comes last, when the button and the flag are already reset, so the callback finds the card
    // ready for another click.
    if (m_confirmDone)
        m_confirmDone();
}

void CDlgShowMeInfo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_pBackground && !m_pBackground->isNull()) {
        painter.drawImage(rect(), *m_pBackground);
        return;
    }
    // Without the skin image: a white card with a coloured name band.
    QPainterPath card;
    // The half-pixel inset puts the one pixel wide outline on pixel centres, which keeps it sharp
    // with antialiasing.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(card, Qt::white);
    painter.setPen(QColor(0xD8, 0xDC, 0xE2));
    painter.drawPath(card);
    // Keeps the square corners of the band inside the card's rounded ones.
    painter.setClipPath(card);
    painter.fillRect(QRect(0, 0, width(), Scaled(31)), QColor(0x2D, 0x8C, 0xF0));
}

void CDlgShowMeInfo::mousePressEvent(QMouseEvent *event)
{
    // A click on the card stays with the card and never reaches the catcher behind it.
    event->accept();
}

// Qt delivers the second press of a double click as this event, so it has to be accepted as well.
void CDlgShowMeInfo::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
