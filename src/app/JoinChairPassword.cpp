#include "app/JoinChairPassword.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/DlgCommon.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QLineEdit>

namespace {

// Passwords of the log-in record hold at most 31 characters.
constexpr int kPasswordMax = 31;
constexpr UINT kTemplateId = 145;

} // namespace

bool AskJoinChairPassword(QString &password)
{
    CDlgCommon dialog(kTemplateId);
    dialog.setWindowTitle(GetLangString(754));
    dialog.resize(Scaled(360), Scaled(180));
    const int top = ToolkitTheme::TitleHeight();

    auto *title = new CTransparentStatic(&dialog);
    title->SetTextColor(RGB(255, 255, 255));
    title->SetAlignLeft();
    title->m_nVAlign = 1;
    title->SetWindowText(GetLangString(754));
    title->setGeometry(Scaled(10), 0, dialog.width() - Scaled(20), top);

    auto *prompt = new CTransparentStatic(&dialog);
    prompt->SetAlignLeft();
    prompt->SetWindowText(GetLangString(82));
    prompt->setGeometry(Scaled(20), top + Scaled(16), dialog.width() - Scaled(40), Scaled(22));

    auto *edit = new QLineEdit(&dialog);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(kPasswordMax);
    edit->setGeometry(Scaled(20), top + Scaled(44), dialog.width() - Scaled(40), Scaled(26));

    auto *ok = new CQvPngButton(&dialog, IDOK);
    ok->SetWindowText(GetLangString(4));
    ok->SetShowText(true);
    ok->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xAAAAAA);
    ok->m_clrBackground = ToolkitTheme::AccentColor();
    ok->setGeometry(dialog.width() - Scaled(200), dialog.height() - Scaled(44), Scaled(80),
                    Scaled(30));
    QObject::connect(ok, &QAbstractButton::clicked, &dialog, [&dialog] { dialog.EndDialog(IDOK); });

    auto *cancel = new CQvPngButton(&dialog, IDCANCEL);
    cancel->SetWindowText(GetLangString(7));
    cancel->SetShowText(true);
    cancel->setGeometry(dialog.width() - Scaled(110), dialog.height() - Scaled(44), Scaled(80),
                        Scaled(30));
    QObject::connect(cancel, &QAbstractButton::clicked, &dialog,
                     [&dialog] { dialog.EndDialog(IDCANCEL); });
    edit->setFocus();

    if (dialog.DoModal() != IDOK)
        return false;
    password = edit->text();
    return true;
}
