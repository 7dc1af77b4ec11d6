#include "ui/IdListModel.h"

#include <QComboBox>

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
        if (data.isValid() && data.toInt() == id)
            rows.push_back(row);
    }
    return rows;
}

struct Step
{
    const char *what;
    std::function<void(QComboBox &, CIdListModel &)> apply;
    QStringList texts;   // the list's texts after the step
};

// A combo box over the model, changed step by step the ways a target list changes, through the
// box and through the model: after every step the box shows the texts it should, and the rows
// by id are what a scan of the box's data finds, for every id used (and one never used).
TEST(IdListModelTest, FollowsEveryChangeOfTheList)
{
    QComboBox box;
    auto *model = new CIdListModel(&box);
    box.setModel(model);

    const std::vector<Step> steps = {
        {"first entries", [](QComboBox &b, CIdListModel &) {
             b.addItem("everybody", 0);
             b.addItem("chair group", 1);
         }, {"everybody", "chair group"}},
        {"a crowd appended", [](QComboBox &, CIdListModel &m) {
             m.Append({{"Ann", 8, true}, {"Bob", 16, true}, {"Cy", 24, true}});
         }, {"everybody", "chair group", "Ann", "Bob", "Cy"}},
        {"inserted in the middle", [](QComboBox &b, CIdListModel &) {
             b.insertItem(2, "Dee", 32);
         }, {"everybody", "chair group", "Dee", "Ann", "Bob", "Cy"}},
        {"a middle row removed", [](QComboBox &b, CIdListModel &) { b.removeItem(3); },
         {"everybody", "chair group", "Dee", "Bob", "Cy"}},
        {"the first row removed", [](QComboBox &b, CIdListModel &) { b.removeItem(0); },
         {"chair group", "Dee", "Bob", "Cy"}},
        {"renamed (text only)", [](QComboBox &b, CIdListModel &) { b.setItemText(1, "Dora"); },
         {"chair group", "Dora", "Bob", "Cy"}},
        {"a row given another id", [](QComboBox &b, CIdListModel &) { b.setItemData(2, 40); },
         {"chair group", "Dora", "Bob", "Cy"}},
        {"a second row of an id", [](QComboBox &b, CIdListModel &) {
             b.insertItem(0, "Cy again", 24);
         }, {"Cy again", "chair group", "Dora", "Bob", "Cy"}},
        {"an entry without id", [](QComboBox &b, CIdListModel &) { b.addItem("plain"); },
         {"Cy again", "chair group", "Dora", "Bob", "Cy", "plain"}},
        {"an id taken away", [](QComboBox &b, CIdListModel &) { b.setItemData(2, QVariant()); },
         {"Cy again", "chair group", "Dora", "Bob", "Cy", "plain"}},
        {"two rows removed together", [](QComboBox &, CIdListModel &m) { m.removeRows(1, 2); },
         {"Cy again", "Bob", "Cy", "plain"}},
        {"a crowd appended again", [](QComboBox &, CIdListModel &m) {
             m.Append({{"Ann", 8, true}, {"Dee", 32, true}, {"Eve", 64, true},
                       {"Bob again", 16, true}, {"Fay", 48, true}});
         }, {"Cy again", "Bob", "Cy", "plain", "Ann", "Dee", "Eve", "Bob again", "Fay"}},
        {"leavers taken out together: the first row, single rows, every row of an id, the last",
         [](QComboBox &, CIdListModel &m) {
             const auto gone = [](int id) { return id == 24 || id == 32 || id == 48 || id == 56; };
             EXPECT_EQ(m.RemoveIf(gone), 4);
         }, {"Bob", "plain", "Ann", "Eve", "Bob again"}},
        {"nobody leaves", [](QComboBox &, CIdListModel &m) {
             EXPECT_EQ(m.RemoveIf([](int) { return false; }), 0);
         }, {"Bob", "plain", "Ann", "Eve", "Bob again"}},
        {"a run of neighbours leaves", [](QComboBox &, CIdListModel &m) {
             EXPECT_EQ(m.RemoveIf([](int id) { return id == 8 || id == 64; }), 2);
         }, {"Bob", "plain", "Bob again"}},
        {"emptied", [](QComboBox &b, CIdListModel &) { b.clear(); }, {}},
        {"filled again", [](QComboBox &, CIdListModel &m) {
             m.Append({{"Bob", 16, true}, {"everybody", 0, true}});
         }, {"Bob", "everybody"}},
    };
    const int ids[] = {0, 1, 8, 16, 24, 32, 40, 48, 64};
    for (const Step &step : steps) {
        step.apply(box, *model);
        QStringList texts;
        QStringList labels;
        for (int row = 0; row < box.count(); ++row) {
            texts << box.itemText(row);
            labels << model->Label(row);
        }
        EXPECT_EQ(texts, step.texts) << step.what;
        EXPECT_EQ(labels, step.texts) << step.what;
        for (const int id : ids) {
            const std::vector<int> scanned = ScannedRows(box, id);
            EXPECT_EQ(model->Rows(id), scanned) << step.what << ", id " << id;
            EXPECT_EQ(model->FirstRow(id), scanned.empty() ? -1 : scanned.front())
                << step.what << ", id " << id;
        }
    }
    // An entry without id has no data; an id must be a number.
    box.addItem("plain");
    EXPECT_FALSE(box.itemData(box.count() - 1).isValid());
    EXPECT_FALSE(model->setData(model->index(0), QStringLiteral("Ann"), Qt::UserRole));
    EXPECT_EQ(box.itemData(0).toInt(), 16);
}

// A crowd appended to an empty box, the way the target list is first filled, selects its first
// entry as a box filled entry by entry does; the selection then stays on its entry while rows
// come after it and go before it.
TEST(IdListModelTest, AppendingSelectsAsAddingDoes)
{
    QComboBox box;
    auto *model = new CIdListModel(&box);
    box.setModel(model);
    model->Append({{"everybody", 0, true}, {"chair group", 1, true}});
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_EQ(box.currentText(), QStringLiteral("everybody"));
    model->Append({{"Ann", 8, true}});
    box.setCurrentIndex(2);
    model->Append({{"Bob", 16, true}});
    EXPECT_EQ(box.currentIndex(), 2);
    box.removeItem(1);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(box.currentText(), QStringLiteral("Ann"));
    EXPECT_EQ(box.itemData(box.currentIndex()).toInt(), 8);
}

} // namespace
