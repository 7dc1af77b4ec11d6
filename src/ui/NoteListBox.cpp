/*
 * Keeps a list whose rows are notes or headers and lets the selection follow the pointer. A note's
 * icon address and type are stored in the item's data roles, while headers are remembered by row
 * number in a separate vector. The delegate set in the constructor reads both back through the
 * accessors to size and paint a row. The remembered numbers hold only while rows are appended at
 * the end and removed through clear().
 */
#include "ui/NoteListBox.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/ControlNotify.h"
#include "ui/NoteListDelegate.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kIconRole = Qt::UserRole + 1;
constexpr int kTypeRole = Qt::UserRole + 2;
} // namespace

CNoteListBox::CNoteListBox(QWidget *parent, int id)
    : QListWidget(parent), m_nRowHeight(Scaled(45))
{
    SetDlgCtrlID(this, id);
    m_font = QFont(QStringLiteral("微软雅黑"));
    m_font.setPixelSize(std::max(1, Scaled(12)));
    m_font.setWeight(QFont::Normal);
    setItemDelegate(new CNoteListDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setFrameShape(QFrame::NoFrame);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    CConfigManger &config = CConfigManger::Instance();
    m_pBadge = config.LoadPNGForDpi(kBadgeImageId);
    m_pSecond = config.LoadPNGForDpi(kSecondImageId);
}

int CNoteListBox::AddNote(const QString &text, const QImage *icon, BYTE type)
{
    auto *it = new QListWidgetItem(text, this); // owned by the list
    // The item keeps just the address, so the image must outlive the row. A null icon is stored as
    // 0 and reads back as null.
    it->setData(kIconRole, QVariant::fromValue(reinterpret_cast<quintptr>(icon)));
    it->setData(kTypeRole, int(type));
    return count() - 1;
}

int CNoteListBox::AddHeader(const QString &text)
{
    new QListWidgetItem(text, this); // owned by the list
    m_headerRows.push_back(count() - 1);
    return count() - 1;
}

// The base clear() is not virtual: called through a QListWidget pointer it would leave old header
// numbers behind, and new notes on those rows would measure and paint as headers.
void CNoteListBox::clear()
{
    QListWidget::clear();
    m_headerRows.clear();
    m_nHoverRow = -1;
}

bool CNoteListBox::IsHeaderRow(int row) const
{
    return std::find(m_headerRows.begin(), m_headerRows.end(), row) != m_headerRows.end();
}

const QImage *CNoteListBox::NoteIcon(int row) const
{
    const QListWidgetItem *it = item(row);
    return it ? reinterpret_cast<const QImage *>(it->data(kIconRole).value<quintptr>()) : nullptr;
}

BYTE CNoteListBox::NoteType(int row) const
{
    const QListWidgetItem *it = item(row);
    // A header has no type stored, so it reads as 0, as does a row that does not exist.
    return it ? BYTE(it->data(kTypeRole).toInt()) : 0;
}

int CNoteListBox::MeasureItem(int row) const
{
    return IsHeaderRow(row) ? kHeaderRowHeight : m_nRowHeight;
}

void CNoteListBox::mouseMoveEvent(QMouseEvent *event)
{
    const int row = indexAt(event->position().toPoint()).row();
    // Off the rows indexAt gives row -1, which is ignored, so the last row stays selected when the
    // pointer leaves it.
    if (row >= 0 && row != m_nHoverRow) {
        clearSelection();
        setCurrentRow(row);
        if (QListWidgetItem *old = item(m_nHoverRow))
            viewport()->update(visualItemRect(old).adjusted(0, 0, 0, 1));
        viewport()->update(visualItemRect(item(row)).adjusted(0, 0, 0, 1));
        m_nHoverRow = row;
    }
    QListWidget::mouseMoveEvent(event);
}

void CNoteListBox::mousePressEvent(QMouseEvent *event)
{
    if (QListWidgetItem *selected = currentItem())
        viewport()->update(visualItemRect(selected));
    QListWidget::mousePressEvent(event);
}

void CNoteListBox::wheelEvent(QWheelEvent *event)
{
    // Accepted before the early returns, so that a parent does not scroll when this list cannot.
    event->accept();
    QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() <= bar->minimum())
        return;
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // One wheel step moves the list once, by one row (scaled).
    const int step = std::max(1, Scaled(1));
    // The bar counts rows because of ScrollPerItem. Only the sign of the delta matters: 120 and
    // 360 both move up one step.
    const int value = std::clamp(bar->value() + (delta > 0 ? -step : step), bar->minimum(),
                                 bar->maximum());
    bar->setValue(value);
}
