#pragma once

#include "platform/WinTypes.h"

#include <QListWidget>

#include <cstdint>
#include <map>
#include <utility>

class CQvPngButton;
class QImage;

// One row of the contact requests; owned by the address book.
struct FriendRowItem
{
    const QImage *icon = nullptr;
    uint32_t contactId = 0;
    uint8_t direction = 0;
    uint8_t state = 1;   // 1 pending, 2 accepted, 3 refused
};

// The contact requests of the address book: icon, name, the wording of the request's
// direction, and either its outcome or, while it is pending, an accept and a refuse button.
// A button's click reaches the parent as WM_CONTACT_ACTION with the button's command id
// (1000 + 2 × row accepts, 1001 + 2 × row refuses).
class CListBoxFriends : public QListWidget
{
public:
    static constexpr UINT WM_CONTACT_ACTION = WM_USER + 1010;
    static constexpr int kFirstCommand = 1000;
    static constexpr int kLastCommand = 10000;
    static constexpr int kRowHeight = 54;
    static constexpr int kNameChars = 16;

    explicit CListBoxFriends(QWidget *parent = nullptr, int id = 0);
    ~CListBoxFriends() override;

    // A row with the name as text; the item stays owned by the caller.
    int AddRow(const QString &name, FriendRowItem *item);
    FriendRowItem *RowItem(int row) const;
    // Creates the buttons of pending rows in view, places them and hides those of answered
    // rows and rows out of view.
    void LayoutRowButtons();
    void ClearRowButtons();
    // The command of a row button: forwarded to the parent when it is in range.
    void OnCommand(int id);

    // The row's buttons (accept, refuse), or nulls.
    std::pair<CQvPngButton *, CQvPngButton *> RowButtons(int row) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::map<int, std::pair<CQvPngButton *, CQvPngButton *>> m_buttons;
    const QImage *m_images[4] = {};
};
