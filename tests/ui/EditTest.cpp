/*
 * Sends real key, mouse, wheel and input-method events to the edit and combo controls, then reads
 * back their text, index or palette. Rules that exist as plain functions, such as CopyOnlyAllows
 * and Resolve, are also checked directly, without a widget. The focus tests put a second edit in
 * the window to take the focus away, and wait for the window to become active first. The last test
 * draws the controls on one sheet and looks for their content in the picture.
 */
#include "UiTestSupport.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"
#include "ui/ComboBoxXP.h"
#include "ui/EditKeyRules.h"
#include "ui/EditXP.h"
#include "ui/HoverTracker.h"
#include "ui/QVEditEx.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class EditTest : public ::testing::Test
{
protected:
    void SetUp() override { UiTest::EnsureFonts(); }
};

// Whether the edit's own context menu offers an enabled action with this text.
bool MenuOffers(QLineEdit &edit, const QString &needle)
{
    // createStandardContextMenu hands the menu over to the caller, so it has to be deleted here.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    for (QAction *action : menu->actions()) {
        // Qt marks the mnemonic with an ampersand and may append the shortcut after the name, so
        // the text is stripped and compared by its start: "&Paste" matches "Paste".
        if (action->text().remove(QLatin1Char('&')).startsWith(needle) && action->isEnabled()
            && action->isVisible())
            return true;
    }
    return false;
}

