#include "app/JoinChairPassword.h"

#include "platform/WinTypes.h"
#include "room/DlgChairPws.h"

bool AskJoinChairPassword(QString &password, QWidget *parent)
{
    // The room's chair-password prompt, with the join's own title and prompt.
    CDlgChairPws dialog(754, 82, &password, parent);
    return dialog.DoModal() == IDOK;
}

bool AskJoinConfPassword(QString &password, QWidget *parent)
{
    CDlgChairPws dialog(5171, 85, &password, parent);
    return dialog.DoModal() == IDOK;
}
