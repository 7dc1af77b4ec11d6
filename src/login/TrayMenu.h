#pragma once

#include "platform/WinTypes.h"

#include <functional>
#include <memory>

class BCMenu;
class QWidget;

// The tray icon's menu of the log-in and list windows: "open" (32871) and "exit" (32872) as
// owner-drawn items in the current language. The tray shows it itself, so a chosen item
// reaches the window through the callback with its command id.
namespace TrayMenu {

constexpr UINT IdOpen = 32871;
constexpr UINT IdExit = 32872;

std::unique_ptr<BCMenu> Create(QWidget *parent, std::function<void(UINT)> onCommand);
// Puts the two items in again with the texts of the current language.
void Fill(BCMenu &menu);

} // namespace TrayMenu
