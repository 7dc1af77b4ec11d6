#pragma once

#include "platform/WndCore.h"
#include "ui/BCMenuData.h"
#include "ui/MenuFlags.h"
#include "ui/MenuItemLook.h"

#include <QByteArray>
#include <QMenu>

#include <memory>
#include <vector>

class CMenuItemStyle;
class QPainter;

// One line of a menu template whose caption is a language text. As in a Windows template, a
// line with MF_POPUP opens a pop-up that the following lines fill up to the one marked
// MF_END, and MF_END also marks the last line of the top level.
struct BCMenuTemplateLine
{
    UINT flags;
    UINT id; // unused for pop-ups
    unsigned textId;
};

// The owner-drawn pop-up menu: every item is measured and drawn by the menu itself, with an
// icon column, check marks or radio dots for checked items without an image, embossed
// disabled images and the item text in the default font. Items are appended one by one or
// loaded from a Windows menu template. Positions that do not exist give error results
// (FALSE, kMenuNoItem or null), never an exception.
class BCMenu : public CWndT<QMenu>
{
public:
    explicit BCMenu(QWidget *parent = nullptr);
    ~BCMenu() override;

    // Empties the menu, ready for items.
    BOOL CreatePopup();
    // Forgets every item and submenu.
    BOOL DestroyMenu();

    // Appends an item. Id 0 makes a separator whatever the text. iconIndex >= 0 names the
    // skin image of the item; below 0 the item takes the image stored for its id, if any.
    BOOL AppendODMenu(const QString &text, UINT flags = MF_STRING, UINT_PTR id = 0,
                      int iconIndex = -1);
    // Appends an item with its own image (stored in the shared list under the id).
    BOOL AppendODMenu(const QString &text, UINT flags, UINT_PTR id, const QImage &image);
    // Appends a submenu; the menu takes it over.
    BOOL AppendODPopup(const QString &text, BCMenu *submenu, UINT flags = MF_STRING);
    // The ordinary append, with Windows' argument order; owner-drawn like the others.
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const QString &text = QString());

    // Loads a Windows menu template (header, then items); FALSE with the menu left empty
    // when the template is short or malformed.
    BOOL LoadMenu(const QByteArray &menuTemplate);
    bool IsLoaded() const { return m_bLoaded; }
    // The Windows menu template of the lines, with the captions of the current language.
    static QByteArray MakeTemplate(const std::vector<BCMenuTemplateLine> &lines);

    // Stores the image for a command id in the shared image list; returns its index.
    static int ImageListAdd(UINT_PTR id, const QImage &icon);

    int GetMenuItemCount() const { return int(m_items.size()); }
    // The command id at pos; kMenuNoItem for a popup or a position that does not exist.
    UINT GetMenuItemID(int pos) const;
    // MF_ bits of an item chosen by id (MF_BYCOMMAND, searching submenus) or position.
    UINT GetMenuState(UINT item, UINT flags) const;
    // Returns the previous MF_CHECKED / MF_GRAYED state, or kMenuNoItem.
    UINT CheckMenuItem(UINT item, UINT check);
    UINT EnableMenuItem(UINT item, UINT enable);
    BOOL RemoveMenu(UINT item, UINT flags);
    // The record at pos, or null.
    BCMenuData *GetMenuData(int pos) const;
    BCMenu *GetSubMenu(int pos) const;

    // Shows the menu at (x, y) until the user chooses or cancels. With TPM_RETURNCMD the
    // chosen id is returned; otherwise WM_COMMAND with the id is posted to the owner and the
    // result is whether something was chosen.
    UINT_PTR TrackPopupMenu(UINT flags, int x, int y, CWndCore *owner);

    // Appearance.
    void SetMenuBackColor(const QColor &background, const QColor &highlight);
    void SetTextColors(const QColor &normal, const QColor &checked, const QColor &selected);
    void ClearCustomColors();
    void SetBitmapBackground(const QColor &colour);
    QColor BackgroundColour() const;
    int IconWidth() const { return m_iconX; }
    int IconHeight() const { return m_iconY; }

    // Owner drawing, as the menu's style calls it.
    CMenuItemLook ItemLook(const BCMenuData &data, bool selected) const;
    QSize MeasureItem(bool separator, const QString &text) const;
    void DrawItem(QPainter &painter, const QRect &rect, const BCMenuData *data,
                  bool selected) const;
    const BCMenuData *DataAt(const QPoint &point) const;
    QImage ItemImage(const BCMenuData &data) const;

private:
    struct Found
    {
        BCMenu *menu = nullptr;
        int pos = -1;
        BCMenuData *data() const { return menu ? menu->m_items[size_t(pos)].get() : nullptr; }
    };
    Found Find(UINT item, UINT flags) const;
    BOOL AppendItem(const QString &text, UINT flags, UINT_PTR id, BCMenu *submenu, int imageIndex);
    static void ApplyFlags(BCMenuData &data);

    std::vector<std::unique_ptr<BCMenuData>> m_items;
    std::vector<BCMenu *> m_submenus; // owned through Qt parenting
    QColor m_bitmapBackground{192, 192, 192};
    bool m_bBitmapBackground = false;
    bool m_bLoaded = false;
    CMenuItemLook::Colours m_colours;
    int m_iconX;
    int m_iconY;
    CMenuItemStyle *m_pStyle = nullptr;
};