// Expects an edit already switched to copy-only, and replaces the clipboard's content. Setting
// text from code must still work in that mode; input from the user must not change it.
template <class Edit>
void ExpectCopyOnly(Edit &edit)
{
    edit.setText(QStringLiteral("meeting-42"));
    edit.show();
    edit.setFocus();
    // Differs from the edit's text, so a paste that got through would be visible.
    QGuiApplication::clipboard()->setText(QStringLiteral("PASTED"));

    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(&edit, QStringLiteral("xyz"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    // Cutting needs a selection. It is still in place for Shift+Delete, the older cut shortcut,
    // just as Shift+Insert above is the older one for paste.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Delete, Qt::ShiftModifier);
    // On platforms with a mouse selection the middle button pastes without any key, so a key
    // filter alone would miss it.
    QTest::mouseClick(&edit, Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_EQ(edit.text(), QStringLiteral("meeting-42"));
    EXPECT_FALSE(MenuOffers(edit, QStringLiteral("Paste")));
    EXPECT_FALSE(MenuOffers(edit, QStringLiteral("Cut")));

    // Selecting and copying still work.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("meeting-42"));
}

TEST_F(EditTest, CopyOnlyEditsStayUnchanged)
{
    CEditXP xp;
    xp.SetCopyOnly(1);
    ExpectCopyOnly(xp);
    CQVEditEx ex;
    ex.SetCopyOnly(true);
    ExpectCopyOnly(ex);
}

TEST_F(EditTest, CopyOnlyOffEditsNormally)
{
    CEditXP edit;
    edit.SetCopyOnly(1);
    // Switched on first, so this checks that 0 undoes the mode and not just that it is off by
    // default.
    edit.SetCopyOnly(0);
    edit.show();
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

TEST_F(EditTest, CopyOnlyKeyRule)
{
    struct Case { Qt::Key key; Qt::KeyboardModifiers mods; bool allowed; };
    // Ctrl with 3 is allowed from the keypad but not from the main row, so the rule has to look at
    // the keypad modifier as well as the key.
    for (const Case &c : {Case{Qt::Key_C, Qt::ControlModifier, true},
                          Case{Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier, true},
                          Case{Qt::Key_C, Qt::NoModifier, false},
                          Case{Qt::Key_V, Qt::ControlModifier, false},
                          Case{Qt::Key_3, Qt::ControlModifier, false},
                          Case{Qt::Key_Delete, Qt::NoModifier, false}}) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(EditKeyRules::CopyOnlyAllows(event), c.allowed) << c.key;
    }
}

TEST_F(EditTest, AsciiOnlyDropsOtherCharacters)
{
    EXPECT_EQ(EditKeyRules::AsciiOnly(QStringLiteral("ab中c\u00e9d")), QStringLiteral("abcd"));
    CEditXP edit;
    edit.m_bAsciiOnly = true;
    edit.show();
    for (const QString &typed : {QStringLiteral("a"), QStringLiteral("中"), QStringLiteral("b")}) {
        // The key code is 0 and the character is carried in the text alone, so the filter must
        // examine the text.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(&edit, &press);
    }
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
    // Committed input-method text does not arrive as a key press, so it needs its own filtering:
    // of the three characters only c is added to "ab".
    QInputMethodEvent ime;
    ime.setCommitString(QStringLiteral("会议c"));
    QApplication::sendEvent(&edit, &ime);
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

TEST_F(EditTest, CueShowsOnlyWhenEmptyAndUnfocused)
{
    QWidget window;
    auto *edit = new CEditXP(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    // A widget gains the focus only in an active window, so without this the focus checks would
    // mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    // Empty and unfocused, but no cue text has been set yet, so there is nothing to show.
    EXPECT_FALSE(edit->IsCueShown());
    edit->SetCueText(QString());
    EXPECT_TRUE(edit->GetCueText().isEmpty());
    edit->SetCueText(QStringLiteral("Search"));
    EXPECT_TRUE(edit->IsCueShown());
    edit->setFocus();
    EXPECT_FALSE(edit->IsCueShown());
    // The focus moves away first, so the text is the one reason left for hiding the cue.
    other->setFocus();
    edit->setText(QStringLiteral("x"));
    EXPECT_FALSE(edit->IsCueShown());
    // The setter returns the edit itself, which lets calls be chained.
    EXPECT_EQ(&edit->SetBorderColor(0x123456), edit);
    EXPECT_EQ(edit->GetBorderColor(), 0x123456u);
}

TEST_F(EditTest, ColouredEditFollowsFocus)
{
    using C = CQVEditEx::Colors;
    // Before SetColors there is no background of its own.
    C c = CQVEditEx::Resolve(true, false, false, 0x111111, 0x222222, 0xF7F7F7, 0xD8D8D8);
    EXPECT_EQ(c.text, 0x111111u);
    EXPECT_FALSE(c.background.has_value());
    c = CQVEditEx::Resolve(true, true, true, 0x111111, 0x222222, 0xF7F7F7, 0xD8D8D8);
    EXPECT_EQ(c.text, 0x222222u);
    EXPECT_EQ(c.background, 0xD8D8D8u);
    // With the first flag false, focus no longer counts: the background is the unfocused 0xF7F7F7
    // although the third flag is true, and the text is 0x0000FF, which is neither of the colours
    // passed in.
    c = CQVEditEx::Resolve(false, true, true, 0x111111, 0x222222, 0xF7F7F7, 0xD8D8D8);
    EXPECT_EQ(c.text, 0x0000FFu);
    EXPECT_EQ(c.background, 0xF7F7F7u);

    QWidget window;
    auto *edit = new CQVEditEx(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    edit->SetColors(0xF7F7F7, 0xD8D8D8);
    edit->SetTextColors(0x333333, 0x000000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0xF7, 0xF7, 0xF7));
    edit->setFocus();
    EXPECT_TRUE(edit->IsFocused());
    EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(0xD8, 0xD8, 0xD8));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0, 0, 0));
    // Losing the focus must bring the normal text colour back.
    other->setFocus();
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(0x33, 0x33, 0x33));
}

TEST_F(EditTest, ComboKeepsOrderAndIgnoresTheWheelWhenClosed)
{
    CComboBoxXP combo;
    combo.addItems({QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("mid")});
    EXPECT_EQ(combo.itemText(0), QStringLiteral("zeta"));
    EXPECT_EQ(combo.itemText(1), QStringLiteral("alpha"));
    combo.show();
    combo.setCurrentIndex(0);
    // A delta of -120 is one wheel notch down, which moves an unguarded combo from index 0 to 1.
    QWheelEvent wheel(QPointF(5, 5), combo.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&combo, &wheel);
    EXPECT_EQ(combo.currentIndex(), 0);
    // The guard is on by default; the same event now gets through.
    combo.m_bWheelGuard = false;
    QApplication::sendEvent(&combo, &wheel);
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST_F(EditTest, ListOnlyComboTakesOnlyArrowsEnterAndEscape)
{
    CComboBoxXP combo;
    combo.addItems({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    combo.m_bListOnly = true;
    combo.show();
    combo.setCurrentIndex(0);
    // A plain combo would jump to "gamma" on G, and End would take it to the last entry, so an
    // index still at 0 shows that both keys were dropped.
    QTest::keyClick(&combo, Qt::Key_G);
    EXPECT_EQ(combo.currentIndex(), 0);
    QTest::keyClick(&combo, Qt::Key_End);
    EXPECT_EQ(combo.currentIndex(), 0);
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST_F(EditTest, HoverTrackerKeepsTheControlHotAcrossItsParts)
{
    QWidget owner;
    QWidget part(&owner);
    CHoverTracker tracker;
    tracker.Bind(&owner, CHoverTracker::InvalidateOwner);
    tracker.OnMouseMove();
    EXPECT_TRUE(tracker.IsHot());
    tracker.OnMouseMove(&part);          // into the edit part
    tracker.OnMouseLeave(&owner);        // leaving the combo's own area does not count
    EXPECT_TRUE(tracker.IsHot());
    // The pointer was last seen in the part, so leaving that is what ends the hot state.
    tracker.OnMouseLeave(&part);
    EXPECT_FALSE(tracker.IsHot());
}

TEST_F(EditTest, Screenshot)
{
    QWidget sheet;
    sheet.resize(260, 250);
    sheet.setStyleSheet("QWidget#sheet { background: white }");
    // Matches the selector in the style sheet, which keeps the white background from applying to
    // the child controls.
    sheet.setObjectName("sheet");
    auto *cue = new CEditXP(&sheet);
    cue->setGeometry(10, 10, 240, 24);
    cue->SetCueText(QStringLiteral("Enter the conference number"));
    auto *text = new CEditXP(&sheet);
    text->setGeometry(10, 42, 240, 24);
    text->setText(QStringLiteral("Typed text"));
    // The lowest byte is red, so this is QColor(0x33, 0x85, 0xED), the blue looked for at the end.
    text->SetBorderColor(0xED8533);
    auto *disabled = new CEditXP(&sheet);
    disabled->setGeometry(10, 74, 240, 24);
    disabled->setText(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    auto *combo = new CComboBoxXP(&sheet);
    combo->setGeometry(10, 106, 240, 24);
    combo->addItems({QStringLiteral("Simplified Chinese"), QStringLiteral("English")});
    auto *ex = new CQVEditEx(&sheet);
    ex->setGeometry(10, 138, 240, 24);
    ex->SetColors(0xF7F7F7, 0xD8D8D8);
    ex->SetTextColors(0x333333, 0x000000);
    ex->setText(QStringLiteral("Coloured edit"));
    auto *exOff = new CQVEditEx(&sheet);
    exOff->setGeometry(10, 170, 240, 24);
    exOff->SetColors(0xF7F7F7, 0xD8D8D8);
    exOff->setText(QStringLiteral("Disabled coloured edit"));
    exOff->setEnabled(false);
    const QImage shot = Picture::Shot(sheet, QStringLiteral("edits.png"));
    // Every field shows its text or cue; the typed one is framed in its blue border.
    for (QWidget *field : {static_cast<QWidget *>(cue), static_cast<QWidget *>(text),
                           static_cast<QWidget *>(disabled), static_cast<QWidget *>(combo),
                           static_cast<QWidget *>(ex), static_cast<QWidget *>(exOff)})
        EXPECT_TRUE(Picture::ShowsDetail(shot, field->geometry(), 3))
            << field->metaObject()->className();
    // The rectangle is one pixel wide at x = 10, the left edge of the typed field, so it covers
    // the border and not the text.
    EXPECT_TRUE(Picture::HasColour(shot, QRect(10, 42, 1, 24), QColor(0x33, 0x85, 0xED), 24));
}

} // namespace
