/*
 * Keeps users in a map by id and shows them as tree rows that carry only that id and the name. The
 * delegate looks up the name and check state in the map while painting, so a change of state needs
 * a repaint but no change to the row. A mouse press goes to OnClick first and reaches the tree
 * only when no box was toggled. The parent then learns by message whether all users are checked.
 */
#include "ui/SelectUserTree.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/WndCore.h"
#include "ui/ControlNotify.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

constexpr int kIdRole = Qt::UserRole;
// Side of the square, in image pixels, that is taken from the top left of the check image and
// scaled into the box.
constexpr int kBoxSource = 26;

// Paints a row: background, name and the check box at the right end.
class SelectUserDelegate final : public QStyledItemDelegate
{
public:
    explicit SelectUserDelegate(CSelectUserTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // A row whose id is not in the map is left unpainted.
        const auto found = m_tree->Users().find(index.data(kIdRole).toInt());
        if (found == m_tree->Users().end())
            return;
        const QRect r = option.rect;
        painter->save();
        CConfigManger &config = CConfigManger::Instance();
        if (const QImage *back = config.LoadPNG(86); back && !back->isNull())
            painter->drawImage(r, *back);
        else
            painter->fillRect(r, Qt::white);
        painter->setPen(QColor(51, 51, 51));
        painter->drawText(r.adjusted(Scaled(8), 0, -Scaled(CSelectUserTree::kBoxZone + 4), 0),
                          Qt::AlignLeft | Qt::AlignVCenter, found->second.name);
        const int side = Scaled(13);
        // Centres the box in its zone. At scale 1, with r.right() at 199, the box starts at 199 -
        // 19 + 3 = 183, inside the zone where OnClick accepts a click.
        const QRect box(r.right() - Scaled(CSelectUserTree::kBoxZone) + (Scaled(CSelectUserTree::kBoxZone) - side) / 2,
                        r.top() + (r.height() - side) / 2, side, side);
        const QImage *image = config.LoadPNG(found->second.checked ? 88 : 90);
        if (image && !image->isNull()) {
            painter->drawImage(box, *image, QRect(0, 0, kBoxSource, kBoxSource));
        } else {
            painter->setPen(QColor(153, 153, 153));
            painter->setBrush(Qt::white);
            painter->drawRect(box.adjusted(0, 0, -1, -1));
            if (found->second.checked) {
                painter->setPen(QPen(QColor(51, 133, 237), 2));
                painter->drawPolyline(QPolygon({QPoint(box.left() + 2, box.center().y()),
                                                QPoint(box.center().x() - 1, box.bottom() - 2),
                                                QPoint(box.right() - 2, box.top() + 2)}));
            }
        }
        painter->restore();
    }

private:
    CSelectUserTree *m_tree;
};

} // namespace

CSelectUserTree::CSelectUserTree(QWidget *parent, int id) : QTreeWidget(parent)
{
    SetDlgCtrlID(this, id);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // The tree is the delegate's parent and deletes it, so the delegate's pointer back to the tree
    // stays valid while it paints.
    setItemDelegate(new SelectUserDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
}

void CSelectUserTree::AddUser(int id, const QString &name, int checked)
{
    const bool listed = m_users.count(id) != 0;
    // Adding a known id again also overwrites its check state, not just the name.
    m_users[id] = UserInfo{id, name, checked};
    if (listed) {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = topLevelItem(i);
            if (row->data(0, kIdRole).toInt() == id)
                row->setText(0, name);
        }
        viewport()->update();
        return;
    }
    auto *row = new QTreeWidgetItem(this, {name});
    row->setData(0, kIdRole, id);
}

void CSelectUserTree::SetAllStates(int value)
{
    for (auto &[id, user] : m_users)
        user.checked = value;
    // The rows hold no state of their own, so repainting the viewport is enough. The parent gets
    // no message for this change.
    viewport()->update();
}

void CSelectUserTree::SetStates(std::vector<UserInfo> &checked,
                                std::vector<UserInfo> &unchecked) const
{
    // Users are appended; whatever the two lists already hold stays in them.
    for (const auto &[id, user] : m_users)
        (user.checked ? checked : unchecked).push_back(user);
}

void CSelectUserTree::ClearUsers()
{
    clear();
    m_users.clear();
}

bool CSelectUserTree::OnClick(const QPoint &pos)
{
    QTreeWidgetItem *row = itemAt(pos);
    if (!row)
        return false;
    const auto found = m_users.find(row->data(0, kIdRole).toInt());
    // Only a row without children reacts, and only right of the zone's edge: in a viewport 200
    // wide at scale 1, x must be above 181.
    if (found == m_users.end() || row->childCount() != 0
        || pos.x() <= viewport()->width() - Scaled(kBoxZone))
        return false;
    found->second.checked = found->second.checked ? 0 : 1;
    viewport()->update(visualItemRect(row));
    // Checked after the toggle, so the click that sets the last open box already reports 1. The
    // message is posted, so the parent handles it after this click has returned.
    const bool all = std::all_of(m_users.begin(), m_users.end(),
                                 [](const auto &entry) { return entry.second.checked != 0; });
    ::PostMessage(NotifyParentHwnd(this), WM_USER_CHECKED, all ? 1 : 0, 0);
    return true;
}

void CSelectUserTree::mousePressEvent(QMouseEvent *event)
{
    if (!OnClick(event->position().toPoint()))
        QTreeWidget::mousePressEvent(event);
}
