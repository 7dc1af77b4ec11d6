/*
 * Tests the cycle filter dialog against a CVideoCycle and the cycle settings dialog against the
 * global g_AppInfo. Each test loads the language first, opens its dialog, works it through its own
 * methods and reads the controls back. Pictures of the dialogs are tested by region, for detail or
 * a colour, and not compared pixel by pixel with a stored one.
 */
#include "support/PictureCheck.h"
#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "interfaces/RecordText.h"
#include "platform/Colorref.h"
#include "ui/ComboBoxXP.h"
#include "ui/QvPngButton.h"
#include "ui/SelectUserTree.h"
#include "video/DlgCycleFilter.h"
#include "video/DlgCycleSet.h"
#include "video/VideoCycle.h"

#include <QDir>
#include <QTreeWidget>

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Ann's mask 0b101 sets channels 0 and 2, Ben's 0b1 channel 0. The test below expects three
// entries for them, with rotation ids 16, 18 and 24: the user id plus the channel's bit position.
// Changing a mask or an id here means changing those numbers too.
std::vector<ST_USER_ITEM_DEPT> Participants()
{
    ST_USER_ITEM_DEPT ann{};
    ann.userId = 16;
    RecordText::SetWide(ann.name, QStringLiteral("Ann"));
    ann.channelCount = 3;
    ann.channels = 0b101;
    ST_USER_ITEM_DEPT ben{};
    ben.userId = 24;
    RecordText::SetWide(ben.name, QStringLiteral("Ben"));
    ben.channelCount = 1;
    ben.channels = 0b1;
    return {ann, ben};
}

TEST(CycleFilterDialog, UncheckingOneEntryTurnsTheFilterOn)
{
    CConfigManger::Instance().LoadLanguage();
    CVideoCycle rotation;
    // The ids the participants' channels stand for; with all of them eligible the dialog should
    // open with everything checked.
    for (uint16_t id : {16, 18, 24})
        rotation.AddEligible(id);
    CDlgCycleFilter dialog([] { return Participants(); }, &rotation);
    dialog.ShowDlg();
    ASSERT_EQ(dialog.Tree()->topLevelItemCount(), 3);
    EXPECT_TRUE(dialog.IsSelectAll());
    EXPECT_EQ(dialog.SelectAllButton()->GetCheck(), 1);
    // The participants' rows with their check boxes; the skin's check box face on the
    // select-all button and the primary plate under OK.
    const QImage shot = Picture::Shot(dialog, QStringLiteral("cycle-filter.png"));
    EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(dialog.Tree(), &dialog), 3));
    const QRect selectAll = Picture::RectIn(dialog.SelectAllButton(), &dialog);
    EXPECT_EQ(dialog.SelectAllButton()->GetImage(PngButtonState::ImgChecked),
              CConfigManger::Instance().LoadPNGForDpi(192));
    // The button is tested in two parts: the box in the left 24 scaled units, and the caption from
    // 28 onwards, so that one cannot stand in for the other.
    EXPECT_TRUE(Picture::ShowsDetail(
        shot, QRect(selectAll.left(), selectAll.top(), Scaled(24), selectAll.height()), 2));
    EXPECT_TRUE(Picture::ShowsDetail(shot, selectAll.adjusted(Scaled(28), 0, 0, 0), 3));
    EXPECT_EQ(dialog.OkButton()->GetImage(0), CConfigManger::Instance().LoadPNGForDpi(178));
    EXPECT_TRUE(Picture::HasColour(shot, Picture::RectIn(dialog.OkButton(), &dialog), Qt::white));

    // A click on the second row's box: the tree tells the dialog that not all are checked.
    CSelectUserTree *tree = dialog.Tree();
    // Row 1 is the entry for id 18. The boxes lie in a zone at the right edge of the viewport, so
    // the click goes half a zone in from there, at the row's middle height.
    const QRect row = tree->visualItemRect(tree->topLevelItem(1));
    ASSERT_TRUE(tree->OnClick(
        QPoint(tree->viewport()->width() - Scaled(CSelectUserTree::kBoxZone) / 2, row.center().y())));
    // Lets queued events run before the dialog is asked.
    QApplication::processEvents();
    EXPECT_FALSE(dialog.IsSelectAll());
    EXPECT_EQ(dialog.SelectAllButton()->GetCheck(), 0);
    dialog.OnOK();
    EXPECT_FALSE(dialog.isVisible());
    // With one entry unchecked, OK must turn the filter on, drop 18 and keep 16.
    EXPECT_EQ(rotation.GetFilter(), 1);
    EXPECT_FALSE(rotation.IsEligible(18));
    EXPECT_TRUE(rotation.IsEligible(16));

    // The same dialog opened again: selecting all from a partly checked state and pressing OK must
    // turn the filter off and bring 18 back.
    dialog.ShowDlg();
    dialog.OnSelectAll();
    EXPECT_TRUE(dialog.IsSelectAll());
    dialog.OnOK();
    EXPECT_EQ(rotation.GetFilter(), 0);
    EXPECT_TRUE(rotation.IsEligible(18));
}

