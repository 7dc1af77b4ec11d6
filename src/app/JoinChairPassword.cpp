#include "app/JoinChairPassword.h"

#include "platform/WinTypes.h"
#include "room/DlgChairPws.h"

bool AskJoinChairPassword(QString &password)
{
    // The room's chair-password prompt, with the join's own title and prompt.
    CDlgChairPws dialog(754, 82, &password, nullptr);
    return dialog.DoModal() == IDOK;
}
