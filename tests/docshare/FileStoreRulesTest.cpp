/*
 * Checks the small decisions behind the shared file list: who may change an item, how names are
 * shortened, numbered and sorted, which picture belongs to a page, how often a delete may go out
 * and in what order notices leave their queue. The rules take their inputs as arguments, so tables
 * of cases do; the page picture test also needs files on disk. The rate limit and the queue keep
 * state between calls, so the order of steps matters in their tests. The limit runs on a test
 * clock, and nothing waits.
 */
#include "docshare/DeleteRateLimit.h"
#include "docshare/FileListNotifyQueue.h"
#include "docshare/FileStoreRules.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace FileStoreRules;

TEST(FileStoreRulesTest, OwnerOrChairMayChangeAnItem)
{
    const struct { std::uint32_t self; std::uint32_t owner; bool chair; bool expected; } cases[] = {
        {8, 8, false, true},    // own item
        {8, 16, false, false},  // another's item
        {8, 16, true, true},    // a chair changes anything
        {8, 0, false, false},   // an item without owner is nobody's own
        {0, 0, false, true},    // not joined: ids compare as they are
    };
    for (const auto &c : cases)
        EXPECT_EQ(MayChange(c.self, c.owner, c.chair), c.expected)
            << c.self << " " << c.owner << " " << c.chair;
}

