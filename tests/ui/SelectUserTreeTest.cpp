#include "ui/SelectUserTree.h"

#include "UiTestSupport.h"
#include "foundation/DisplayScale.h"

#include <QApplication>

#include <gtest/gtest.h>

// Only a click in the box zone toggles a user; the parent learns after each toggle whether
// every box is checked; a user added again keeps his row; the states come back in id order.
TEST(SelectUserTreeTest, ClicksNoticesAndRows)
{
    UiTest::RecordingParent parent({CSelectUserTree::WM_USER_CHECKED});
    parent.resize(300, 200);
    auto *tree = new CSelectUserTree(&parent, 1083);
    tree->setGeometry(0, 0, 300, 200);
    parent.show();
    tree->AddUser(7, "Gina", 1);
    tree->AddUser(3, "Carl", 0);
    tree->AddUser(7, "Gina-2", 1);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Gina-2");

    const QRect carl = tree->visualItemRect(tree->topLevelItem(1));
    const int boxX = tree->viewport()->width() - Scaled(CSelectUserTree::kBoxZone) / 2;
    EXPECT_FALSE(tree->OnClick(QPoint(20, carl.center().y())));   // the name part
    EXPECT_TRUE(tree->OnClick(QPoint(boxX, carl.center().y())));
    EXPECT_TRUE(tree->OnClick(QPoint(boxX, tree->visualItemRect(tree->topLevelItem(0)).center().y())));
    EXPECT_FALSE(tree->OnClick(QPoint(boxX, 190)));                // no row
    QApplication::processEvents();
    using Notice = UiTest::RecordingParent::Notice;
    EXPECT_EQ(parent.notices, (std::vector<Notice>{{CSelectUserTree::WM_USER_CHECKED, 1, 0},
                                                   {CSelectUserTree::WM_USER_CHECKED, 0, 0}}));

    std::vector<CSelectUserTree::UserInfo> checked;
    std::vector<CSelectUserTree::UserInfo> unchecked;
    tree->SetStates(checked, unchecked);
    ASSERT_EQ(checked.size(), 1u);
    EXPECT_EQ(checked[0].id, 3);
    ASSERT_EQ(unchecked.size(), 1u);
    EXPECT_EQ(unchecked[0].name, "Gina-2");
    tree->SetAllStates(1);
    checked.clear();
    unchecked.clear();
    tree->SetStates(checked, unchecked);
    EXPECT_EQ(checked.size(), 2u);
    EXPECT_EQ(checked[0].id, 3);
}
