/*
 * Keeps a Windows-style menu as a list of records beside the QMenu actions that show them. Each
 * append goes through AppendItem, which builds the record, creates its action and copies the MF_
 * state across; LoadMenu feeds a binary template through the same appends, building submenus as it
 * goes. Later changes look up a record with Find, alter its flags and call ApplyFlags, so the
 * flags lead and the action follows. Measuring and drawing read the records, never the action's
 * own check or enable state. Item images live in one list shared by all menus and keyed by command
 * id.
 */
#include "ui/BCMenu.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "ui/MenuImageList.h"
#include "ui/MenuItemStyle.h"
#include "ui/ToolkitMessages.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr int kIconWidth = 16;
constexpr int kIconHeight = 15;
constexpr int kMenuBarHeight = 19;

} // namespace

// The icon size is scaled once here, so a menu keeps the display scale it was built under.
// setStyle does not take ownership of a style, hence the parenting, which frees it with the menu.
BCMenu::BCMenu(QWidget *parent)
    : CWndT<QMenu>(parent), m_iconX(Scaled(kIconWidth)), m_iconY(Scaled(kIconHeight))
{
    m_pStyle = new CMenuItemStyle;
    m_pStyle->setParent(this);
    setStyle(m_pStyle);
}

BCMenu::~BCMenu()
{
    // Runs while the members still exist, so the submenus go through their own DestroyMenu before
    // QMenu's destructor deletes whatever children are left.
    DestroyMenu();
}

BOOL BCMenu::CreatePopup()
{
    DestroyMenu();
    return TRUE;
}

BOOL BCMenu::DestroyMenu()
{
    // Must come first: it takes the submenus' actions out of this menu and deletes the actions the
    // menu made itself. From here until m_items is cleared the records hold stale action pointers,
    // so nothing may read them in between.
    clear();
    // Each submenu's destructor empties it in turn, so the whole tree goes. Deleting a child also
    // detaches it from its Qt parent, so it is not freed twice.
    for (BCMenu *sub : m_submenus)
        delete sub;
    m_submenus.clear();
    m_items.clear();
    m_bLoaded = false;
    return TRUE;
}

// A null image stores nothing and gives -1, the index for "no image". A stored one is found by
// later appends of the same id, in other menus too.
int BCMenu::ImageListAdd(UINT_PTR id, const QImage &icon)
{
    if (icon.isNull())
        return -1;
    return CMenuImageList::Instance().SetImage(id, icon);
}

BOOL BCMenu::AppendODMenu(const QString &text, UINT flags, UINT_PTR id, int iconIndex)
{
    // An image is looked up only for a non-zero id, since the list is keyed by it. When a
    // requested skin image cannot be loaded the item stays without one; it does not fall back to
    // the image already stored for the id.
    int image = -1;
    if (iconIndex >= 0 && id != 0) {
        const QImage *icon = CConfigManger::Instance().LoadPNG(unsigned(iconIndex));
        if (icon && !icon->isNull())
            image = ImageListAdd(id, *icon);
        else
            QV_LOG_DEBUG("menu item %u has no image %d", unsigned(id), iconIndex);
    } else if (id != 0) {
        image = CMenuImageList::Instance().IndexOf(id);
    }
    return AppendItem(text, flags, id, nullptr, image);
}

BOOL BCMenu::AppendODMenu(const QString &text, UINT flags, UINT_PTR id, const QImage &image)
{
    const int index = id != 0 ? ImageListAdd(id, image) : -1;
    return AppendItem(text, flags, id, nullptr, index);
}

BOOL BCMenu::AppendODPopup(const QString &text, BCMenu *submenu, UINT flags)
{
    if (!submenu)
        return FALSE;
    // The window flags are passed on because setParent without them would clear the popup type and
    // turn the submenu into an embedded child widget. Ownership passes here, so the caller must
    // not delete the submenu.
    submenu->setParent(this, submenu->windowFlags());
    m_submenus.push_back(submenu);
    return AppendItem(text, flags | MF_POPUP, 0, submenu, -1);
}

