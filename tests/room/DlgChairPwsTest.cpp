// The chair-password prompt takes 1 to 32 characters and refuses the rest with a message box,
// staying open with the typed text.
#include "common/TestSupport.h"
#include "support/PictureCheck.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "room/DlgChairPws.h"
#include "ui/DlgPopMsg.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct PasswordCase
{
    const char *name;
    QString typed;
    bool enter;          // ended by Enter (the dialog's accept) instead of the OK button
    unsigned refusal;    // language text of the refusal; 0 when accepted
};

class ChairPasswordTable : public ::testing::TestWithParam<PasswordCase>
{
};

} // namespace

TEST_P(ChairPasswordTable, AcceptsOneToThirtyTwoCharacters)
{
    CConfigManger::Instance();
    const PasswordCase &c = GetParam();
    QString password;
    CDlgChairPws dialog(757, 736, &password, nullptr);
    QStringList refusals;
    bool editDisabledMeanwhile = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = dynamic_cast<CDlgPopMsg *>(widget);
            if (!box || !box->isVisible())
                continue;
            refusals << box->MessageLabel()->GetWindowText();
            editDisabledMeanwhile = !dialog.PasswordEdit()->isEnabled();
            box->OnOK();
            // A refused password leaves the prompt open: end it as the user would.
            QTimer::singleShot(50, &dialog, [&dialog] { dialog.EndDialog(IDCANCEL); });
        }
    });
    poll.start(20);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.PasswordEdit()->setText(c.typed);
        if (c.enter)
            dialog.accept();
        else
            dialog.OnOK();
    });
    const int result = dialog.DoModal();
    poll.stop();
    if (c.refusal == 0) {
        EXPECT_EQ(result, IDOK) << c.name;
        EXPECT_EQ(password, c.typed) << c.name;
        EXPECT_TRUE(refusals.isEmpty()) << c.name;
    } else {
        EXPECT_EQ(result, IDCANCEL) << c.name;
        EXPECT_EQ(refusals, QStringList{GetLangString(c.refusal)}) << c.name;
        EXPECT_TRUE(editDisabledMeanwhile) << c.name;
        EXPECT_TRUE(dialog.PasswordEdit()->isEnabled()) << c.name;
        EXPECT_EQ(dialog.PasswordEdit()->text(), c.typed) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, ChairPasswordTable,
    ::testing::Values(PasswordCase{"one", QStringLiteral("a"), false, 0},
                      PasswordCase{"thirty-two", QString(32, QChar('x')), false, 0},
                      PasswordCase{"blanks only", QStringLiteral("   "), false, 0},
                      PasswordCase{"empty", QString(), false, CDlgChairPws::kTextEmpty},
                      PasswordCase{"thirty-three", QString(33, QChar('x')), false,
                                   CDlgChairPws::kTextTooLong},
                      PasswordCase{"thirty-three by Enter", QString(33, QChar('x')), true,
                                   CDlgChairPws::kTextTooLong},
                      PasswordCase{"empty by Enter", QString(), true, CDlgChairPws::kTextEmpty}),
    [](const ::testing::TestParamInfo<PasswordCase> &info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(' ', '_').replace('-', '_');
        return name.toStdString();
    });

// Return typed in the password field submits the prompt, as the OK button does (both the
// join's prompt and the apply-for-chair prompt are this dialog).
TEST(ChairPasswordPrompt, ReturnInTheFieldSubmits)
{
    CConfigManger::Instance();
    QString password;
    CDlgChairPws dialog(754, 82, &password, nullptr);
    QTimer::singleShot(0, &dialog, [&] {
        CEditXP *edit = dialog.PasswordEdit();
        edit->setFocus();
        edit->setText(QStringLiteral("chair123"));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier,
                          QStringLiteral("\r"));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    });
    // A prompt that ignored the key would stay open: it is ended as cancelled after a while.
    QTimer::singleShot(20000, &dialog, [&dialog] { dialog.EndDialog(IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(password, QStringLiteral("chair123"));
}

// The prompt in the skin's look: its size, the flat password field framed in the skin's
// border colour, the OK and cancel plates and the close box.
TEST(ChairPasswordLook, SkinsFieldAndButtons)
{
    CConfigManger &config = CConfigManger::Instance();
    config.LoadLanguage();
    QString password;
    CDlgChairPws dialog(757, 736, &password, nullptr);
    dialog.show();
    // A prompt wider than its place widens the dialog instead of being cut; a short one keeps
    // the dialog's own size.
    EXPECT_EQ(dialog.height(), Scaled(122));
    EXPECT_GE(dialog.width(), Scaled(332));
    {
        QString other;
        CDlgChairPws shortPrompt(754, 82, &other, nullptr);
        shortPrompt.InitDialog();
        EXPECT_EQ(shortPrompt.size(), QSize(Scaled(332), Scaled(122)));
    }
    const QRect edit = Picture::RectIn(dialog.PasswordEdit(), &dialog);
    EXPECT_LE(dialog.PromptLabel()->GetTextWidth(), dialog.PromptLabel()->width());
    EXPECT_GT(edit.left(), Picture::RectIn(dialog.PromptLabel(), &dialog).right());
    EXPECT_EQ(edit.size(), QSize(Scaled(150), Scaled(21)));
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.OkButton()->GetImage(PngButtonState::ImgNormal), config.LoadPNGForDpi(178));
    EXPECT_EQ(dialog.CancelButton()->GetImage(PngButtonState::ImgNormal),
              config.LoadPNGForDpi(650));
    const QImage shot = Picture::Shot(dialog, QStringLiteral("chair-password.png"));
    EXPECT_EQ(shot.pixelColor(edit.left(), edit.center().y()),
              ColorFromRef(ToolkitTheme::DialogBorderColor()));
    const QRect ok = Picture::RectIn(dialog.OkButton(), &dialog);
    EXPECT_TRUE(Picture::HasColour(shot, ok, Qt::white));
    EXPECT_TRUE(Picture::ShowsDetail(shot, ok, 3));
    EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(dialog.CancelButton(), &dialog), 3));
    dialog.hide();
}
