/*
 * Builds the tray menu and passes the command id of a chosen item to the callback. Create connects
 * to the menu's triggered signal rather than to single items. The connection therefore outlasts a
 * later Fill.
 */
#include "login/TrayMenu.h"

#include "foundation/ConfigManger.h"
#include "login/LoginTexts.h"
#include "ui/BCMenu.h"

#include <QAction>

namespace TrayMenu {

std::unique_ptr<BCMenu> Create(QWidget *parent, std::function<void(UINT)> onCommand)
{
    auto menu = std::make_unique<BCMenu>(parent);
    Fill(*menu);
    QObject::connect(menu.get(), &QMenu::triggered, menu.get(),
                     [onCommand = std::move(onCommand)](QAction *action) {
                         // Action data that holds no number converts to 0, which is not reported.
                         const UINT id = UINT(action->data().toULongLong());
                         if (id != 0 && onCommand)
                             onCommand(id);
                     });
    return menu;
}

void Fill(BCMenu &menu)
{
    menu.CreatePopup();
    menu.AppendODMenu(GetLangString(kTextTrayOpen), MF_STRING, IdOpen);
    menu.AppendODMenu(GetLangString(kTextExitCaption), MF_STRING, IdExit);
}

} // namespace TrayMenu
