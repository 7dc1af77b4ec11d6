#include "app/JoinChairPassword.h"

#include "platform/CenterWindow.h"
#include "platform/WinTypes.h"
#include "room/DlgChairPws.h"

namespace {

// The room's chair-password prompt with the join's title and prompt, over the window the
// user chose the conference in (or the screen's centre).
bool RunPrompt(int titleId, int promptId, QString &password, QWidget *parent)
{
    CDlgChairPws dialog(titleId, promptId, &password, parent);
    dialog.InitDialog();
    if (parent)
        dialog.move(parent->frameGeometry().center() - dialog.rect().center());
    else
        CenterWindow(dialog);
    return dialog.DoModal() == IDOK;
}

} // namespace

bool AskJoinChairPassword(QString &password, QWidget *parent)
{
    return RunPrompt(754, 82, password, parent);
}

bool AskJoinConfPassword(QString &password, QWidget *parent)
{
    return RunPrompt(5171, 85, password, parent);
}