BOOL BCMenu::AppendMenu(UINT flags, UINT_PTR id, const QString &text)
{
    return AppendODMenu(text, flags, id, -1);
}

BOOL BCMenu::AppendItem(const QString &text, UINT flags, UINT_PTR id, BCMenu *submenu,
                        int imageIndex)
{
    // The record is complete before any action is made, because the branch below and ApplyFlags
    // both decide by its flags.
    auto data = std::make_unique<BCMenuData>();
    data->text = text;
    data->id = id;
    data->submenu = submenu;
    // The kind follows from the id and submenu alone. Id 0 without a submenu becomes a separator
    // and loses its check and gray bits; anything else has MF_SEPARATOR stripped, so a caller
    // passing that bit with id 5 still gets an ordinary item.
    if (id == 0 && !submenu)
        data->flags = MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION);
    else
        data->flags = (flags & ~MF_SEPARATOR) | MF_OWNERDRAW;
    data->globalImageIndex = imageIndex;
    data->imageIndexForId = imageIndex;

    QAction *action = nullptr;
    if (data->flags & MF_SEPARATOR) {
        action = addSeparator();
    } else if (submenu) {
        submenu->setTitle(text);
        action = addMenu(submenu);
    } else {
        action = addAction(text);
        // TrackPopupMenu reads the command id back from this data. Separators and popups carry
        // none, which reads as 0.
        action->setData(QVariant::fromValue<qulonglong>(id));
    }
    data->action = action;
    ApplyFlags(*data);
    m_items.push_back(std::move(data));
    return TRUE;
}

// Copies the flags to the action and must follow every change to them. Either MF_GRAYED or
// MF_DISABLED is enough to disable the item. Popups take only the enabled state, and separators
// nothing.
void BCMenu::ApplyFlags(BCMenuData &data)
{
    if (!data.action || (data.flags & MF_SEPARATOR))
        return;
    data.action->setEnabled(!(data.flags & (MF_GRAYED | MF_DISABLED)));
    if (!data.submenu) {
        data.action->setCheckable(true);
        data.action->setChecked(data.flags & MF_CHECKED);
    }
}

QByteArray BCMenu::MakeTemplate(const std::vector<BCMenuTemplateLine> &lines)
{
    QByteArray bytes(4, '\0'); // version 0, items right after the header
    // Writes the low byte first whatever the machine: 0x0102 becomes the bytes 02 01, as LoadMenu
    // reads them.
    const auto word = [&bytes](quint16 value) {
        const char le[2] = {char(value & 0xFF), char(value >> 8)};
        bytes.append(le, 2);
    };
    for (const BCMenuTemplateLine &line : lines) {
        word(quint16(line.flags));
        // Popup lines have no id word. LoadMenu decides by the same bit whether to read one, so
        // the two must agree or all that follows is misread.
        if (!(line.flags & MF_POPUP))
            word(quint16(line.id));
        for (const QChar ch : GetLangString(line.textId))
            word(ch.unicode());
        word(0);
    }
    return bytes;
}

