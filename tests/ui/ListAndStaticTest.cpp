/*
 * Checks the toolkit's list, header, volume meter and image widgets by their return values, the
 * notices they send and the pixels they draw. Geometry comes from static helpers such as
 * GradientRows, TitleRect and BarRect where they exist, and otherwise from grabbed pictures and
 * item rectangles. Two fixtures fill a list and show it before a test clicks, scrolls or hovers;
 * mouse and wheel events go straight to the list's viewport, so positions are in viewport
 * coordinates. Icon list notices travel as a WM_REFRESH_LIST message to the parent window, which
 * copies them for comparison.
 */
#include "UiTestSupport.h"
#include "support/PictureCheck.h"

#include "foundation/DisplayScale.h"
#include "ui/HeaderCtrlCl.h"
#include "ui/IconListBox.h"
#include "ui/ListCtrlCl.h"
#include "ui/NoteListBox.h"
#include "ui/StaticImage.h"
#include "ui/StaticVolume.h"
#include "ui/ToolkitMessages.h"

#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

TEST(HeaderCtrlClTest, GradientReachesBlackChannelByChannel)
{
    // The arguments are the first row's red, green and blue, the loss per row and the number of
    // rows. Each channel falls by 8 and stops at 0 on its own: red is 171 - 21 * 8 = 3 in row 21
    // and would be -5 in row 22, so it stays 0 while green and blue go on falling.
    const auto rows = CHeaderCtrlCl::GradientRows(171, 199, 235, 8, 40);
    EXPECT_EQ(rows[0], QColor(171, 199, 235));
    EXPECT_EQ(rows[21].red(), 3);
    EXPECT_EQ(rows[22].red(), 0);   // the 23rd row
    EXPECT_GT(rows[24].green(), 0);
    EXPECT_EQ(rows[25].green(), 0); // the 26th
    EXPECT_GT(rows[29].blue(), 0);
    EXPECT_EQ(rows[30].blue(), 0);  // the 31st
    for (size_t i = 30; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], QColor(0, 0, 0)) << i;
}

TEST(HeaderCtrlClTest, TitlePlacementByAlignmentCode)
{
    const QRect section(100, 0, 80, 24);
    Qt::Alignment align;
    // Left and right titles lose 3 pixels on the side they lean against: x moves from 100 to 103
    // for '0', and for '2' only the width shrinks, from 80 to 77. Any other code, here 'x', has to
    // give the centred title over the whole section.
    EXPECT_EQ(CHeaderCtrlCl::TitleRect(section, QChar('0'), &align), QRect(103, 0, 77, 24));
    EXPECT_EQ(align, Qt::AlignLeft);
    EXPECT_EQ(CHeaderCtrlCl::TitleRect(section, QChar('2'), &align), QRect(100, 0, 77, 24));
    EXPECT_EQ(align, Qt::AlignRight);
    EXPECT_EQ(CHeaderCtrlCl::TitleRect(section, QChar('x'), &align), section);
    EXPECT_EQ(align, Qt::AlignHCenter);
}

TEST(ListCtrlClTest, ColumnsRowsAndHeader)
{
    UiTest::EnsureFonts();
    CListCtrlCl list;
    list.resize(320, 160);
    EXPECT_EQ(list.InsertColumnEx(0, QStringLiteral("Name"), CListCtrlCl::LVCFMT_LEFT, 120), 0);
    EXPECT_EQ(list.InsertColumnEx(1, QStringLiteral("Address"), CListCtrlCl::LVCFMT_CENTER, 120),
              1);
    EXPECT_EQ(list.InsertColumnEx(2, QStringLiteral("Time"), CListCtrlCl::LVCFMT_RIGHT, 70), 2);
    EXPECT_EQ(list.InsertColumnEx(3, QStringLiteral("Odd"), 7, 10), 3);
    // One character is kept per column, in column order: left is 0, centre 1, right 2. The unknown
    // format 7 is stored as 1, the same as centre.
    EXPECT_EQ(list.GetHeader()->m_format, QStringLiteral("0121"));
    EXPECT_EQ(list.columnWidth(2), 70);
    for (int i = 0; i < 3; ++i) {
        list.InsertItem(i, QStringLiteral("Room %1").arg(i + 1));
        list.SetItemText(i, 1, QStringLiteral("10.0.0.%1").arg(i + 1));
        list.SetItemText(i, 2, QStringLiteral("12:0%1").arg(i));
    }
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("10.0.0.2"));
    list.show();

    // Measured before any height is set, because a row height of 0 must leave this value
    // unchanged.
    const int systemHeight = list.visualItemRect(list.topLevelItem(0)).height();
    list.SetRowHeight(0);
    EXPECT_EQ(list.visualItemRect(list.topLevelItem(0)).height(), systemHeight);
    list.SetRowHeight(30);
    EXPECT_EQ(list.visualItemRect(list.topLevelItem(0)).height(), 30);

    list.topLevelItem(1)->setSelected(true);

    const QImage header = list.GetHeader()->grab().toImage();
    EXPECT_EQ(header.pixelColor(5, 0), QColor(171, 199, 235));
    // One row down the gradient, each channel is 8 lower than in the row above: 171, 199, 235
    // becomes 163, 191, 227.
    EXPECT_EQ(header.pixelColor(5, 1), QColor(163, 191, 227));
    // The strip right of the last column has the gradient too.
    EXPECT_EQ(header.pixelColor(header.width() - 3, 0), QColor(171, 199, 235));
    Picture::Shot(list, QStringLiteral("report-list.png"));
}

