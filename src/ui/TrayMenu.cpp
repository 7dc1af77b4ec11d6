/*
 * Builds a small command menu and reports the chosen item by its id. The connection sits on the
 * menu, not on single items, so Fill can run again on a live menu without wiring anything anew.
 */
#include "ui/TrayMenu.h"

#include "foundation/ConfigManger.h"
#include "ui/BCMenu.h"

#include <QAction>

namespace TrayMenu {

std::unique_ptr<BCMenu> Create(QWidget *parent, Texts texts, std::function<void(UINT)> onCommand)
{
    auto menu = std::make_unique<BCMenu>(parent);
    Fill(*menu, texts);
    QObject::connect(menu.get(), &QMenu::triggered, menu.get(),
                     [onCommand = std::move(onCommand)](QAction *action) {
                         const UINT id = UINT(action->data().toULongLong());
                         // An action whose data holds no number reads as 0 and is dropped.
                         if (id != 0 && onCommand)
                             onCommand(id);
                     });
    return menu;
}

void Fill(BCMenu &menu, Texts texts)
{
    menu.CreatePopup();
    menu.AppendODMenu(GetLangString(texts.open), MF_STRING, IdOpen);
    menu.AppendODMenu(GetLangString(texts.exit), MF_STRING, IdExit);
}

} // namespace TrayMenu