// Replaces the present content, so the old items are gone even when the new template fails. Every
// read is checked against the size first. The items are appended while parsing, and a template
// that breaks off halfway is undone by the DestroyMenu at the end.
BOOL BCMenu::LoadMenu(const QByteArray &menuTemplate)
{
    DestroyMenu();
    const auto *bytes = reinterpret_cast<const uchar *>(menuTemplate.constData());
    const qsizetype size = menuTemplate.size();
    auto word = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes + at); };
    if (size < 4) {
        QV_LOG_WARN("menu template of %d bytes has no header", int(size));
        return FALSE;
    }
    // The second header word counts extra bytes between header and items; with 0 the items start
    // at byte 4. An offset past the end is caught by the first check in the loop.
    qsizetype pos = 4 + word(2);

    // A menu still being filled. endsParent records that the popup's own line carried MF_END,
    // which can take effect only once the popup's items have been read.
    struct Level
    {
        BCMenu *menu;
        bool endsParent;
    };
    std::vector<Level> stack{{this, false}};
    bool ok = true;
    while (!stack.empty()) {
        if (pos + 2 > size) {
            ok = false;
            break;
        }
        // MF_END and MF_POPUP steer the parsing and are masked out of the flags handed to the
        // appends.
        const UINT option = word(pos);
        pos += 2;
        UINT id = 0;
        const bool popup = option & MF_POPUP;
        if (!popup) {
            if (pos + 2 > size) {
                ok = false;
                break;
            }
            id = word(pos);
            pos += 2;
        }
        QString text;
        bool terminated = false;
        while (pos + 2 <= size) {
            const quint16 ch = word(pos);
            pos += 2;
            if (ch == 0) {
                terminated = true;
                break;
            }
            text.append(QChar(ch));
        }
        if (!terminated) {
            ok = false;
            break;
        }
        BCMenu *top = stack.back().menu;
        const UINT flags = option & ~(MF_END | MF_POPUP);
        if (popup) {
            auto *sub = new BCMenu(top);
            // The colours are copied now. The colour setters change one menu only, so colours set
            // on the parent after loading do not reach its submenus.
            sub->m_colours = top->m_colours;
            // Attached to its parent before it has items, so that a later failure frees it with
            // the rest of the tree.
            top->AppendODPopup(text, sub, flags);
            stack.push_back({sub, bool(option & MF_END)});
            continue;
        }
        top->AppendODMenu(text, flags, id, -1);
        if (option & MF_END) {
            // The level ends; a popup that was the last of its own level ends that one too.
            bool endsParent = true;
            // For a popup marked MF_END whose last item is also marked, the stack is {this,
            // false}, {popup, true}: the popup is popped, its true carries on to this menu, and
            // the empty stack ends the load. Had the popup not been marked, the loop would stop
            // after one pop and this menu would go on taking items.
            while (endsParent && !stack.empty()) {
                endsParent = stack.back().endsParent;
                stack.pop_back();
            }
        }
    }
    if (!ok) {
        QV_LOG_WARN("menu template of %d bytes is cut short", int(size));
        DestroyMenu();
        return FALSE;
    }
    m_bLoaded = true;
    return TRUE;
}

// By position only this menu is searched; by command the search goes depth first through the
// submenus and the first match wins. Separators and popups are skipped by command, so id 0 is
// never found. The result names the menu that holds the item, and its position holds only until
// that menu's items change.
BCMenu::Found BCMenu::Find(UINT item, UINT flags) const
{
    auto *self = const_cast<BCMenu *>(this);
    if (flags & MF_BYPOSITION) {
        if (item < m_items.size())
            return {self, int(item)};
        return {};
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const BCMenuData &d = *m_items[i];
        if (!d.submenu && !(d.flags & MF_SEPARATOR) && d.id == item)
            return {self, int(i)};
        if (d.submenu) {
            const Found inner = d.submenu->Find(item, flags);
            if (inner.menu)
                return inner;
        }
    }
    return {};
}

// A separator gives 0, which is distinct from the kMenuNoItem of a popup.
UINT BCMenu::GetMenuItemID(int pos) const
{
    const BCMenuData *d = GetMenuData(pos);
    if (!d || d->submenu)
        return kMenuNoItem;
    return UINT(d->id);
}

UINT BCMenu::GetMenuState(UINT item, UINT flags) const
{
    const Found f = Find(item, flags);
    return f.menu ? f.data()->flags : kMenuNoItem;
}

// The argument carries both the new state and the way to search: MF_BYPOSITION | MF_CHECKED checks
// the item at a position, and leaving out MF_CHECKED unchecks it.
UINT BCMenu::CheckMenuItem(UINT item, UINT check)
{
    const Found f = Find(item, check);
    if (!f.menu)
        return kMenuNoItem;
    BCMenuData &d = *f.data();
    const UINT previous = d.flags & MF_CHECKED;
    d.flags = (d.flags & ~MF_CHECKED) | (check & MF_CHECKED);
    ApplyFlags(d);
    return previous;
}