TEST(ListCtrlClTest, HeaderHeightFollowsItsFactor)
{
    CListCtrlCl list;
    list.InsertColumnEx(0, QStringLiteral("A"));
    const int plain = list.GetHeader()->sizeHint().height();
    list.GetHeader()->m_fHeight = 1.5f;
    // The product is cut to a whole number, not rounded: a plain height of 25 would give 37.
    EXPECT_EQ(list.GetHeader()->sizeHint().height(), int(plain * 1.5f));
}

// Keeps the notices of an icon list while the record they point to still exists.
class IconListParent : public CWndT<QWidget>
{
public:
    IconListParent()
    {
        OnMessage(WM_REFRESH_LIST, [this](const Message &m) {
            const auto *notice = reinterpret_cast<const IconListNotice *>(m.lParam);
            notices.push_back({notice->code, notice->value});
            // wParam holds the address of the sending list, so a parent with several lists could
            // tell them apart.
            lists.push_back(m.wParam);
            return LRESULT(0);
        });
    }
    std::vector<std::pair<std::int32_t, std::uint32_t>> notices;
    std::vector<WPARAM> lists;
};

struct IconListFixture
{
    IconListFixture()
    {
        UiTest::EnsureFonts();
        parent.resize(200, 200);
        // The list is a child of parent, which deletes it; the fixture keeps a plain pointer and
        // must not delete it too.
        list = new CIconListBox(&parent);
        list->setGeometry(0, 0, 200, 200);
        list->SetItemHeight(20);
        list->AddString(QStringLiteral("Chosen users"));
        // With the heading this makes 40 rows of 20 pixels, 800 in all against a list 200 high, so
        // there is plenty to scroll.
        for (int i = 1; i < 40; ++i)
            list->AddString(QStringLiteral("User number %1 with a long name").arg(i));
        list->SetItemFlag(2, true);
        parent.show();
    }
    QPoint RowCentre(int row) const
    {
        // visualItemRect already takes the scroll position into account, so the point is only
        // right until the list is scrolled again.
        return list->visualItemRect(list->item(row)).center();
    }
    IconListParent parent;
    CIconListBox *list;
};

TEST(IconListBoxTest, AClickReportsTheRealRowOfAScrolledList)
{
    IconListFixture f;
    f.list->verticalScrollBar()->setValue(10);
    const int row = f.list->indexAt(QPoint(5, 45)).row();
    // y = 45 lies in the third 20-pixel row in view. A row worked out from the position alone
    // would be 45 / 20 = 2; with the list scrolled the real one must be beyond 10, or the test
    // would prove nothing.
    ASSERT_GT(row, 10);
    QTest::mouseClick(f.list->viewport(), Qt::LeftButton, Qt::NoModifier, f.RowCentre(row));
    using N = std::pair<std::int32_t, std::uint32_t>;
    // Comparing the whole vector fixes the order and the number: first the press with value 0,
    // then the row click, and no third notice.
    EXPECT_EQ(f.parent.notices,
              (std::vector<N>{{CIconListBox::kNoticePress, 0},
                              {CIconListBox::kNoticeRowClick, std::uint32_t(row)}}));
    EXPECT_EQ(f.list->currentRow(), row);
    EXPECT_EQ(f.parent.lists.back(), reinterpret_cast<WPARAM>(f.list));
}

TEST(IconListBoxTest, TheHeaderRowOnlyReportsThePress)
{
    IconListFixture f;
    QTest::mouseClick(f.list->viewport(), Qt::LeftButton, Qt::NoModifier, f.RowCentre(0));
    using N = std::pair<std::int32_t, std::uint32_t>;
    EXPECT_EQ(f.parent.notices, (std::vector<N>{{CIconListBox::kNoticePress, 0}}));
    EXPECT_NE(f.list->currentRow(), 0);
}

