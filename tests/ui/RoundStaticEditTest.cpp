/*
 * Tests the search box from its arithmetic upwards: layout rectangles and corner radii are checked
 * as plain functions, then a visible box is typed into, cleared and captured as a picture. The
 * fixture's parent records the two search messages, and the box passes its own address as wParam,
 * so the tests can compare exact sequences of notices. The layout test sets the global display
 * scale and restores it; the widget tests take the scale as it is and pass their sizes through
 * Scaled.
 */
#include "UiTestSupport.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"
#include "foundation/DisplayScale.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/RoundSearchLayout.h"
#include "ui/RoundStaticEdit.h"
#include "ui/RoundedOutline.h"
#include "ui/ToolkitMessages.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using N = UiTest::RecordingParent::Notice;

TEST(RoundSearchLayout, PartsOfTheBox)
{
    const double saved = g_fExchangePW;
    g_fExchangePW = 1.0;
    const RoundSearchLayout l = RoundSearchLayout::Compute(QRect(0, 0, 200, 24), 4);
    EXPECT_EQ(l.icon, QRect(6, 6, 11, 11));
    // The left edge is 200 - (24 + 13) / 2 = 182 in integers and the top (24 - 13) / 2 = 5; the
    // doubled case below spells out the same formula with 48 and 26.
    EXPECT_EQ(l.clear, QRect(182, 5, 13, 13));
    EXPECT_EQ(l.edit, QRect(23, 4, 147, 15));
    g_fExchangePW = 2.0;
    const RoundSearchLayout big = RoundSearchLayout::Compute(QRect(0, 0, 400, 48), 0);
    EXPECT_EQ(big.clear, QRect(400 - (48 + 26) / 2, (48 - 26) / 2, 26, 26));
    EXPECT_EQ(big.edit.height(), 30);
    g_fExchangePW = saved;
}

TEST(RoundedOutline, CornerRadiusRules)
{
    // Search box: equal radii only when w/6 and h/6 differ by less than 10.
    auto s = RoundedOutline::SearchBoxRadii(60, 30);
    // 60 / 6 = 10 and 30 / 6 = 5 are 5 apart, so both radii take the smaller value. At 200 by 24
    // they are 33.3 and 4, too far apart, and each stays.
    EXPECT_DOUBLE_EQ(s.rx, 5.0);
    EXPECT_DOUBLE_EQ(s.ry, 5.0);
    s = RoundedOutline::SearchBoxRadii(200, 24);
    EXPECT_DOUBLE_EQ(s.rx, 200 / 6.0);
    EXPECT_DOUBLE_EQ(s.ry, 4.0);
    // Buttons: equal radii when they differ by more than 10.
    auto b = RoundedOutline::ButtonRadii(200, 24, 2.0);
    // Here the quarters count: 50 and 6 are 44 apart, so both become 6, while 15 and 7.5 at 60 by
    // 30 are close enough to stay different.
    EXPECT_DOUBLE_EQ(b.rx, 6.0);
    EXPECT_DOUBLE_EQ(b.ry, 6.0);
    b = RoundedOutline::ButtonRadii(60, 30, 2.0);
    EXPECT_DOUBLE_EQ(b.rx, 15.0);
    EXPECT_DOUBLE_EQ(b.ry, 7.5);
}

class RoundStaticEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiTest::EnsureFonts();
        m_box = new CRoundStaticEdit(&m_parent, 1500);
        m_box->setGeometry(10, 10, Scaled(200), Scaled(24));
        m_parent.resize(Scaled(240), Scaled(50));
        m_parent.show();
        // A fatal failure in SetUp keeps the test body from running, so no test sends input to a
        // window that was never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));
    }

    UiTest::RecordingParent m_parent{{WM_SEARCH_CHANGED, WM_SEARCH_ENTER}};
    CRoundStaticEdit *m_box = nullptr;
};

TEST_F(RoundStaticEditTest, TypingNotifiesAndShowsTheClearButton)
{
    EXPECT_TRUE(m_box->ClearButton()->isHidden());
    QTest::keyClick(m_box->Edit(), Qt::Key_A);
    EXPECT_FALSE(m_box->ClearButton()->isHidden());
    QTest::keyClick(m_box->Edit(), Qt::Key_B);
    const WPARAM self = WPARAM(m_box);
    // Each key press gives one WM_SEARCH_ENTER and no WM_SEARCH_CHANGED.
    std::vector<N> expected = {{WM_SEARCH_ENTER, self, 0}, {WM_SEARCH_ENTER, self, 0}};
    EXPECT_EQ(m_parent.notices, expected);

    m_box->Edit()->setFocus();
    QTest::keyClick(m_box->Edit(), Qt::Key_Backspace);
    QTest::keyClick(m_box->Edit(), Qt::Key_Backspace);
    EXPECT_TRUE(m_box->ClearButton()->isHidden());
    EXPECT_TRUE(m_box->Edit()->hasFocus());
    // Two notices from typing and two from deleting; emptying the box by keyboard hides the button
    // but leaves the focus in the edit.
    EXPECT_EQ(m_parent.notices.size(), 4u);
}

TEST_F(RoundStaticEditTest, ClearButtonEmptiesAndNotifiesTwice)
{
    m_box->SetWindowText(QStringLiteral("zhang"));
    // Drops whatever setting the text recorded, so that only the notices of the click are
    // compared.
    m_parent.notices.clear();
    QTest::mouseClick(m_box->ClearButton(), Qt::LeftButton);
    EXPECT_TRUE(m_box->GetWindowText().isEmpty());
    const WPARAM self = WPARAM(m_box);
    const std::vector<N> expected = {{WM_SEARCH_ENTER, self, 0}, {WM_SEARCH_CHANGED, self, 0}};
    EXPECT_EQ(m_parent.notices, expected);
}

TEST_F(RoundStaticEditTest, TextLimit)
{
    m_box->SetWindowText(QString(40, QLatin1Char('x')));
    // The limit is 32 until SetLimitText changes it, and longer text is cut, not refused.
    EXPECT_EQ(m_box->GetWindowText().size(), 32);
    m_box->SetLimitText(5);
    m_box->SetWindowText(QStringLiteral("abcdefgh"));
    EXPECT_EQ(m_box->GetWindowText(), QStringLiteral("abcde"));
}

TEST_F(RoundStaticEditTest, Screenshot)
{
    m_parent.setStyleSheet("background: white");
    m_box->SetEditTop((24 - 15) / 2);
    auto *filled = new CRoundStaticEdit(&m_parent);
    filled->setGeometry(10, 10, Scaled(200), Scaled(24));
    m_box->move(10, 10 + Scaled(30));
    m_parent.resize(Scaled(240), 20 + Scaled(60));
    filled->SetEditTop((24 - 15) / 2);
    filled->SetWindowText(QStringLiteral("Li Lei"));
    // A child created after its parent was shown stays hidden until it is shown itself.
    filled->show();
    m_box->Edit()->SetCueText(QStringLiteral("Search"));
    m_box->Edit()->clearFocus();
    const QImage shot = Picture::Shot(m_parent, QStringLiteral("searchbox.png"));
    // Both boxes show their round frame and text (the name, the cue) on white.
    for (QWidget *box : {static_cast<QWidget *>(filled), static_cast<QWidget *>(m_box)})
        EXPECT_TRUE(Picture::ShowsDetail(shot, box->geometry(), 4));
    // Both boxes start at x = 10, so this strip of 8 pixels shows the parent's background alone.
    EXPECT_TRUE(Picture::MostlyColour(shot, QRect(0, 0, 8, m_parent.height()), Qt::white, 1.0));
}

} // namespace
