/*
 * Checks that an index from item ids to rows keeps up with a combo box's model through every kind
 * of change made here. The steps run in order on one box and one index, each starting from the
 * list the previous one left, so moving or dropping a step changes what later row numbers mean.
 * After each step a plain scan of the box gives the expected rows.
 */
#include "ui/ItemIdIndex.h"

#include <QComboBox>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The rows of an id as a scan of the combo box finds them.
std::vector<int> ScannedRows(const QComboBox &box, int id)
{
    std::vector<int> rows;
    for (int row = 0; row < box.count(); ++row) {
        const QVariant data = box.itemData(row);
        // The isValid test matters for id 0: an entry without data gives an invalid QVariant,
        // whose toInt is 0, and would otherwise be counted as a row of id 0.
        if (data.isValid() && data.toInt() == id)
            rows.push_back(row);
    }
    return rows;
}

struct Step
{
    const char *what;
    std::function<void(QComboBox &, QStandardItemModel &)> apply;
};

// One combo box changed step by step the ways a target list changes; after every step the index
// must give what a scan gives, for every id used (and one never used).
TEST(ItemIdIndexTest, FollowsEveryChangeOfTheList)
{
    QComboBox box;
    // A combo box makes a QStandardItemModel by default. The steps need that type for takeRow,
    // sort and setItem, which the box itself does not offer.
    auto *model = qobject_cast<QStandardItemModel *>(box.model());
    ASSERT_NE(model, nullptr);
    // Qt::UserRole is the role under which addItem and insertItem store their data argument, and
    // the one itemData reads by default.
    CItemIdIndex index(model, Qt::UserRole);

    const std::vector<Step> steps = {
        {"first entries", [](QComboBox &b, QStandardItemModel &) {
             b.addItem("everybody", 0);
             b.addItem("chair group", 1);
             b.addItem("Ann", 8);
             b.addItem("Bob", 16);
         }},
        {"appended", [](QComboBox &b, QStandardItemModel &) { b.addItem("Cy", 24); }},
        {"inserted in the middle", [](QComboBox &b, QStandardItemModel &) {
             b.insertItem(2, "Dee", 32);
         }},
        {"a middle row removed", [](QComboBox &b, QStandardItemModel &) { b.removeItem(3); }},
        {"the first row removed", [](QComboBox &b, QStandardItemModel &) { b.removeItem(0); }},
        {"renamed (text only)", [](QComboBox &b, QStandardItemModel &) {
             b.setItemText(1, "Dora");
         }},
        {"a row given another id", [](QComboBox &b, QStandardItemModel &) {
             b.setItemData(2, 40);
         }},
        {"a second row of an id", [](QComboBox &b, QStandardItemModel &) {
             b.insertItem(0, "Cy again", 24);
         }},
        {"an entry without id", [](QComboBox &b, QStandardItemModel &) { b.addItem("plain"); }},
        {"moved to the top", [](QComboBox &, QStandardItemModel &m) {
             // Takes out the last row but one, "Cy", and puts it on top. Id 24 then moves from
             // rows 0 and 4 to rows 0 and 1. takeRow hands the items to the caller, and insertRow
             // gives them back to the model.
             const QList<QStandardItem *> row = m.takeRow(m.rowCount() - 2);
             m.insertRow(0, row);
         }},
        {"sorted by text", [](QComboBox &, QStandardItemModel &m) {
             m.sort(0, Qt::DescendingOrder);
         }},
        {"an item replaced", [](QComboBox &, QStandardItemModel &m) {
             // The model takes ownership of the new item and deletes the one it replaces, so that
             // item's id has to leave the index as 48 enters it.
             auto *item = new QStandardItem("Eve");
             item->setData(48, Qt::UserRole);
             m.setItem(1, 0, item);
         }},
        {"emptied", [](QComboBox &b, QStandardItemModel &) { b.clear(); }},
        {"filled again", [](QComboBox &b, QStandardItemModel &) {
             b.addItem("Bob", 16);
             b.addItem("everybody", 0);
         }},
        {"the model cleared", [](QComboBox &, QStandardItemModel &m) { m.clear(); }},
        {"after the clear", [](QComboBox &b, QStandardItemModel &) { b.addItem("Ann", 8); }},
    };
    // 56 is the id that no step uses; it must give no rows and -1 throughout.
    const int ids[] = {0, 1, 8, 16, 24, 32, 40, 48, 56};
    for (const Step &step : steps) {
        step.apply(box, *model);
        for (const int id : ids) {
            const std::vector<int> scanned = ScannedRows(box, id);
            EXPECT_EQ(index.Rows(id), scanned) << step.what << ", id " << id;
            EXPECT_EQ(index.FirstRow(id), scanned.empty() ? -1 : scanned.front())
                << step.what << ", id " << id;
        }
    }
}

} // namespace
