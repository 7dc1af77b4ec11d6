// The tray menus of the log-in and list windows: the owner-drawn items in the menu's colours at
// both display scales, their texts following a language switch, and the chosen item reaching
// the window.
#include "support/PictureCheck.h"

#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/FoundationConstants.h"
#include "login/DlgConfList.h"
#include "login/DlgLogin.h"
#include "login/LoginTexts.h"
#include "ui/TrayMenu.h"
#include "ui/BCMenu.h"
#include "ui/BCMenuData.h"
#include "ui/MenuItemLook.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

// Runs at the display scale given as the parameter and in language 1. Scale, language and fonts
// are shared by the whole process, so TearDown puts them back for the tests that follow.
class TrayMenuTest : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override
    {
        m_oldScale = g_fExchangePW;
        g_fExchangePW = GetParam();
        // The fonts are set up again after the scale changes, here and in TearDown, so that they
        // belong to the scale in force.
        InitDefaultFonts(kDefaultFontFace.toString());
        CConfigManger &config = CConfigManger::Instance();
        // Loading comes before GetUiValue, so the remembered value is the loaded language.
        config.LoadLanguage();
        m_oldLanguage = config.GetUiValue();
        config.SetLanguage(1);
    }
    void TearDown() override
    {
        CConfigManger::Instance().SetLanguage(m_oldLanguage);
        g_fExchangePW = m_oldScale;
        InitDefaultFonts(kDefaultFontFace.toString());
    }

    double m_oldScale = 1.0;
    int m_oldLanguage = 0;
};

// Collects the captions from the menu's item data in menu order, so a language change can be seen
// without opening the menu.
QStringList Texts(const BCMenu &menu)
{
    QStringList texts;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
        texts << menu.GetMenuData(i)->text;
    return texts;
}

} // namespace

TEST_P(TrayMenuTest, TheLogInTrayMenuIsOwnerDrawnInTheMenuColours)
{
    CDlgLogin login;
    BCMenu *menu = login.GetTrayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 2);
    EXPECT_EQ(menu->GetMenuItemID(0), TrayMenu::IdOpen);
    EXPECT_EQ(menu->GetMenuItemID(1), TrayMenu::IdExit);
    EXPECT_EQ(Texts(*menu), QStringList({GetLangString(kTextTrayOpen),
                                         GetLangString(kTextExitCaption)}));

    // popup returns at once, unlike exec, so the test waits until the menu is visible before it
    // reads item geometry and takes the picture.
    menu->popup(QPoint(200, 200));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return menu->isVisible(); }));
    QAction *open = menu->GetMenuData(0)->action;
    QAction *exit = menu->GetMenuData(1)->action;
    // Takes the place of the pointer: Open becomes the active item while Exit stays plain, so one
    // picture shows both states.
    menu->setActiveAction(open);
    const QImage shot =
        Picture::Shot(*menu, QStringLiteral("tray-menu-x%1.png").arg(GetParam()));
    const QRect openRect = menu->actionGeometry(open);
    const QRect exitRect = menu->actionGeometry(exit);
    EXPECT_GE(openRect.height(), Scaled(15)) << "at least the icon's height";
    // Wide enough for both captions.
    const QFontMetrics metrics(g_fontDefault);
    for (unsigned text : {kTextTrayOpen, kTextExitCaption})
        EXPECT_GT(openRect.width(), metrics.horizontalAdvance(GetLangString(text))) << text;
    const QColor highlight = CMenuItemLook::SystemColor(CMenuItemLook::ColorHighlight);
    const QColor face = CMenuItemLook::SystemColor(CMenuItemLook::ColorMenu);
    // The item under the pointer: the highlight bar with its caption in white on it.
    EXPECT_GT(Picture::Share(shot, openRect, highlight, 4), 0.6);
    // A caption is made of thin strokes, so just over 1 percent of the item is enough for it,
    // while the background has to fill more than 60 percent.
    EXPECT_GT(Picture::Share(shot, openRect, Qt::white, 60), 0.01);
    // The other: the menu's face with a dark caption.
    EXPECT_GT(Picture::Share(shot, exitRect, face, 4), 0.6);
    EXPECT_GT(Picture::Share(shot, exitRect, Qt::black, 90), 0.01);
    menu->hide();
}

TEST_P(TrayMenuTest, TrayMenusFollowTheLanguageAndReachTheirWindow)
{
    CDlgLogin login;
    login.InitDialog();
    CDlgConfList list;
    list.InitDialog();
    for (BCMenu *menu : {login.GetTrayMenu(), list.GetTrayMenu()}) {
        // value(0) yields an empty string for an empty menu, so the check fails instead of reading
        // out of range.
        ASSERT_EQ(Texts(*menu).value(0), GetLangString(kTextTrayOpen));
    }
    CConfigManger::Instance().SetLanguage(2);
    // Fetched after the switch, so it holds the caption of language 2 that both menus have to
    // reach.
    const QString traditional = GetLangString(kTextTrayOpen);
    for (BCMenu *menu : {login.GetTrayMenu(), list.GetTrayMenu()}) {
        // The captions are read anew on each try, which lets the test pass when the menus change
        // only once events are processed.
        EXPECT_TRUE(TestSupport::WaitFor([&] { return Texts(*menu).value(0) == traditional; }))
            << qPrintable(Texts(*menu).join(u'|'));
    }

    // "Open" brings the list window back from the tray.
    list.hide();
    // Triggering the action emits the same signal as a click on the item, with no popup to open.
    list.GetTrayMenu()->GetMenuData(0)->action->trigger();
    EXPECT_TRUE(list.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Scale, TrayMenuTest, ::testing::Values(1.0, 2.0));