UINT BCMenu::EnableMenuItem(UINT item, UINT enable)
{
    const Found f = Find(item, enable);
    if (!f.menu)
        return kMenuNoItem;
    BCMenuData &d = *f.data();
    const UINT previous = d.flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so passing neither enables the item however it was
    // disabled.
    d.flags = (d.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    ApplyFlags(d);
    return previous;
}

BOOL BCMenu::RemoveMenu(UINT item, UINT flags)
{
    const Found f = Find(item, flags);
    if (!f.menu)
        return FALSE;
    auto &items = f.menu->m_items;
    // The position belongs to the menu Find returned, which may be a submenu. A removed popup
    // stays in m_submenus and is freed only by DestroyMenu.
    auto it = items.begin() + f.pos;
    if ((*it)->action)
        f.menu->removeAction((*it)->action);
    items.erase(it);
    return TRUE;
}

BCMenuData *BCMenu::GetMenuData(int pos) const
{
    if (pos < 0 || size_t(pos) >= m_items.size())
        return nullptr;
    return m_items[size_t(pos)].get();
}

BCMenu *BCMenu::GetSubMenu(int pos) const
{
    const BCMenuData *d = GetMenuData(pos);
    return d ? d->submenu : nullptr;
}

UINT_PTR BCMenu::TrackPopupMenu(UINT flags, int x, int y, CWndCore *owner)
{
    // Blocks in its own event loop, with x and y in screen coordinates. It returns null on cancel,
    // and the chosen action may come from a submenu.
    QAction *chosen = exec(QPoint(x, y));
    const UINT_PTR id = chosen ? UINT_PTR(chosen->data().toULongLong()) : 0;
    if (flags & TPM_RETURNCMD)
        return id;
    // Posted, so the owner handles the command after this call has returned. Without TPM_RETURNCMD
    // the result tells of a choice even when no message goes out.
    if (id != 0 && owner && !(flags & TPM_NONOTIFY))
        owner->PostMessage(WM_COMMAND, id, 0);
    return id != 0 ? TRUE : FALSE;
}

void BCMenu::SetMenuBackColor(const QColor &background, const QColor &highlight)
{
    m_colours.customBackground = true;
    m_colours.background = background;
    m_colours.highlight = highlight;
    update();
}

void BCMenu::SetTextColors(const QColor &normal, const QColor &checked, const QColor &selected)
{
    m_colours.customText = true;
    m_colours.text = normal;
    m_colours.checkedText = checked;
    m_colours.selectedText = selected;
    update();
}

void BCMenu::ClearCustomColors()
{
    m_colours = {};
    update();
}

void BCMenu::SetBitmapBackground(const QColor &colour)
{
    m_bitmapBackground = colour;
    m_bBitmapBackground = true;
}

QColor BCMenu::BackgroundColour() const
{
    return CMenuItemLook::Resolve({true}, m_colours, m_iconX).background;
}

QImage BCMenu::ItemImage(const BCMenuData &data) const
{
    return CMenuImageList::Instance().Image(data.globalImageIndex);
}

// Worked out afresh from the flags on each call, so a changed check or gray state shows at the
// next paint.
CMenuItemLook BCMenu::ItemLook(const BCMenuData &data, bool selected) const
{
    CMenuItemLook::State state;
    state.separator = data.flags & MF_SEPARATOR;
    state.selected = selected;
    state.grayed = data.flags & (MF_GRAYED | MF_DISABLED);
    state.checked = data.flags & MF_CHECKED;
    state.radio = data.flags & MFT_RADIOCHECK;
    state.hasImage = !ItemImage(data).isNull();
    return CMenuItemLook::Resolve(state, m_colours, m_iconX);
}

QSize BCMenu::MeasureItem(bool separator, const QString &text) const
{
    const int barHeight = Scaled(kMenuBarHeight);
    if (separator)
        return CMenuItemLook::MeasureSeparator(m_iconY, barHeight);
    const QFontMetrics fm(g_fontDefault);
    QString shown = CMenuItemLook::DrawnText(text);
    // Removes the mnemonic marks so that the width matches the drawn text. The double ampersand is
    // parked as \x01 first: "Save && &Exit" is measured as "Save & Exit".
    shown.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&'));
    shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    const int textWidth = fm.horizontalAdvance(shown);
    return CMenuItemLook::MeasureItem(textWidth, m_iconX, m_iconY, barHeight);
}

const BCMenuData *BCMenu::DataAt(const QPoint &point) const
{
    // Null where no item lies, and that matches no record, because AppendItem gives each one an
    // action.
    QAction *action = actionAt(point);
    for (const auto &d : m_items) {
        if (d->action == action)
            return d.get();
    }
    return nullptr;
}

void BCMenu::DrawItem(QPainter &painter, const QRect &rect, const BCMenuData *data,
                      bool selected) const
{
    const QColor background = BackgroundColour();
    if (!data) {
        painter.fillRect(rect, background);
        return;
    }
    const CMenuItemLook look = ItemLook(*data, selected);
    // Each way out below has to call restore, the separator's early return included.
    painter.save();
    painter.fillRect(rect, look.background);
    if (data->flags & MF_SEPARATOR) {
        // A dark line with a light one directly under it gives an etched groove.
        const int y = rect.top() + rect.height() / 2;
        painter.setPen(CMenuItemLook::SystemColor(CMenuItemLook::Color3DShadow));
        painter.drawLine(rect.left(), y, rect.right(), y);
        painter.setPen(CMenuItemLook::SystemColor(CMenuItemLook::Color3DHilight));
        painter.drawLine(rect.left(), y + 1, rect.right(), y + 1);
        painter.restore();
        return;
    }
    if (look.highlightLeft >= 0)
        painter.fillRect(rect.adjusted(look.highlightLeft, 0, 0, 0), look.highlight);

    const int left = rect.left();
    const int top = rect.top();
    // Centres the icon with two pixels above and below: an icon 15 high in a row of 25 gives (25 -
    // 4 - 15) / 2 = 3. A row that is too low gives 0, not a negative shift.
    const int dy = std::max(0, (rect.height() - 4 - m_iconY) / 2);
    // One pixel larger than the icon on each side, so a filled box frames the image drawn at
    // offset 2.
    const QRect box(left + 1, top + dy + 1, m_iconX + 2, m_iconY + 2);
    if (look.fillIconBox)
        painter.fillRect(box, look.iconBox);
    const QPoint imageAt(left + 2, top + dy + 2);
    if (look.image != CMenuItemLook::Image::None) {
        const QImage image = ItemImage(*data).scaled(m_iconX, m_iconY, Qt::KeepAspectRatio,
                                                     Qt::SmoothTransformation);
        if (look.image == CMenuItemLook::Image::Disabled)
            painter.drawImage(imageAt, CMenuItemLook::DisabledImage(image, look.background));
        else
            painter.drawImage(imageAt, image);
    }
    if (look.mark == CMenuItemLook::Mark::Tick) {
        const int x = left + 4;
        const int y = top + dy + 4;
        // The top of each column of the tick, three pixels high: down to the third column, then up
        // to the seventh. The tick is 7 by 7 pixels and does not scale.
        static const int starts[7] = {2, 3, 4, 3, 2, 1, 0};
        for (int i = 0; i < 7; ++i)
            painter.fillRect(x + i, y + starts[i], 1, 3, look.markColour);
    } else if (look.mark == CMenuItemLook::Mark::Radio) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.markColour);
        painter.drawEllipse(QRect(left + 5, top + dy + 4, 6, 6));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    // Starts past the icon column: with an icon 16 wide the text begins 25 pixels in.
    const QRect textRect(left + m_iconX + 9, top, rect.right() - (left + m_iconX + 9),
                         rect.height());
    painter.setFont(g_fontDefault);
    const QString text = CMenuItemLook::DrawnText(data->text);
    const int align = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    // The shadow goes first, one pixel down and right, so that the text covers it.
    if (look.textShadow) {
        painter.setPen(look.textShadowColour);
        painter.drawText(textRect.translated(1, 1), align, text);
    }
    painter.setPen(look.text);
    painter.drawText(textRect, align, text);
    painter.restore();
}