TEST(FileStoreRulesTest, LongNamesShowTheirFirstEightAndLastSeven)
{
    // Lengths count characters, not bytes. The 17-character name loses just i and j and comes out
    // one longer, 8 + 3 + 7 = 18; the Chinese name has 21 and loses six.
    const struct { QString name; QString shown; } cases[] = {
        {QString(), QString()},
        {QStringLiteral("abcdefghijklmnop"), QStringLiteral("abcdefghijklmnop")}, // 16: whole
        {QStringLiteral("abcdefghijklmnopq"), QStringLiteral("abcdefgh...klmnopq")}, // 17
        {QStringLiteral("会议纪要第一季度财务报告终稿修订版.pdf"),
         QStringLiteral("会议纪要第一季度...修订版.pdf")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RowText(c.name), c.shown) << c.name.toStdString();
}

TEST(FileStoreRulesTest, NewFolderTakesTheFirstFreeNumber)
{
    const QString prefix = QStringLiteral("新建文件夹");
    // counter goes in as the first number to try and comes back as the number used, not the one
    // after it: with 1 and 2 taken it ends at 3. A second call would give 3 again unless the new
    // name had been added to taken.
    const struct { int counter; QStringList taken; QString name; int after; } cases[] = {
        {1, {}, prefix + "1", 1},
        {1, {prefix + "1", prefix + "2"}, prefix + "3", 3},
        {1, {prefix + "2"}, prefix + "1", 1},           // a gap is taken
        {4, {prefix + "1"}, prefix + "4", 4},           // the counter never goes back
        {1, {QStringLiteral("other1"), prefix + "1"}, prefix + "2", 2},
    };
    for (const auto &c : cases) {
        int counter = c.counter;
        EXPECT_EQ(NextFolderName(prefix, &counter, c.taken), c.name);
        EXPECT_EQ(counter, c.after);
    }
}

TEST(FileStoreRulesTest, FoldersKeepTheirOrderAndFilesSortByName)
{
    struct Item { bool folder; QString name; };
    std::vector<Item> items = {
        {false, "b"}, {true, "zeta"}, {false, "a"}, {true, "alpha"},
        {false, "ab"}, {false, "B"}, {true, "mid"}, {false, "a"},
    };
    // Two folders compare as equal both ways, so they keep their input order only because the sort
    // is stable; std::sort could reorder them. Files compare by character code, which puts B (66)
    // before a (97).
    std::stable_sort(items.begin(), items.end(), [](const Item &x, const Item &y) {
        return SortsBefore(x.folder, x.name, y.folder, y.name);
    });
    QStringList order;
    for (const Item &i : items)
        order << (i.folder ? "folder:" : "file:") + i.name;
    EXPECT_EQ(order.join(','), QStringLiteral("folder:zeta,folder:alpha,folder:mid,"
                                              "file:B,file:a,file:a,file:ab,file:b"));
    // Irreflexive and asymmetric, also between a folder and a file.
    EXPECT_FALSE(SortsBefore(false, "a", false, "a"));
    EXPECT_FALSE(SortsBefore(true, "a", true, "b"));
    EXPECT_TRUE(SortsBefore(true, "z", false, "a"));
    EXPECT_FALSE(SortsBefore(false, "a", true, "z"));
}

TEST(FileStoreRulesTest, PagePictureFollowsTheExtensionOrderAndStaysInItsFolder)
{
    const QString kId = QStringLiteral("A1b2C3d4E5f6G7h8");
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path() + "/DocTemp/";
    ASSERT_TRUE(QDir().mkpath(folder));
    // ASSERT_TRUE returns from this lambda only: a failed open fails the test, but the lines after
    // the call still run.
    const auto touch = [](const QString &path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    touch(folder + "A1b2C3d4E5f6G7h8_1.png");
    touch(folder + "A1b2C3d4E5f6G7h8_1x.jpg");
    touch(folder + "A1b2C3d4E5f6G7h8_2.bmp");
    touch(folder + "A1b2C3d4E5f6G7h8_12.gif");
    // Lies one level above folder, so ../secret with page 0 would find a real file if the id went
    // unchecked.
    touch(root.path() + "/secret_1.png");

    // Page indexes start at 0 and file numbers at 1, so index 11 finds _12.gif and index 0 looks
    // for _1. Text after the number, as in _1x, still matches.
    EXPECT_EQ(FindPagePicture(folder, kId, 0), folder + "A1b2C3d4E5f6G7h8_1x.jpg"); // jpg before png
    EXPECT_EQ(FindPagePicture(folder, kId, 1), folder + "A1b2C3d4E5f6G7h8_2.bmp");
    EXPECT_EQ(FindPagePicture(folder, kId, 11), folder + "A1b2C3d4E5f6G7h8_12.gif");
    EXPECT_EQ(FindPagePicture(folder, kId, 4), QString());
    EXPECT_EQ(FindPagePicture(folder, kId, -1), QString());
    EXPECT_EQ(FindPagePicture(folder, "B1b2C3d4E5f6G7h8", 0), QString());
    // An id that would leave the folder or match by wildcard is refused.
    EXPECT_EQ(FindPagePicture(folder, "../secret", 0), QString());
    EXPECT_EQ(FindPagePicture(folder, "../../../secret", 0), QString());
    EXPECT_EQ(FindPagePicture(folder, "A1b2C3d4E5f6G7h*", 0), QString());
}

TEST(FileStoreRulesTest, OneDeletePerSecondOnTheMonotonicClock)
{
    std::int64_t now = 5000;
    CDeleteRateLimit limit;
    // The clock reads now by reference, so now is declared before limit and outlives it.
    limit.SetClock([&now] { return now; });
    // Time counts from the last allowed request: 5999 - 5000 = 999 is refused, 6000 - 5000 = 1000
    // passes, and 7000 is measured from 6000.
    const struct { std::int64_t at; bool allowed; } steps[] = {
        {5000, true},   // the first request
        {5999, false},  // within a second of it
        {6000, true},   // a whole second later
        {6500, false},
        {6999, false},  // a refused request does not restart the second
        {7000, true},
    };
    for (const auto &s : steps) {
        now = s.at;
        EXPECT_EQ(limit.Allow(), s.allowed) << s.at;
    }
}

TEST(FileStoreRulesTest, FirstDeleteIsAllowedEvenAtTimeZero)
{
    CDeleteRateLimit limit;
    // A limiter that used 0 to mean "no delete yet" would let the second call through as well.
    limit.SetClock([] { return std::int64_t(0); });
    EXPECT_TRUE(limit.Allow());
    EXPECT_FALSE(limit.Allow());
}

TEST(FileStoreRulesTest, NoticesQueueInOrderWithFrontPushesFirst)
{
    CFileListNotifyQueue queue;
    const auto notice = [](std::uint32_t kind) {
        auto n = std::make_shared<FileListNotify>();
        n->kind = kind;
        return n;
    };
    queue.Push(notice(0), false);
    queue.Push(notice(1), false);
    queue.Push(notice(2), false);
    queue.Push(notice(7), true);
    queue.Push(nullptr, false); // nothing to queue
    std::vector<std::uint32_t> kinds;
    // Take returns null on an empty queue, which ends the loop. A null inside the queue would look
    // the same and hide the notices behind it.
    while (auto n = queue.Take())
        kinds.push_back(n->kind);
    EXPECT_EQ(kinds, (std::vector<std::uint32_t>{7, 0, 1, 2}));
    EXPECT_EQ(queue.Take(), nullptr);
}
