/*
 * Builds and drives the child controls for one conference row of the list panel. SetImages comes
 * first, because Create reads the image pointers as it makes the controls; after that SetText
 * fills the labels and MoveTo lays everything out against the row's rectangle. SetText, MoveTo,
 * SetBusy and ShowAll may be called before Create, but then they find no controls to change. The
 * row owns its controls through unique_ptr and keeps the id and name for callers.
 */
#include "login/ConfListRow.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "login/LoginTexts.h"
#include "platform/Colorref.h"
#include "ui/QvPngButton.h"
#include "ui/StaticImage.h"
#include "ui/TransparentStatic.h"


namespace {

constexpr COLORREF kGreyText = 0x9B9B9B;
constexpr COLORREF kOrange = 0xED8533;
constexpr COLORREF kWhite = 0xFFFFFF;

// Mouse events pass through the picture to the panel beneath it.
std::unique_ptr<CStaticImage> MakeImage(QWidget *parent, const QImage *image)
{
    auto label = std::make_unique<CStaticImage>(parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->SetImage(image);
    return label;
}

// The row rectangle is already in real pixels; only the offsets and sizes inside it are design
// pixels, so only they are scaled.
QRect Place(const QRect &row, int x, int y, int w, int h)
{
    return QRect(row.left() + Scaled(x), row.top() + Scaled(y), Scaled(w), Scaled(h));
}

} // namespace

ConfListRow::ConfListRow() = default;
ConfListRow::~ConfListRow() = default;

bool ConfListRow::Create(int baseId, QWidget *parent)
{
    if (!parent)
        return false;
    m_pName = std::make_unique<CTransparentStatic>(parent, baseId + PartName);
    m_pName->SetAlignLeft();
    m_pName->ChangeFontSize(2);
    m_pIdIcon = MakeImage(parent, m_images[0]);
    m_pId = std::make_unique<CTransparentStatic>(parent, baseId + PartId);
    m_pId->SetAlignLeft();
    m_pId->SetTextColor(kGreyText);
    m_pCountIcon = MakeImage(parent, m_images[1]);
    m_pCounts = std::make_unique<CTransparentStatic>(parent, baseId + PartCounts);
    m_pCounts->SetAlignLeft();
    m_pCounts->SetTextColor(kGreyText);
    m_pJoin = std::make_unique<CQvPngButton>(parent, baseId + PartJoin);
    // Index 3 goes first and index 2 fills the other two faces, because the array holds the hover
    // image ahead of the normal one.
    m_pJoin->SetImages(m_images[3], m_images[2], m_images[2]);
    // White on the skin's filled join faces; orange while pressed.
    m_pJoin->SetTextColors(kWhite, kWhite, kOrange, kWhite);
    m_pJoin->SetExpandOnMove(false);
    m_pJoin->setFocusPolicy(Qt::NoFocus);
    m_pJoin->SetWindowText(GetLangString(kTextEntryJoin));
    m_pJoin->SetShowText(true);
    m_pLine = MakeImage(parent, m_images[4]);
    return true;
}

// Called before Create, this keeps the values but shows nothing, and Create does not fill the
// labels itself.
void ConfListRow::SetText(uint32_t confId, const QString &name, uint16_t countA, uint16_t countB)
{
    m_nConfId = confId;
    m_strName = name;
    if (m_pJoin)
        m_pJoin->setObjectName(QStringLiteral("Join%1").arg(confId));
    m_nCountA = countA;
    m_nCountB = countB;
    if (!m_pName)
        return;
    m_pName->SetWindowText(name);
    m_pId->SetWindowText(QString::asprintf("%08u", confId));
    // The second count is written first: countA 10 and countB 3 give "3/10".
    m_pCounts->SetWindowText(QString::asprintf("%d/%d", int(countB), int(countA)));
}

void ConfListRow::MoveTo(const QRect &rect)
{
    if (!m_pName)
        return;
    m_pName->setGeometry(Place(rect, 38, 14, 237, 22));
    m_pIdIcon->setGeometry(Place(rect, 38, 45, 16, 16));
    m_pId->setGeometry(Place(rect, 60, 44, 78, 16));
    m_pCountIcon->setGeometry(Place(rect, 183, 45, 16, 16));
    m_pCounts->setGeometry(Place(rect, 205, 44, 78, 16));
    m_pJoin->MoveWindow(Place(rect, 676, 28, 58, 26));
    // QRect::bottom() is the last pixel line inside the row, so the separator does not reach into
    // the next one.
    m_pLine->setGeometry(rect.left(), rect.bottom(), rect.width(), 1);
}

void ConfListRow::ShowAll(bool show)
{
    QWidget *controls[] = {m_pName.get(), m_pIdIcon.get(), m_pId.get(), m_pCountIcon.get(),
                           m_pCounts.get(), m_pJoin.get(), m_pLine.get()};
    for (QWidget *control : controls) {
        if (control)
            control->setVisible(show);
    }
}

bool ConfListRow::IsShown() const
{
    // isHidden() tells only whether this control was itself hidden, so the row counts as shown
    // even while the panel around it is not visible.
    return m_pName && !m_pName->isHidden();
}

void ConfListRow::SetBusy(bool busy)
{
    if (m_pJoin)
        m_pJoin->SetWindowText(GetLangString(busy ? kTextEntryEntering : kTextEntryJoin));
}
