/*
 * Tests the menu at three levels: the rules that turn an item's state into colours, marks and
 * sizes, a live BCMenu built by appending items, and menus loaded from binary templates that the
 * helpers here put together word by word. Items are addressed by position or by command id, and a
 * lookup by command goes down into submenus. The tracking test queues its click before opening the
 * menu, because the call that opens it does not return until the menu has closed.
 */
#include "ToolkitIIITestSupport.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/BCMenu.h"
#include "ui/MenuImageList.h"
#include "ui/MenuItemLook.h"
#include "ui/ToolkitMessages.h"

#include <QPointer>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace toolkit3test;

namespace {

using Look = CMenuItemLook;

QColor Sys(Look::SysColor c)
{
    return Look::SystemColor(c);
}

// One row of the state table. highlightLeft is the x where the highlight bar begins, or -1 for no
// bar, in which case the bar's colour is not compared. iconBox counts only when fillIconBox is
// true, so other rows leave it as {}.
struct LookCase
{
    const char *name;
    Look::State state;
    bool customText;
    int highlightLeft;
    Look::Image image;
    Look::Mark mark;
    bool fillIconBox;
    QColor iconBox;
    QColor text;
    bool textShadow;
};

class MenuItemLookTest : public ::testing::TestWithParam<LookCase>
{
};

TEST_P(MenuItemLookTest, StateDecidesColoursMarksAndImages)
{
    const LookCase &c = GetParam();
    Look::Colours colours;
    // The three custom colours differ, so a wrong pick shows up: a checked item takes 200,0,0, but
    // one that is checked and selected takes 0,200,0, because selection wins.
    if (c.customText) {
        colours.customText = true;
        colours.text = QColor(10, 20, 30);
        colours.checkedText = QColor(200, 0, 0);
        colours.selectedText = QColor(0, 200, 0);
    }
    const Look look = Look::Resolve(c.state, colours, 16);
    EXPECT_EQ(look.background, Sys(Look::ColorMenu));
    EXPECT_EQ(look.highlightLeft, c.highlightLeft);
    if (c.highlightLeft >= 0) {
        EXPECT_EQ(look.highlight, Sys(Look::ColorHighlight));
    }
    EXPECT_EQ(look.image, c.image);
    EXPECT_EQ(look.mark, c.mark);
    EXPECT_EQ(look.fillIconBox, c.fillIconBox);
    if (c.fillIconBox) {
        EXPECT_EQ(look.iconBox, c.iconBox);
    }
    EXPECT_EQ(look.text, c.text);
    EXPECT_EQ(look.textShadow, c.textShadow);
}

// Set during static initialisation, so SystemColor and Lighten have to work before main starts.
// kMenuLight is computed from kMenu and must stay below it, since initialisation follows the order
// of definition.
const QColor kMenu = CMenuItemLook::SystemColor(CMenuItemLook::ColorMenu);
const QColor kMenuLight = CMenuItemLook::Lighten(kMenu, 0.6);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGray(109, 109, 109);

// Five bools in a row: a swapped pair would compile without complaint, so keep to the order
// selected, grayed, checked, radio, image.
Look::State St(bool selected, bool grayed, bool checked, bool radio, bool image)
{
    Look::State s;
    s.selected = selected;
    s.grayed = grayed;
    s.checked = checked;
    s.radio = radio;
    s.hasImage = image;
    return s;
}

// The rows follow a few rules. A selected item has a bar that starts at 0, or at 21 (5 past the 16
// given to Resolve) when an image or mark is drawn, which keeps the icon area out of it. The icon
// box is light for a checked item and plain menu colour once that item is selected; an unchecked
// image loses its box when selected or grayed. Text has a shadow when grayed and not selected, and
// a grayed image turns from Disabled to Normal under selection.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuItemLookTest,
    ::testing::Values(
        LookCase{"Plain",
                 St(false, false, false, false, false),
                 false,
                 -1,
                 Look::Image::None,
                 Look::Mark::None,
                 false,
                 {},
                 kBlack,
                 false},
        LookCase{"PlainSelected",
                 St(true, false, false, false, false),
                 false,
                 0,
                 Look::Image::None,
                 Look::Mark::None,
                 false,
                 {},
                 kWhite,
                 false},
        LookCase{"Grayed",
                 St(false, true, false, false, false),
                 false,
                 -1,
                 Look::Image::None,
                 Look::Mark::None,
                 false,
                 {},
                 kGray,
                 true},
        // A hovered grayed item keeps the bar; its text takes the menu colour.
        LookCase{"GrayedSelected",
                 St(true, true, false, false, false),
                 false,
                 0,
                 Look::Image::None,
                 Look::Mark::None,
                 false,
                 {},
                 kMenu,
                 false},
        LookCase{"Checked", St(false, false, true, false, false), false, -1, Look::Image::None,
                 Look::Mark::Tick, true, kMenuLight, kBlack, false},
        LookCase{"CheckedSelected", St(true, false, true, false, false), false, 21,
                 Look::Image::None, Look::Mark::Tick, true, kMenu, kWhite, false},
        LookCase{"Radio", St(false, false, true, true, false), false, -1, Look::Image::None,
                 Look::Mark::Radio, true, kMenuLight, kBlack, false},
        LookCase{"Image", St(false, false, false, false, true), false, -1, Look::Image::Normal,
                 Look::Mark::None, true, kMenu, kBlack, false},
        LookCase{"ImageChecked", St(false, false, true, false, true), false, -1,
                 Look::Image::Normal, Look::Mark::None, true, kMenuLight, kBlack, false},
        LookCase{"ImageSelected",
                 St(true, false, false, false, true),
                 false,
                 21,
                 Look::Image::Normal,
                 Look::Mark::None,
                 false,
                 {},
                 kWhite,
                 false},
        LookCase{"ImageGrayed",
                 St(false, true, false, false, true),
                 false,
                 -1,
                 Look::Image::Disabled,
                 Look::Mark::None,
                 false,
                 {},
                 kGray,
                 true},
        LookCase{"ImageGrayedSelected",
                 St(true, true, false, false, true),
                 false,
                 21,
                 Look::Image::Normal,
                 Look::Mark::None,
                 false,
                 {},
                 kMenu,
                 false},
        // Custom text colours: the checked colour shows the state, no tick is drawn.
        LookCase{"CustomChecked",
                 St(false, false, true, false, false),
                 true,
                 -1,
                 Look::Image::None,
                 Look::Mark::None,
                 false,
                 {},
                 QColor(200, 0, 0),
                 false},
        LookCase{"CustomCheckedSelected",
                 St(true, false, true, false, false),
                 true,
                 0,
                 Look::Image::None,
                 Look::Mark::None,
                 false,
                 {},
                 QColor(0, 200, 0),
                 false},
        LookCase{"CustomPlain",
                 St(false, false, false, false, false),
                 true,
                 -1,
                 Look::Image::None,
                 Look::Mark::None,
                 false,
                 {},
                 QColor(10, 20, 30),
                 false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MenuItemLook, LightenAndSystemAnswers)
{
    // Each channel covers the given share of its distance to 255: 0 becomes 255 * 0.6 = 153, 100
    // becomes 100 + 155 * 0.6 = 193, and 255 stays.
    EXPECT_EQ(Look::Lighten(QColor(0, 100, 255), 0.6), QColor(153, 193, 255));
    EXPECT_EQ(Look::Lighten(QColor(0, 100, 255), 0.0), QColor(0, 100, 255));
    // A share above 1 leaves the colour unchanged; it is not clamped to white.
    EXPECT_EQ(Look::Lighten(QColor(0, 100, 255), 1.5), QColor(0, 100, 255));
    // A current NT system: no classic theme, not XP, not the old new-shell drawing.
    EXPECT_FALSE(Look::IsClassicTheme());
    EXPECT_FALSE(Look::IsXpStyle());
    EXPECT_FALSE(Look::IsNewShell());
    EXPECT_EQ(Look::DrawnText(QStringLiteral("Open\tCtrl+O")), QStringLiteral("Open"));
    EXPECT_EQ(Look::DrawnText(QStringLiteral("Close")), QStringLiteral("Close"));
}

TEST(MenuItemLook, MeasuresInTheClassicLayout)
{
    // The width is the text's 50 plus twice the 16 plus 1, which is 83. The height is at least 19
    // and grows with the third argument plus 4: 15 + 4 still gives 19, while 24 + 4 gives 28 in
    // the next check.
    EXPECT_EQ(Look::MeasureItem(50, 16, 15, 19), QSize(50 + 32 + 1, 19));
    EXPECT_EQ(Look::MeasureItem(50, 16, 24, 19), QSize(83, 28));
    // A separator asks for no width and for half the item height, rounded down: 19 gives 9 and 30
    // gives 15.
    EXPECT_EQ(Look::MeasureSeparator(15, 19), QSize(0, 9));
    EXPECT_EQ(Look::MeasureSeparator(15, 30), QSize(0, 15));
}

TEST(MenuItemLook, DisabledImageIsEmbossedOnTheBackground)
{
    QImage icon = MakeSolid(4, 4, Qt::transparent);
    // A single opaque pixel makes the emboss traceable: it appears in the shadow colour at its own
    // place and again in the highlight colour one pixel down and right. Room for that second copy
    // makes the 4 x 4 icon a 5 x 5 result.
    icon.setPixel(1, 1, qRgb(255, 0, 0));
    const QImage out = Look::DisabledImage(icon, kMenu);
    EXPECT_EQ(out.size(), QSize(5, 5));
    EXPECT_EQ(QColor(out.pixel(1, 1)), Sys(Look::Color3DShadow));
    EXPECT_EQ(QColor(out.pixel(2, 2)), Sys(Look::Color3DHilight));
    EXPECT_EQ(QColor(out.pixel(3, 3)), kMenu);
}

// GoogleTest builds a new fixture object for each test, so each starts with its own menu.
// g_fExchangePW is a global that outlives the object, so SetUp sets it again each time.
class MenuFixture : public ::testing::Test
{
protected:
    void SetUp() override { g_fExchangePW = 1.0; }
    BCMenu menu;
};

// The id decides: neither call passes MF_SEPARATOR, yet both items get it. Other flags survive, as
// MF_BYPOSITION does on the second item.
TEST_F(MenuFixture, IdZeroIsASeparatorWhateverItsText)
{
    menu.AppendODMenu(QStringLiteral("Not shown"), MF_STRING, 0);
    menu.AppendODMenu(QStringLiteral("Shown"), MF_BYPOSITION, 0);
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetMenuData(0)->flags, MF_SEPARATOR | MF_OWNERDRAW);
    EXPECT_EQ(menu.GetMenuData(1)->flags, MF_SEPARATOR | MF_OWNERDRAW | MF_BYPOSITION);
    EXPECT_TRUE(menu.GetMenuData(0)->action->isSeparator());
}

TEST_F(MenuFixture, StatesFollowCheckAndEnable)
{
    menu.AppendODMenu(QStringLiteral("Mute"), MF_STRING, 32871);
    menu.AppendODMenu(QStringLiteral("Record"), MF_GRAYED, 32872);
    EXPECT_EQ(menu.GetMenuState(32871, MF_BYCOMMAND), MF_OWNERDRAW);
    // CheckMenuItem and EnableMenuItem return the state from before the call, so the first check
    // answers MF_UNCHECKED and the later uncheck answers MF_CHECKED.
    EXPECT_EQ(menu.CheckMenuItem(32871, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.GetMenuState(32871, MF_BYCOMMAND), MF_OWNERDRAW | MF_CHECKED);
    EXPECT_TRUE(menu.GetMenuData(0)->action->isChecked());
    EXPECT_EQ(menu.CheckMenuItem(0, MF_BYPOSITION | MF_UNCHECKED), MF_CHECKED);

    EXPECT_FALSE(menu.GetMenuData(1)->action->isEnabled());
    // MF_BYCOMMAND is 0, so a call without MF_BYPOSITION takes its number as a command id.
    EXPECT_EQ(menu.EnableMenuItem(32872, MF_ENABLED), MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuData(1)->action->isEnabled());
}

// Command 500 lives in the submenu, but the calls go to the outer menu. Both the check mark and
// the removal have to take effect in the submenu that holds the item.
TEST_F(MenuFixture, ItemsInSubmenusAreFoundByCommand)
{
    auto *sub = new BCMenu;
    sub->AppendODMenu(QStringLiteral("Inner"), MF_STRING, 500);
    menu.AppendODPopup(QStringLiteral("More"), sub);
    EXPECT_EQ(menu.GetSubMenu(0), sub);
    EXPECT_EQ(menu.GetMenuItemID(0), kMenuNoItem);
    EXPECT_EQ(menu.CheckMenuItem(500, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(sub->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
    EXPECT_TRUE(menu.RemoveMenu(500, MF_BYCOMMAND));
    EXPECT_EQ(sub->GetMenuItemCount(), 0);
}

TEST_F(MenuFixture, BadPositionsAreErrorResults)
{
    menu.AppendODMenu(QStringLiteral("Only"), MF_STRING, 7);
    // With one item, 0 is the valid position and 1 is the first past the end. In the calls that
    // take a UINT, -1 arrives as 4294967295 and has to be refused there too.
    for (int pos : {-1, 1, 100}) {
        EXPECT_EQ(menu.GetMenuData(pos), nullptr) << pos;
        EXPECT_EQ(menu.GetSubMenu(pos), nullptr) << pos;
        EXPECT_EQ(menu.GetMenuItemID(pos), kMenuNoItem) << pos;
        EXPECT_EQ(menu.GetMenuState(UINT(pos), MF_BYPOSITION), kMenuNoItem) << pos;
        EXPECT_EQ(menu.CheckMenuItem(UINT(pos), MF_BYPOSITION | MF_CHECKED), kMenuNoItem);
        EXPECT_EQ(menu.EnableMenuItem(UINT(pos), MF_BYPOSITION | MF_GRAYED), kMenuNoItem);
        EXPECT_FALSE(menu.RemoveMenu(UINT(pos), MF_BYPOSITION)) << pos;
    }
    EXPECT_EQ(menu.GetMenuState(8, MF_BYCOMMAND), kMenuNoItem);
    EXPECT_EQ(menu.GetMenuItemCount(), 1);
}

TEST_F(MenuFixture, ImagesComeFromTheSharedListByCommand)
{
    const QImage red = MakeSolid(16, 15, Qt::red);
    BCMenu::ImageListAdd(41001, red);
    menu.AppendODMenu(QStringLiteral("Has image"), MF_STRING, 41001);
    menu.AppendODMenu(QStringLiteral("No image"), MF_STRING, 41002);
    menu.AppendODMenu(QStringLiteral("Missing skin image"), MF_STRING, 41003, 123456);
    EXPECT_FALSE(menu.ItemImage(*menu.GetMenuData(0)).isNull());
    EXPECT_TRUE(menu.ItemImage(*menu.GetMenuData(1)).isNull());
    EXPECT_TRUE(menu.ItemImage(*menu.GetMenuData(2)).isNull());
    // A new image for the same command replaces the old one.
    const int index = BCMenu::ImageListAdd(41001, MakeSolid(16, 15, Qt::blue));
    // Replacing an image keeps its index, so an item appended earlier, which stored that index,
    // gets the new image without being updated.
    EXPECT_EQ(index, menu.GetMenuData(0)->globalImageIndex);
    EXPECT_EQ(CMenuImageList::Instance().Image(index).pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(MenuFixture, MeasuresOnlyTheTextBeforeTheTab)
{
    const QSize plain = menu.MeasureItem(false, QStringLiteral("Open"));
    EXPECT_EQ(menu.MeasureItem(false, QStringLiteral("Open\tCtrl+O")), plain);
    EXPECT_EQ(menu.MeasureItem(false, QStringLiteral("&Open")), plain);
    EXPECT_EQ(plain.height(), 19);
    EXPECT_EQ(menu.MeasureItem(true, QString()), QSize(0, 9));
}

QByteArray Word(quint16 w)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(w, b.data());
    return b;
}

// The closing zero word is written even for an empty text, because it is what marks where the next
// entry begins.
QByteArray Text(const QString &s)
{
    QByteArray b;
    for (QChar c : s)
        b += Word(c.unicode());
    return b + Word(0);
}

QByteArray Item(quint16 option, quint16 id, const QString &text)
{
    return Word(option) + Word(id) + Text(text);
}

// Unlike a plain item, a popup entry has no id word: its caption follows the option word directly.
QByteArray Popup(quint16 option, const QString &text)
{
    return Word(option | MF_POPUP) + Text(text);
}

// After two header words the entries come depth first, a popup's children right behind it. MF_END
// marks the last entry of a level: a.doc ends Recent, Exit ends File, About ends Help, and Help
// itself ends the top level. Without one of these marks, the entries after it would be read into
// the wrong menu.
QByteArray SampleTemplate()
{
    return Word(0) + Word(0) + Popup(0, QStringLiteral("File")) +
           Item(0, 101, QStringLiteral("Open\tCtrl+O")) + Item(0, 0, QString()) +
           Popup(0, QStringLiteral("Recent")) + Item(MF_END, 201, QStringLiteral("a.doc")) +
           Item(MF_END | MF_GRAYED, 102, QStringLiteral("Exit")) +
           Popup(MF_END, QStringLiteral("Help")) + Item(MF_END, 301, QStringLiteral("About"));
}

TEST_F(MenuFixture, LoadsNestedTemplates)
{
    ASSERT_TRUE(menu.LoadMenu(SampleTemplate()));
    EXPECT_TRUE(menu.IsLoaded());
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    BCMenu *file = menu.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->GetMenuItemCount(), 4);
    EXPECT_EQ(file->GetMenuItemID(0), 101u);
    EXPECT_TRUE(file->GetMenuData(1)->flags & MF_SEPARATOR);
    ASSERT_NE(file->GetSubMenu(2), nullptr);
    EXPECT_EQ(file->GetSubMenu(2)->GetMenuItemID(0), 201u);
    EXPECT_EQ(file->GetMenuState(3, MF_BYPOSITION), MF_GRAYED | MF_OWNERDRAW);
    EXPECT_EQ(menu.GetSubMenu(1)->GetMenuItemID(0), 301u);
    EXPECT_EQ(menu.GetMenuState(102, MF_BYCOMMAND), MF_GRAYED | MF_OWNERDRAW);
}

TEST_F(MenuFixture, ShortTemplatesLeaveTheMenuEmpty)
{
    const QByteArray full = SampleTemplate();
    // The cuts leave nothing, part of the header, one letter of the first caption (4 header bytes,
    // 2 option bytes, 2 for the letter), and everything but the last byte. In the last case nearly
    // the whole tree can be read before the failure, and still no part of it may stay in the menu.
    for (qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(8), full.size() - 1}) {
        EXPECT_FALSE(menu.LoadMenu(full.left(cut))) << cut;
        EXPECT_EQ(menu.GetMenuItemCount(), 0) << cut;
        EXPECT_FALSE(menu.IsLoaded());
    }
    // A header offset that points past the end.
    EXPECT_FALSE(menu.LoadMenu(Word(0) + Word(400) + Item(MF_END, 1, QStringLiteral("x"))));
}

// A template made from lines with language texts is the Windows template of those captions,
// nesting included.
TEST_F(MenuFixture, TemplatesFromLanguageTextsLoadWithTheirCaptions)
{
    CConfigManger::Instance().LoadLanguage();
    // Without this check, missing texts would go unnoticed: both sides of the comparison below
    // would hold the same placeholder and match.
    ASSERT_NE(GetLangString(9403), QStringLiteral("Not found"));
    // The fields are flags, command id and language text id. The 0 in the popup lines does not
    // reach the template, as popup entries have no id.
    const std::vector<BCMenuTemplateLine> lines = {
        {MF_POPUP, 0, 9400},         {MF_STRING, 32772, 9409},
        {MF_STRING | MF_END, 32774, 9412}, {MF_POPUP | MF_END, 0, 9403},
        {MF_GRAYED | MF_END, 32835, 9436},
    };
    const QByteArray made = BCMenu::MakeTemplate(lines);
    EXPECT_EQ(made, Word(0) + Word(0) + Popup(0, GetLangString(9400))
                        + Item(0, 32772, GetLangString(9409))
                        + Item(MF_END, 32774, GetLangString(9412))
                        + Popup(MF_END, GetLangString(9403))
                        + Item(MF_END | MF_GRAYED, 32835, GetLangString(9436)));
    ASSERT_TRUE(menu.LoadMenu(made));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetMenuData(1)->text, GetLangString(9403));
    ASSERT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuData(1)->text, GetLangString(9412));
    EXPECT_EQ(menu.GetMenuState(32835, MF_BYCOMMAND), MF_GRAYED | MF_OWNERDRAW);
}

// Clicks the item at pos once the menu's loop runs.
void ClickLater(BCMenu &menu, int pos)
{
    // The timer fires inside the loop that TrackPopupMenu runs, so the item's place is read once
    // the menu is open. With &menu as context the click is dropped if the menu is destroyed first,
    // and pos is captured by value because the function has returned by then.
    QTimer::singleShot(0, &menu, [&menu, pos] {
        const QPoint at = menu.actionGeometry(menu.GetMenuData(pos)->action).center();
        SendMouse(&menu, QEvent::MouseButtonPress, at);
        SendMouse(&menu, QEvent::MouseButtonRelease, at);
    });
}

TEST_F(MenuFixture, TrackReturnsOrPostsTheChosenCommand)
{
    menu.AppendODMenu(QStringLiteral("Show"), MF_STRING, 32871);
    menu.AppendODMenu(QStringLiteral("Exit"), MF_STRING, 32872);
    ClickLater(menu, 1);
    // With TPM_RETURNCMD the chosen id is the return value and no owner is needed. Without it the
    // call answers TRUE, and the id goes to the owner as the wParam of WM_COMMAND.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, nullptr), 32872u);

    RecordingParent owner({WM_COMMAND});
    ClickLater(menu, 0);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, &owner), UINT_PTR(TRUE));
    // The command is posted, so it may arrive after TrackPopupMenu has returned.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !owner.notices.empty(); }));
    EXPECT_EQ(owner.notices[0].wParam, 32871u);

    // Closing without a choice gives 0, which cannot be confused with a command, since an item
    // with id 0 is a separator.
    QTimer::singleShot(0, &menu, [this] { menu.close(); });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, nullptr), 0u);
}

} // namespace