TEST(IconListBoxTest, DoubleClicksReportTheSelectionExceptTheFirstRow)
{
    IconListFixture f;
    // The double click reports the selected row, so the selection is set to the row that is about
    // to be clicked.
    f.list->setCurrentRow(3);
    QTest::mouseDClick(f.list->viewport(), Qt::LeftButton, Qt::NoModifier, f.RowCentre(3));
    ASSERT_FALSE(f.parent.notices.empty());
    // QTest::mouseDClick sends ordinary presses and releases as well, so other notices may come
    // first and just the last one is compared.
    EXPECT_EQ(f.parent.notices.back(),
              (std::pair<std::int32_t, std::uint32_t>{CIconListBox::kNoticeDoubleClick, 3}));

    f.parent.notices.clear();
    // Row 0 is now an ordinary row, yet a double click on it must still go unreported: the
    // exception belongs to the row number, not to the heading.
    f.list->SetHeaderRow(false);
    f.list->setCurrentRow(0);
    QTest::mouseDClick(f.list->viewport(), Qt::LeftButton, Qt::NoModifier, f.RowCentre(0));
    for (const auto &n : f.parent.notices)
        EXPECT_NE(n.first, CIconListBox::kNoticeDoubleClick);
    // Every row in view shows its text.
    const QImage shot = Picture::Shot(*f.list, QStringLiteral("icon-list.png"));
    // Item rectangles are relative to the viewport but the picture covers the whole list, frame
    // included, so they are shifted by the viewport's place in it.
    const QPoint viewport = Picture::RectIn(f.list->viewport(), f.list).topLeft();
    for (int row = 0; row < 4; ++row) {
        const QRect item = f.list->visualItemRect(f.list->item(row)).translated(viewport);
        EXPECT_TRUE(Picture::ShowsDetail(shot, item, 3)) << row;
    }
}

struct NoteFixture
{
    // AddNote is given the address of icon. Since icon is declared before list, it is built first
    // and destroyed last; swapping the two members would break that.
    NoteFixture() : icon(UiTest::SolidImage(QColor(80, 140, 220), QSize(20, 21)))
    {
        UiTest::EnsureFonts();
        list.resize(260, 200);
        list.AddHeader(QStringLiteral("Today"));
        for (int i = 0; i < 20; ++i)
            list.AddNote(QStringLiteral("A note with a rather long text %1").arg(i), &icon,
                         i == 1 ? CNoteListBox::kBadgeType : 0);
        list.show();
    }
    QImage icon;
    CNoteListBox list;
};

TEST(NoteListBoxTest, RowHeightsAndTextCut)
{
    NoteFixture f;
    EXPECT_EQ(f.list.MeasureItem(0), CNoteListBox::kHeaderRowHeight);
    EXPECT_EQ(f.list.MeasureItem(1), Scaled(45));
    // The heading is 20 real pixels at any display scale, while a note row follows the scale.
    // MeasureItem and the laid-out rows have to agree on both.
    EXPECT_EQ(f.list.visualItemRect(f.list.item(0)).height(), 20);
    EXPECT_EQ(f.list.visualItemRect(f.list.item(1)).height(), Scaled(45));
    // The header's text, each note's icon in its blue and its text cut inside the row.
    const QImage shot = Picture::Shot(f.list, QStringLiteral("note-list.png"));
    const QPoint viewport = Picture::RectIn(f.list.viewport(), &f.list).topLeft();
    EXPECT_TRUE(Picture::ShowsDetail(
        shot, f.list.visualItemRect(f.list.item(0)).translated(viewport), 3));
    const QRect note = f.list.visualItemRect(f.list.item(1)).translated(viewport);
    EXPECT_TRUE(Picture::HasColour(shot, note, QColor(80, 140, 220)));
    // The left quarter of the row is left out, so that nothing drawn there can pass for the text.
    EXPECT_TRUE(Picture::ShowsDetail(shot, note.adjusted(note.width() / 4, 0, 0, 0), 3));
}

TEST(NoteListBoxTest, AWheelStepScrollsOnce)
{
    NoteFixture f;
    QScrollBar *bar = f.list.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2);
    const QPointF pos(20, 20);
    // An angle of -120 is one notch of a common wheel, towards the user. The pixel delta is left
    // empty, so the angle alone drives the step.
    QWheelEvent down(pos, f.list.mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.list.viewport(), &down);
    // One notch moves the bar one scaled unit, and at least 1 should scaling round down to 0. A
    // second scroll for the same event would give a larger value.
    EXPECT_EQ(bar->value(), std::max(1, Scaled(1)));
    QWheelEvent up(pos, f.list.mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.list.viewport(), &up);
    // The first notch up returns to the top; the second must stay at 0 there.
    QApplication::sendEvent(f.list.viewport(), &up);
    EXPECT_EQ(bar->value(), 0);
}

