#include "room/DlgChairPws.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/DlgPopMsg.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QLineEdit>

CDlgChairPws::CDlgChairPws(int titleTextId, int promptTextId, QString *password, QWidget *parent)
    : CRoomPanel(kTemplateId, titleTextId, Kind::Popup, parent), m_pPassword(password),
      m_nPromptId(promptTextId)
{
    m_pPrompt = new CTransparentStatic(this);
    m_pPrompt->SetWindowText(GetLangString(unsigned(promptTextId)));
    m_pEdit = new QLineEdit(this);
    m_pEdit->setEchoMode(QLineEdit::Password);
    // Room for a few characters too many, so that the user is told rather than cut off.
    m_pEdit->setMaxLength(kPasswordMax * 2);
    m_pOk = AddTextButton(QStringLiteral("OK"), IDOK);
    m_pCancel = AddTextButton(QStringLiteral("Cancel"), IDCANCEL);
    QObject::connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    QObject::connect(m_pCancel, &QAbstractButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

void CDlgChairPws::OnOK()
{
    const QString typed = m_pEdit->text();
    if (m_pPassword)
        *m_pPassword = typed;
    if (typed.isEmpty() || typed.size() > kPasswordMax) {
        // The typed text stays in the edit for the user to correct.
        m_pEdit->setEnabled(false);
        CDlgPopMsg box(GetLangString(1), GetLangString(typed.isEmpty() ? kTextEmpty : kTextTooLong),
                       0, 0, this, true);
        box.DoModal();
        m_pEdit->setEnabled(true);
        m_pEdit->setFocus();
        return;
    }
    EndDialog(IDOK);
}

void CDlgChairPws::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    m_pPrompt->setGeometry(Scaled(20), Scaled(50), width() - Scaled(40), Scaled(24));
    m_pEdit->setGeometry(Scaled(20), Scaled(84), width() - Scaled(40), Scaled(28));
    m_pOk->move(width() / 2 - m_pOk->width() - Scaled(10), height() - Scaled(48));
    m_pCancel->move(width() / 2 + Scaled(10), height() - Scaled(48));
}
