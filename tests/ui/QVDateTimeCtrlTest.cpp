/*
 * Tests the date-time picker on two levels: the field-rectangle arithmetic runs over a table of
 * texts and click positions, and the widget itself is shown in a parent that records notices. The
 * fixture gives each of its tests a fresh parent and a picker 180 by 22 at the origin, and the
 * expected rectangles and click points are worked out from that size. The display scale is a
 * global set by hand, so a test that changes it has to put it back.
 */
#include "ToolkitIIITestSupport.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/DateTimeFieldRect.h"
#include "ui/QVDateTimeCtrl.h"
#include "ui/ToolkitMessages.h"

#include <QCalendarWidget>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace toolkit3test;

namespace {

struct FieldCase
{
    const char *name;
    const char *text;
    qreal clickX;
    QRectF expected;
};

class FieldRectTest : public ::testing::TestWithParam<FieldCase>
{
};

// Every character 7 pixels wide, the client 100 by 22.
TEST_P(FieldRectTest, ClickChoosesTheHourOrTheRest)
{
    const FieldCase &c = GetParam();
    const auto measure = [](const QString &s) { return 7.0 * s.size(); };
    EXPECT_EQ(CDateTimeFieldRect::Compute(QString::fromLatin1(c.text), c.clickX, QSizeF(100, 22),
                                          measure),
              c.expected);
}

// The edges belong to neither field: "12" measures 2 * 7 = 14, so a click at 14 gives an empty
// rectangle, and so does one at 1. A one-digit hour moves the edge to 7, yet the second rectangle
// still starts at 14.
INSTANTIATE_TEST_SUITE_P(
    DateTimePicker, FieldRectTest,
    ::testing::Values(FieldCase{"TwoDigitHour", "12:30", 5, QRectF(1, 0, 14, 22)},
                      FieldCase{"TwoDigitMinutes", "12:30", 20, QRectF(14, 0, 14, 22)},
                      FieldCase{"TwoDigitOnTheEdge", "12:30", 14, QRectF()},
                      FieldCase{"TooFarLeft", "12:30", 1, QRectF()},
                      FieldCase{"OneDigitHour", "9:05", 3, QRectF(1, 0, 7, 22)},
                      FieldCase{"OneDigitRest", "9:05", 10, QRectF(14, 0, 14, 22)},
                      FieldCase{"OneDigitOnTheEdge", "9:05", 7, QRectF()},
                      FieldCase{"DateText", "2024-05-01", 30, QRectF(14, 0, 14, 22)}),
    [](const auto &info) { return std::string(info.param.name); });

class PickerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_fExchangePW = 1.0;
        picker = new CQVDateTimeCtrl(&parent);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setDate(QDate(2024, 5, 1));
        picker->setGeometry(0, 0, 180, 22);
        parent.resize(200, 40);
        parent.show();
    }

    RecordingParent parent{{WM_DTP_CLOSEUP}};
    CQVDateTimeCtrl *picker = nullptr;
};

TEST_F(PickerFixture, ClosingTheCalendarPostsTheNotice)
{
    QWidget *calendar = picker->CalendarWindow();
    ASSERT_NE(calendar, nullptr);
    calendar->show();
    // Showing the calendar must not raise a notice, so the one awaited below can only come from
    // hiding it.
    EXPECT_TRUE(parent.notices.empty());
    // Closed without a choice: the notice comes all the same.
    calendar->hide();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !parent.notices.empty(); }));
    EXPECT_EQ(parent.notices[0].wParam, 0u);
    EXPECT_EQ(parent.notices[0].lParam, 0);

    calendar->show();
    picker->calendarWidget()->setSelectedDate(QDate(2024, 6, 2));
    // Selecting a date in code does not emit activated, so the test emits it itself, as a user's
    // choice would.
    emit picker->calendarWidget()->activated(QDate(2024, 6, 2));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return parent.notices.size() == 2; }));
    EXPECT_EQ(picker->date(), QDate(2024, 6, 2));
}

TEST_F(PickerFixture, ButtonShowsOnlyWithoutTheHighlightFlag)
{
    const QImage button = MakeSolid(15, 15, QColor(255, 0, 255));
    picker->SetButtonImage(&button);
    const QRect r = picker->ButtonRect();
    // The 15-pixel image starts 17 from the right, which leaves 2 pixels free; its top is (22 -
    // 15) / 2 = 3 in whole pixels.
    EXPECT_EQ(r, QRect(180 - 17, 3, 15, 15));
    QImage face = picker->grab().toImage();
    EXPECT_EQ(face.pixelColor(r.center()), QColor(255, 0, 255));

    picker->SetPaintFlag(1);
    picker->m_clrHighlight = QColor(0, 200, 0);
    face = picker->grab().toImage();
    EXPECT_NE(face.pixelColor(r.center()), QColor(255, 0, 255));
}

TEST_F(PickerFixture, HighlightFollowsTheClickOnlyWithTheFlag)
{
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    picker->setTime(QTime(12, 30));
    picker->m_clrHighlight = QColor(0, 200, 0);
    auto *editor = picker->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // The click is given in picker coordinates and mapped to the editor that receives it;
    // LastClick must report it in picker coordinates again.
    SendMouse(editor, QEvent::MouseButtonPress, editor->mapFrom(picker, QPoint(4, 10)));
    EXPECT_EQ(picker->LastClick(), QPoint(4, 10));
    const QRectF field = picker->GetFieldRect();
    ASSERT_FALSE(field.isEmpty());
    const QPoint inside(int(field.left()) + 1, 1);

    // The same pixel is read before and after the flag is set, so only the flag can account for
    // the change.
    QImage face = picker->grab().toImage();
    EXPECT_NE(face.pixelColor(inside), QColor(0, 200, 0));
    picker->SetPaintFlag(1);
    face = picker->grab().toImage();
    EXPECT_EQ(face.pixelColor(inside), QColor(0, 200, 0));
}

TEST(QVDateTimeCtrl, ButtonMovesLeftOnScaledDisplays)
{
    // A current system (version 10.0) on a scaled display.
    CConfigManger::Instance().DetectWindowsVersion();
    ASSERT_GE(CConfigManger::Instance().GetWindowsVersion(), 61);
    g_fExchangePW = 1.6;
    CQVDateTimeCtrl picker;
    picker.resize(300, 36);
    // The side grows to 15 * 1.6 = 24, and the left edge lies 40 from the right.
    EXPECT_EQ(picker.ButtonRect(), QRect(300 - 40, 4, 24, 24));
    g_fExchangePW = 1.0;
}

} // namespace