TEST(NoteListBoxTest, MovingWithinARowDoesNotSelectItAgain)
{
    NoteFixture f;
    int changes = 0;
    QObject::connect(&f.list, &QListWidget::currentRowChanged, [&] { ++changes; });
    const QRect row = f.list.visualItemRect(f.list.item(2));
    QTest::mouseMove(f.list.viewport(), row.topLeft() + QPoint(5, 5));
    QTest::mouseMove(f.list.viewport(), row.topLeft() + QPoint(30, 10));
    QTest::mouseMove(f.list.viewport(), row.topLeft() + QPoint(60, 20));
    EXPECT_EQ(f.list.GetHoverRow(), 2);
    EXPECT_EQ(f.list.currentRow(), 2);
    // The first move selects row 2 and emits the signal; the two further moves stay inside that
    // row and must not add to the count.
    EXPECT_EQ(changes, 1);
}

struct LevelCase
{
    int level;
    int shown;
};

class VolumeLevelTest : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(VolumeLevelTest, LevelIsLimitedToTheBars)
{
    CStaticVolume meter;
    meter.SetLevel(GetParam().level);
    EXPECT_EQ(meter.GetLevel(), GetParam().shown);
}

// Levels are held within 0 to 15: -3 becomes 0 and 99 becomes 15, with both limits themselves
// passing unchanged.
INSTANTIATE_TEST_SUITE_P(Levels, VolumeLevelTest,
                         ::testing::Values(LevelCase{-3, 0}, LevelCase{0, 0}, LevelCase{7, 7},
                                           LevelCase{15, 15}, LevelCase{99, 15}));

TEST(StaticVolumeTest, LitBarsThenUnlitOnWhite)
{
    const QImage lit = UiTest::SolidImage(QColor(40, 200, 60), QSize(4, 20));
    const QImage unlit = UiTest::SolidImage(QColor(200, 200, 200), QSize(4, 20));
    CStaticVolume meter;
    meter.resize(CStaticVolume::MeterWidth(), 20);
    // The unlit image comes first and the lit one second. With no unlit image the places of the
    // unlit bars stay white.
    meter.SetImages(nullptr, &lit);
    meter.SetLevel(5);
    QImage shot = meter.grab().toImage();
    // Bars count from 0, so level 5 lights bars 0 to 4 and bar 5 is the first unlit one.
    EXPECT_EQ(shot.pixelColor(CStaticVolume::BarRect(4, 20).center()), QColor(40, 200, 60));
    EXPECT_EQ(shot.pixelColor(CStaticVolume::BarRect(5, 20).center()), QColor(Qt::white));
    // QRect::right() is the last column inside the bar, so one further is the first pixel of the
    // gap.
    EXPECT_EQ(shot.pixelColor(CStaticVolume::BarRect(0, 20).right() + 1, 10), QColor(Qt::white));

    meter.SetImages(&unlit, &lit);
    shot = meter.grab().toImage();
    EXPECT_EQ(shot.pixelColor(CStaticVolume::BarRect(5, 20).center()), QColor(200, 200, 200));
    EXPECT_EQ(shot.pixelColor(CStaticVolume::BarRect(14, 20).center()), QColor(200, 200, 200));
    // The offset is scaled as a whole and then cut: at a factor of 1.25, 21 becomes 26.25 and the
    // bar starts at 26.
    EXPECT_EQ(CStaticVolume::BarRect(3, 20), QRect(int(21 * g_fExchangePW), 0, Scaled(4), 20));
}

TEST(StaticImageTest, DrawsOnlyWithAnImage)
{
    QWidget parent;
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(1, 2, 3));
    parent.setPalette(pal);
    // Makes the parent paint its palette colour, which must show through while the child has no
    // image.
    parent.setAutoFillBackground(true);
    parent.resize(40, 40);
    auto *image = new CStaticImage(&parent);
    image->setGeometry(0, 0, 40, 40);
    EXPECT_EQ(parent.grab().toImage().pixelColor(20, 20), QColor(1, 2, 3));
    const QImage picture = UiTest::SolidImage(QColor(250, 10, 10), QSize(10, 10));
    image->SetImage(&picture);
    // At its own size in the top left corner, a 10 by 10 picture would not reach (20, 20), so this
    // also rules out that placement.
    EXPECT_EQ(parent.grab().toImage().pixelColor(20, 20), QColor(250, 10, 10));
}

} // namespace
