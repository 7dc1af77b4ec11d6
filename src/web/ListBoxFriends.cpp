/*
 * Shows contact requests as rows that a delegate paints, with real button widgets laid over the
 * pending ones. AddRow stores the caller's item pointer in the row, and both the delegate and
 * LayoutRowButtons read it back through RowItem. Buttons are kept by row number and their command
 * ids are computed from it, so after rows are removed or reordered ClearRowButtons has to run
 * before the next LayoutRowButtons. Resizing and scrolling trigger a layout here; after adding
 * rows or changing a state the caller asks for one itself.
 */
#include "web/ListBoxFriends.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/TextConvert.h"
#include "ui/ControlNotify.h"
#include "ui/QvPngButton.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kItemRole = Qt::UserRole;

// Paints one request row.
class FriendRowDelegate final : public QStyledItemDelegate
{
public:
    explicit FriendRowDelegate(CListBoxFriends *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(Scaled(100), Scaled(CListBoxFriends::kRowHeight));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The item can be null, in which case the row still shows its name and the wording 5102
        // but no icon and no outcome.
        const FriendRowItem *item = m_list->RowItem(index.row());
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, Qt::white);
        painter->setFont(m_list->font());
        if (item && item->icon)
            painter->drawImage(QRect(r.x() + Scaled(12), r.y() + Scaled(7), Scaled(40), Scaled(40)),
                               *item->icon);
        const QString name = TruncateWithEllipsis(index.data(Qt::DisplayRole).toString(),
                                                  CListBoxFriends::kNameChars);
        painter->setPen(QColor(102, 102, 102));
        const QRect nameRect(r.x() + Scaled(65), r.y() + Scaled(17), r.width(), Scaled(20));
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
        // Measured on the shortened name, so the direction follows what is really drawn: a name 80
        // pixels wide puts it 65 + 80 + 8 = 153 pixels from the row's left edge at scale 1.
        const int nameWidth = painter->fontMetrics().horizontalAdvance(name);
        const QString direction = GetLangString(item && item->direction == 0 ? 5105 : 5102);
        painter->drawText(nameRect.adjusted(nameWidth + Scaled(8), 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, direction);
        // A pending row draws nothing here, because its two buttons cover the same stretch of the
        // row.
        if (item && (item->state == 2 || item->state == 3)) {
            painter->drawText(QRect(r.x() + Scaled(575), r.y() + Scaled(17), Scaled(120), Scaled(20)),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              GetLangString(item->state == 2 ? 5114 : 5117));
        }
        // QRect::bottom() is the last pixel line inside the row, so the separator does not spill
        // into the next one.
        painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(238, 238, 238));
        painter->restore();
    }

private:
    CListBoxFriends *m_list;
};

} // namespace

CListBoxFriends::CListBoxFriends(QWidget *parent, int id) : QListWidget(parent)
{
    SetDlgCtrlID(this, id);
    setItemDelegate(new FriendRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(Scaled(14));
    setFont(font);
    // LayoutRowButtons picks these by index: 1 normal and 0 pressed for accepting, 2 normal and 3
    // pressed for refusing, so the order matters.
    const UINT images[] = {646, 648, 1164, 1162};
    for (int i = 0; i < 4; ++i)
        m_images[i] = CConfigManger::Instance().LoadPNG(images[i]);
}

CListBoxFriends::~CListBoxFriends() = default;

int CListBoxFriends::AddRow(const QString &name, FriendRowItem *item)
{
    auto *row = new QListWidgetItem(name);
    // Kept as a plain number: the list neither copies nor deletes the item, which must therefore
    // outlive its row.
    row->setData(kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    addItem(row);
    return count() - 1;
}

FriendRowItem *CListBoxFriends::RowItem(int row) const
{
    const QListWidgetItem *it = item(row);
    return it ? reinterpret_cast<FriendRowItem *>(it->data(kItemRole).value<quintptr>()) : nullptr;
}

std::pair<CQvPngButton *, CQvPngButton *> CListBoxFriends::RowButtons(int row) const
{
    const auto it = m_buttons.find(row);
    return it == m_buttons.end() ? std::pair<CQvPngButton *, CQvPngButton *>{} : it->second;
}

void CListBoxFriends::LayoutRowButtons()
{
    for (int row = 0; row < count(); ++row) {
        const FriendRowItem *rowItem = RowItem(row);
        const QRect r = visualItemRect(item(row));
        // The rectangle is in viewport coordinates, and a row that is partly visible counts: one
        // whose top is at -53 with height 54 still has its bottom at 0.
        const bool inView = r.isValid() && r.bottom() >= 0 && r.top() < viewport()->height();
        auto found = m_buttons.find(row);
        if (!rowItem || rowItem->state != 1 || !inView) {
            if (found != m_buttons.end()) {
                found->second.first->hide();
                found->second.second->hide();
            }
            continue;
        }
        if (found == m_buttons.end()) {
            const auto make = [this](int command, unsigned text, const QImage *normal,
                                     const QImage *pressed, COLORREF colour) {
                // Being a child of the viewport, the button takes the coordinates of
                // visualItemRect unchanged.
                auto *button = new CQvPngButton(viewport(), command);
                button->SetExpandOnMove(false);
                button->SetShowText(true);
                button->SetWindowText(GetLangString(text));
                button->SetImages(normal, pressed);
                button->SetTextColors(colour, 0xFFFFFF, 0xFFFFFF, colour);
                QObject::connect(button, &QAbstractButton::clicked, this,
                                 [this, command] { OnCommand(command); });
                return button;
            };
            // Row 3 gets the commands 1006 and 1007. The ids are fixed at creation and captured by
            // the click handler.
            found = m_buttons
                        .emplace(row, std::make_pair(make(kFirstCommand + 2 * row, 5108,
                                                          m_images[1], m_images[0], 0xED8533),
                                                     make(kFirstCommand + 1 + 2 * row, 5111,
                                                          m_images[2], m_images[3], 0x2020ED)))
                        .first;
        }
        found->second.first->setGeometry(r.x() + Scaled(540), r.y() + Scaled(14), Scaled(60), Scaled(26));
        found->second.second->setGeometry(r.x() + Scaled(610), r.y() + Scaled(14), Scaled(60), Scaled(26));
        found->second.first->show();
        found->second.second->show();
    }
}

void CListBoxFriends::ClearRowButtons()
{
    for (auto &[row, buttons] : m_buttons) {
        delete buttons.first;
        delete buttons.second;
    }
    m_buttons.clear();
}

void CListBoxFriends::OnCommand(int id)
{
    if (id < kFirstCommand || id > kLastCommand)
        return;
    NotifyParent(this, WM_CONTACT_ACTION, WPARAM(id), 0);
}

void CListBoxFriends::resizeEvent(QResizeEvent *event)
{
    QListWidget::resizeEvent(event);
    LayoutRowButtons();
}

void CListBoxFriends::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    // Rows scrolled into view get their buttons here, and those leaving it have theirs hidden.
    LayoutRowButtons();
}
