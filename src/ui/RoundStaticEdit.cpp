/*
 * Combines an edit and a clear button into one search box and paints the icon and outline around
 * them. Layout and paintEvent both compute the same RoundSearchLayout from the current size, so
 * the child controls and the painted icon stay aligned. A text change runs through OnTextChanged,
 * which switches the clear button and tells the parent. Clearing takes that same path first and
 * then sends a second message of its own.
 */
#include "ui/RoundStaticEdit.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/ControlNotify.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/RoundSearchLayout.h"
#include "ui/RoundedOutline.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitTheme.h"

#include <QImage>
#include <QPainter>
#include <QPointer>

namespace {
constexpr unsigned kClearImage = 1104;
constexpr unsigned kIconImage = 1106;

// The magnifier drawn when the skin has none.
void PaintMagnifier(QPainter &p, const QRect &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x99, 0x99, 0x99), std::max(1.2, r.width() / 8.0)));
    p.setBrush(Qt::NoBrush);
    // The lens circle takes 68 percent of the side; the handle starts just inside its lower right
    // and runs to the corner.
    const double d = r.width() * 0.68;
    p.drawEllipse(QRectF(r.left() + 0.5, r.top() + 0.5, d, d));
    p.drawLine(QPointF(r.left() + d * 0.92, r.top() + d * 0.92),
               QPointF(r.right() + 0.5, r.bottom() + 0.5));
    p.restore();
}
} // namespace

CRoundStaticEdit::CRoundStaticEdit(QWidget *parent, int id)
    : QWidget(parent), m_pEdit(new CEditXP(this, kEditId)), m_pClear(new CQvPngButton(this, kClearId))
{
    SetDlgCtrlID(this, id);
    m_pClear->setText(QStringLiteral("del"));
    m_pClear->m_nFallbackGlyph = CQvPngButton::GlyphClear;
    m_pClear->hide();
    m_pClear->setCursor(Qt::ArrowCursor);
    m_pEdit->setMaxLength(kMaxText);
    connect(m_pEdit, &QLineEdit::textChanged, this, [this](const QString &t) { OnTextChanged(t); });
    connect(m_pClear, &QAbstractButton::clicked, this, [this] { OnClear(); });
}

CRoundStaticEdit::~CRoundStaticEdit() = default;

void CRoundStaticEdit::SetLimitText(int n)
{
    // Zero or a negative number lifts the limit to 32767, which is QLineEdit's own default.
    m_pEdit->setMaxLength(n > 0 ? n : 32767);
}

void CRoundStaticEdit::SetImages(const QImage *clear, const QImage *icon)
{
    m_pClearImage = clear;
    m_pIconImage = icon;
    // Marks the images as settled so that Layout does not replace them with the skin's. The
    // pointers are kept without a copy, so the owner must keep both images alive while the box
    // uses them. A null icon leads to the drawn magnifier.
    m_bImagesLoaded = true;
    Layout();
    update();
}

void CRoundStaticEdit::SetEditTop(int offset)
{
    m_nEditTop = offset;
    Layout();
}

QString CRoundStaticEdit::GetWindowText() const
{
    return m_pEdit->text();
}

void CRoundStaticEdit::SetWindowText(const QString &text)
{
    m_pEdit->setText(text);
}

void CRoundStaticEdit::Layout()
{
    // The skin images are looked up at the first layout only, and not at all when the owner has
    // set images before it.
    if (!m_bImagesLoaded) {
        CConfigManger &config = CConfigManger::Instance();
        m_pClearImage = config.LoadPNG(kClearImage);
        m_pIconImage = config.LoadPNG(kIconImage);
        m_bImagesLoaded = true;
    }
    const RoundSearchLayout layout = RoundSearchLayout::Compute(rect(), m_nEditTop);
    m_pClear->SetImages(m_pClearImage, m_pClearImage, m_pClearImage, m_pClearImage,
                        m_pClearImage, m_pClearImage, m_pClearImage);
    m_pClear->MoveWindow(layout.clear);
    m_pEdit->setGeometry(layout.edit);
    // The edit's frame takes the fill colour and so disappears into it.
    m_pEdit->SetBorderColor(RGB(m_fill.red(), m_fill.green(), m_fill.blue()));
    m_pEdit->setFont(ToolkitTheme::DefaultFont());
    m_pEdit->setTextMargins(0, 0, 0, 0);
    m_pEdit->update();
}

void CRoundStaticEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const RoundSearchLayout layout = RoundSearchLayout::Compute(rect(), m_nEditTop);
    if (m_pIconImage && !m_pIconImage->isNull())
        painter.drawImage(layout.icon, *m_pIconImage);
    else
        PaintMagnifier(painter, layout.icon);
    RoundedOutline::Draw(painter, QRectF(rect()),
                         RoundedOutline::SearchBoxRadii(width(), height()), m_outline);
}

void CRoundStaticEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CRoundStaticEdit::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    Layout();
}

void CRoundStaticEdit::OnTextChanged(const QString &text)
{
    // Hiding a focused clear button would pass the focus on, so the edit takes it back. This also
    // happens when SetWindowText empties the box.
    if (text.isEmpty()) {
        m_pClear->hide();
        m_pEdit->setFocus();
    } else {
        m_pClear->show();
    }
    NotifyParent(this, WM_SEARCH_ENTER, WPARAM(this), 0);
}

void CRoundStaticEdit::OnClear()
{
    // Emptying the text notifies the parent through OnTextChanged, and its handler may delete this
    // box. The guarded pointer then turns null and the second message is skipped.
    QPointer<CRoundStaticEdit> self(this);
    m_pEdit->setText(QString());
    if (self)
        NotifyParent(this, WM_SEARCH_CHANGED, WPARAM(this), 0);
}
