/*
 * Builds a small dialog with three masked password fields and, on OK or Return, runs the entries
 * through PasswordChange::Check before handing them to a sender function. A refused entry brings
 * up a message and leaves the dialog open; an accepted one is sent and the dialog ends with IDOK.
 * Sender and message box are function members that the constructor fills with defaults and a
 * caller may replace. The fields exist only after OnInitDialog has run, so code that reads them
 * has to see to that first.
 */
#include "login/DlgModUserPwd.h"

#include "conference/XConfManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "login/FrontDialogKit.h"
#include "login/ILoginController.h"
#include "login/PasswordChange.h"
#include "login/SysSetTexts.h"
#include "ui/DlgPopMsg.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

CDlgModUserPwd::CDlgModUserPwd(QWidget *parent) : CDlgCommon(kTemplateId, parent)
{
    // The controller is looked up when the password is sent, not here, so the dialog may be
    // constructed before a controller exists.
    m_sender = [](const QString &oldPassword, const QString &newPassword, const QString &again) {
        if (g_pLoginController && g_pLoginController->GetConfManager())
            g_pLoginController->GetConfManager()->ChangePassword(oldPassword, newPassword, again);
    };
    // The box is modal with this dialog as its parent, so OnOK goes on only after the user has
    // closed it.
    m_message = [this](const QString &caption, const QString &text) {
        CDlgPopMsg box(caption, text, 0, 0, this, true);
        box.DoModal();
    };
}

void CDlgModUserPwd::OnInitDialog()
{
    using namespace FrontDialogKit;
    setFixedSize(Scaled(304), Scaled(207));
    setObjectName(QStringLiteral("ChangePassword"));
    setWindowTitle(GetLangString(SysSetTexts::PwdTitle));
    AddCaption(this, GetLangString(SysSetTexts::PwdTitle))
        ->setGeometry(Scaled(12), Scaled(7), Scaled(220), Scaled(17));
    CQvPngButton *close = AddCloseBox(this, [this] { EndDialog(IDCANCEL); });
    close->SetDialogFace(CQvPngButton::FaceClose);
    close->setGeometry(Scaled(275), Scaled(7), Scaled(16), Scaled(16));
    const bool english = CConfigManger::Instance().GetUiValue() == 1;
    const struct
    {
        unsigned text;
        int y;
        int id;
        // Address of the member that receives the new field, so that one loop can fill all three.
        CEditXP **edit;
    } rows[] = {
        {SysSetTexts::PwdOld, 60, IdOld, &m_pOld},
        {SysSetTexts::PwdNew, 89, IdNew, &m_pNew},
        {SysSetTexts::PwdAgain, 118, IdAgain, &m_pAgain},
    };
    for (const auto &row : rows) {
        // In English the third label starts 10 units further left and is 12 wider than the other
        // two.
        const bool wide = english && row.id == IdAgain;
        CTransparentStatic *label =
            AddText(this, GetLangString(row.text),
                    QRect(Scaled(wide ? 32 : 42), Scaled(row.y + 2), Scaled(wide ? 80 : 68),
                          Scaled(17)));
        label->SetTextColor(0x666666);
        auto *edit = new CEditXP(this, row.id);
        edit->setEchoMode(QLineEdit::Password);
        edit->setMaxLength(PasswordChange::kMaxChars);
        edit->setGeometry(Scaled(110), Scaled(row.y), Scaled(147), Scaled(23));
        edit->setObjectName(row.id == IdOld ? QStringLiteral("OldPassword")
                            : row.id == IdNew ? QStringLiteral("NewPassword")
                                              : QStringLiteral("NewPasswordAgain"));
        // Return in any of the fields answers as OK does.
        QObject::connect(edit, &QLineEdit::returnPressed, this, [this] { OnOK(); });
        *row.edit = edit;
    }
    AddButton(this, IDOK, GetLangString(4), true,
              QRect(Scaled(160), Scaled(160), Scaled(55), Scaled(24)), [this] { OnOK(); })
        ->SetDialogFace(CQvPngButton::FacePrimary);
    AddButton(this, IDCANCEL, GetLangString(7), false,
              QRect(Scaled(228), Scaled(160), Scaled(55), Scaled(24)),
              [this] { EndDialog(IDCANCEL); })
        ->SetDialogFace(CQvPngButton::FaceSecondary);
    if (parentWidget()) {
        QRect frame = geometry();
        frame.moveCenter(parentWidget()->geometry().center());
        move(frame.topLeft());
    }
}

// Gives null for an id that is not one of the three fields, and for all of them before
// OnInitDialog has made them.
CEditXP *CDlgModUserPwd::Edit(ControlId id) const
{
    switch (id) {
    case IdOld: return m_pOld;
    case IdNew: return m_pNew;
    case IdAgain: return m_pAgain;
    default: return nullptr;
    }
}

void CDlgModUserPwd::OnOK()
{
    // Makes sure the fields exist, as OnOK is public and may be called on a dialog that was never
    // shown; without it the pointers below could still be null.
    InitDialog();
    QString oldPassword = m_pOld->text();
    QString newPassword = m_pNew->text();
    QString again = m_pAgain->text();
    const PasswordChange::Verdict verdict =
        PasswordChange::Check(oldPassword, newPassword, again);
    // The dialog stays open with the entries as typed, so the user can correct them.
    if (verdict != PasswordChange::Verdict::Ok) {
        if (m_message)
            m_message(GetLangString(1), GetLangString(PasswordChange::MessageFor(verdict)));
        return;
    }
    if (m_sender)
        m_sender(oldPassword, newPassword, again);
    // IDOK tells the caller that the entries passed the local checks, not that the server accepted
    // them.
    EndDialog(IDOK);
}
