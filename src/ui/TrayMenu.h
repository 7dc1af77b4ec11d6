#pragma once

#include "platform/WinTypes.h"

#include <functional>
#include <memory>

class BCMenu;
class QWidget;

// The tray icon's menu of the log-in, list and web portal windows: "open" (32871) and "exit"
// (32872) as owner-drawn items with the window's two language texts. The tray shows it itself,
// so a chosen item reaches the window through the callback with its command id.
namespace TrayMenu {

constexpr UINT IdOpen = 32871;
constexpr UINT IdExit = 32872;

struct Texts
{
    int open = 0;
    int exit = 0;
};

std::unique_ptr<BCMenu> Create(QWidget *parent, Texts texts, std::function<void(UINT)> onCommand);
// Puts the two items in again with the texts of the current language.
void Fill(BCMenu &menu, Texts texts);

} // namespace TrayMenu