// An empty participant callback and a null rotation must both be borne, also by OnOK. An empty
// tree must not count as "all selected".
TEST(CycleFilterDialog, WithoutRotationTheFilterIsEmptyAndOff)
{
    CConfigManger::Instance().LoadLanguage();
    CDlgCycleFilter dialog({}, nullptr);
    dialog.ShowDlg();
    EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.IsSelectAll());
    dialog.OnOK();
}

TEST(CycleSetDialog, ModesFillTheirControls)
{
    CConfigManger::Instance().LoadLanguage();
    // The settings are global, so they are put back at the end. Use EXPECT and not ASSERT in this
    // test: a failed ASSERT returns at once and would leave the changed values to later tests.
    const AppSettings saved = g_AppInfo;
    g_AppInfo.nCycleInterval = 60;
    g_AppInfo.bWatchAutoTime = 0;
    g_AppInfo.nCycleCount = 4;
    CDlgCycleSet dialog(nullptr);
    // SetMode also shows the dialog; no ShowDlg is needed here.
    dialog.SetMode(1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.IntervalBox()->currentText(), QStringLiteral("60 s"));
    EXPECT_EQ(dialog.CountBox()->currentText(), QStringLiteral("4"));
    EXPECT_FALSE(dialog.FilterButton()->isHidden());
    // The count box is filled in mode 1 but stays hidden; isHidden asks for the widget's own flag,
    // whatever its parents do.
    EXPECT_TRUE(dialog.CountBox()->isHidden());
    const QImage shot = Picture::Shot(dialog, QStringLiteral("cycle-set.png"));
    EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(dialog.IntervalBox(), &dialog), 3));
    EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(dialog.FilterButton(), &dialog), 3));
    // The flat combo's frame and the skin's plates under the filter and OK buttons.
    const QRect interval = Picture::RectIn(dialog.IntervalBox(), &dialog);
    // The leftmost pixel at middle height lies on the frame, clear of text and arrow.
    EXPECT_EQ(shot.pixelColor(interval.left(), interval.center().y()),
              ColorFromRef(dialog.IntervalBox()->m_clrBorder));
    for (CQvPngButton *button : {dialog.FilterButton(), dialog.OkButton()}) {
        EXPECT_EQ(button->GetImage(PngButtonState::ImgNormal),
                  CConfigManger::Instance().LoadPNGForDpi(178));
        EXPECT_TRUE(Picture::HasColour(shot, Picture::RectIn(button, &dialog), Qt::white));
    }
    // The same interval box is filled anew for mode 2: it must show "15s", no longer the 60 set
    // above, and the filter button must go.
    dialog.SetMode(2);
    EXPECT_EQ(dialog.IntervalBox()->currentText(), QStringLiteral("15s"));
    EXPECT_TRUE(dialog.FilterButton()->isHidden());
    g_AppInfo = saved;
}

} // namespace
