/*
 * Asks for one password and hands it back through the caller's QString, with IDOK or IDCANCEL as
 * the result. The constructor measures the prompt and keeps its overhang in m_nExtra; resizeEvent
 * then shifts the controls right of the prompt by that amount. OnOK is reached from the button and
 * from Enter alike, and closes the dialog only when the length is acceptable.
 */
#include "room/DlgChairPws.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/DlgPopMsg.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <algorithm>

namespace {
constexpr unsigned kTextOk = 4;
constexpr unsigned kTextCancel = 7;
} // namespace

CDlgChairPws::CDlgChairPws(int titleTextId, int promptTextId, QString *password, QWidget *parent)
    : CRoomPanel(kTemplateId, titleTextId, Kind::Popup, parent), m_pPassword(password),
      m_nPromptId(promptTextId)
{
    m_pPrompt = new CTransparentStatic(this);
    m_pPrompt->SetAlignLeft();
    m_pPrompt->m_nVAlign = 1;
    const QString prompt = GetLangString(unsigned(promptTextId));
    // A prompt made of blanks alone is kept as it is instead of being trimmed to nothing.
    m_pPrompt->SetWindowText(prompt.trimmed().isEmpty() ? prompt : prompt.trimmed());
    // A prompt longer than its place widens the dialog rather than being cut.
    m_nExtra = std::max(0, m_pPrompt->GetTextWidth() + Scaled(4) - PromptWidth());
    // Qt holds back the resize event of a widget that is not yet shown, so resizeEvent finds the
    // controls created below. At scale 1 with a prompt place of 120, a text 140 wide gives 140 + 4
    // - 120 = 24 extra, and a dialog 356 wide.
    resize(Scaled(332) + m_nExtra, Scaled(122));
    m_pEdit = new CEditXP(this, IdEdit);
    m_pEdit->setEchoMode(QLineEdit::Password);
    m_pEdit->SetBorderColor(ToolkitTheme::DialogBorderColor());
    // Room for a few characters too many, so that the user is told rather than cut off.
    m_pEdit->setMaxLength(kPasswordMax * 2);
    m_pOk = AddTextButton(GetLangString(kTextOk), IdOk);
    m_pOk->SetDialogFace(CQvPngButton::FacePrimary);
    m_pCancel = AddTextButton(GetLangString(kTextCancel), IdCancel);
    m_pCancel->SetDialogFace(CQvPngButton::FaceSecondary);
    m_pClose = new CQvPngButton(this, IdClose);
    m_pClose->SetDialogFace(CQvPngButton::FaceClose);
    setObjectName(QStringLiteral("ChairPassword"));
    m_pEdit->setObjectName(QStringLiteral("Password"));
    m_pOk->setObjectName(QStringLiteral("Ok"));
    m_pCancel->setObjectName(QStringLiteral("Cancel"));
    // Enter in the edit answers as the OK button does, Escape as Cancel.
    m_nKeySwallow = 0;
    QObject::connect(m_pEdit, &QLineEdit::returnPressed, this, [this] { OnOK(); });
    QObject::connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    QObject::connect(m_pCancel, &QAbstractButton::clicked, this, [this] { EndDialog(IDCANCEL); });
    QObject::connect(m_pClose, &QAbstractButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

void CDlgChairPws::OnOK()
{
    const QString typed = m_pEdit->text();
    // The caller's string is written before the check, so after a refused entry and a Cancel it
    // still holds the refused text. Only IDOK tells the caller that the password may be used.
    if (m_pPassword)
        *m_pPassword = typed;
    if (typed.isEmpty() || typed.size() > kPasswordMax) {
        // The typed text stays in the edit for the user to correct.
        m_pEdit->setEnabled(false);
        CDlgPopMsg box(GetLangString(1), GetLangString(typed.isEmpty() ? kTextEmpty : kTextTooLong),
                       0, 0, this, true);
        box.DoModal();
        // A disabled widget cannot take the focus, so the edit is enabled first.
        m_pEdit->setEnabled(true);
        m_pEdit->setFocus();
        return;
    }
    EndDialog(IDOK);
}

// The constructor measures the overhang against this width and resizeEvent adds the overhang back
// to it, so both must use the same value.
int CDlgChairPws::PromptWidth()
{
    // The English prompt takes a little more room.
    return Scaled(CConfigManger::Instance().GetUiValue() == 1 ? 125 : 120);
}

void CDlgChairPws::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    const bool english = CConfigManger::Instance().GetUiValue() == 1;
    const int extra = m_nExtra;
    TitleLabel()->setGeometry(Scaled(7), Scaled(8), Scaled(175), Scaled(21));
    m_pPrompt->setGeometry(Scaled(4), Scaled(51), PromptWidth() + extra, Scaled(21));
    // The edit starts where the prompt's place ends: 4 + 120 = 124, or just after 4 + 125 = 129 in
    // English.
    m_pEdit->setGeometry(Scaled(english ? 130 : 124) + extra, Scaled(47), Scaled(150),
                         Scaled(21));
    m_pOk->setGeometry(Scaled(176) + extra, Scaled(86), Scaled(55), Scaled(22));
    m_pCancel->setGeometry(Scaled(251) + extra, Scaled(86), Scaled(55), Scaled(22));
    m_pClose->setGeometry(Scaled(308) + extra, Scaled(9), Scaled(16), Scaled(15));
}
