/*
 * Checks the plain data behind a message box: where its buttons and texts go for each kind, how
 * long texts stretch it, how a count-down runs and what OK leads to. No window is made:
 * BuildLayout turns Params into a Layout, and FitTexts then alters that Layout in place from the
 * sizes the texts need. The table of kinds pins the default places, and the cases after it cover
 * what the other parameters change. Seconds are counted by a small class that the tests advance by
 * hand, so nothing here waits for real time.
 */
#include "ui/PopMsgLayout.h"

#include <gtest/gtest.h>

using namespace PopMsg;

namespace {

// One row of the table of kinds. Text ids, rectangles and the Cancel look are compared only for a
// button that is visible, so a row for a hidden button leaves them at 0 or empty.
struct KindCase
{
    unsigned kind;
    bool okVisible;
    unsigned okText;
    QRect okRect;
    bool cancelVisible;
    unsigned cancelText;
    QRect cancelRect;
    bool cancelPrimary;
    QSize box;
};

// The usual pair. OK ends at 145 + 60 = 205 and Cancel starts 10 further on; Cancel ends at 275,
// which leaves 25 to the edge of the 300 wide box.
const QRect kOk(145, 106, 60, 24);
const QRect kCancel(215, 106, 60, 24);
const QSize kBox(300, 150);
// Taller by 20, and the buttons of these kinds sit 20 lower, at 126 instead of 106, so the space
// under them stays 20.
const QSize kTall(300, 170);

class PopMsgKindTest : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(PopMsgKindTest, ButtonsCaptionsAndPlaces)
{
    const KindCase &c = GetParam();
    // Everything except the kind is zero or empty, so the table shows the defaults of each kind.
    const Layout l = BuildLayout({c.kind, 0, {}, {}, {}, 0});
    EXPECT_EQ(l.ok.visible, c.okVisible);
    EXPECT_EQ(l.cancel.visible, c.cancelVisible);
    if (c.okVisible) {
        EXPECT_EQ(l.ok.textId, c.okText);
        EXPECT_EQ(l.ok.rect, c.okRect);
    }
    if (c.cancelVisible) {
        EXPECT_EQ(l.cancel.textId, c.cancelText);
        EXPECT_EQ(l.cancel.rect, c.cancelRect);
        EXPECT_EQ(l.cancel.primaryLook, c.cancelPrimary);
    }
    EXPECT_EQ(l.box, c.box);
    // OK has the primary look in each kind that shows it; only a hidden OK is exempt.
    EXPECT_TRUE(l.ok.primaryLook || !c.okVisible);
}

// A wider OK can grow to the left: 131 + 74 is again 205. Kind 15 swaps the sides, with Cancel at
// 45 and OK at 175. Kind 4 shows neither button and kind 21 only Cancel. The number 99 stands for
// an unknown kind, which gets the same buttons as kind 5 and not an empty box.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, PopMsgKindTest,
    ::testing::Values(
        KindCase{0, true, 760, QRect(215, 106, 60, 24), false, 0, {}, false, kBox},
        KindCase{1, true, 760, kOk, true, 763, kCancel, false, kBox},
        KindCase{2, true, 766, kOk, true, 769, kCancel, false, kBox},
        KindCase{3, true, 1261, QRect(131, 106, 74, 24), true, 13, kCancel, false, kBox},
        KindCase{4, false, 0, {}, false, 0, {}, false, kBox},
        KindCase{5, true, 4, kOk, true, 7, kCancel, false, kBox},
        KindCase{6, true, 4, kOk, true, 7, kCancel, false, kBox},
        KindCase{7, true, 766, kOk, true, 769, kCancel, false, kBox},
        KindCase{8, true, 766, kOk, true, 769, kCancel, false, kBox},
        KindCase{9, true, 4, kOk, true, 7, kCancel, false, kBox},
        KindCase{10, true, 973, QRect(201, 106, 74, 24), false, 0, {}, false, kBox},
        KindCase{11, true, 2461, QRect(118, 106, 90, 24), true, 4, kCancel, false, kBox},
        KindCase{12, true, 3187, QRect(131, 106, 74, 24), true, 760, kCancel, false, kBox},
        KindCase{13, true, 973, QRect(201, 106, 74, 24), false, 0, {}, false, kBox},
        KindCase{14, true, 3292, QRect(45, 126, 80, 24), true, 3289, QRect(175, 126, 80, 24),
                 true, kTall},
        KindCase{15, true, 241, QRect(175, 106, 90, 24), true, 3298, QRect(45, 106, 90, 24),
                 true, kBox},
        KindCase{16, true, 3292, QRect(45, 126, 80, 24), true, 2899, QRect(175, 126, 80, 24),
                 true, kTall},
        KindCase{17, true, 3292, QRect(175, 126, 80, 24), false, 0, {}, false, kTall},
        KindCase{18, true, 5048, QRect(215, 106, 60, 24), false, 0, {}, false, kBox},
        KindCase{19, true, 4, kOk, true, 7, kCancel, false, kBox},
        KindCase{20, true, 5057, QRect(215, 106, 60, 24), false, 0, {}, false, kBox},
        KindCase{21, false, 0, {}, true, 3298, QRect(175, 106, 90, 24), true, kBox},
        KindCase{22, true, 5429, kOk, true, 7, kCancel, false, kBox},
        KindCase{23, true, 3094, kOk, true, 5459, kCancel, false, kBox},
        KindCase{99, true, 4, kOk, true, 7, kCancel, false, kBox}));

TEST(PopMsgLayout, KindFourShowsNoControls)
{
    EXPECT_FALSE(BuildLayout({.kind = 4}).controlsShown);
    EXPECT_TRUE(BuildLayout({.kind = 5}).controlsShown);
}

TEST(PopMsgLayout, LargerMessageKinds)
{
    // Kind 13 has the larger message in the ordinary box, so the font does not follow from the box
    // height.
    for (unsigned kind : {13u, 14u, 16u, 17u})
        EXPECT_EQ(BuildLayout({.kind = kind}).messageFontDelta, 2) << kind;
    // The message place is 85 high here, against 73 in the box of ordinary height.
    EXPECT_EQ(BuildLayout({.kind = 14}).message, QRect(25, 32, 250, 85));
    EXPECT_EQ(BuildLayout({.kind = 0}).messageFontDelta, 0);
}

TEST(PopMsgLayout, KindOneCustomCaptionsAndExtraLine)
{
    Layout l = BuildLayout({1, 0, QStringLiteral("Yes"), QStringLiteral("No"), {}, 0});
    // A caption given by the caller sets the id to 0, which tells that the text is to be used and
    // not the id.
    EXPECT_EQ(l.ok.textId, 0u);
    EXPECT_EQ(l.ok.text, QStringLiteral("Yes"));
    EXPECT_EQ(l.cancel.textId, 0u);
    EXPECT_EQ(l.cancel.text, QStringLiteral("No"));
    EXPECT_FALSE(l.extraShown);

    l = BuildLayout({1, 0, {}, {}, QStringLiteral("extra"), 0});
    EXPECT_TRUE(l.extraShown);
    EXPECT_EQ(l.extraWeight, 700);
    EXPECT_EQ(l.extraFontDelta, 4);
    // With an extra line the message shrinks to a single line of 23 at y = 65, and the extra line
    // goes above it at 45.
    EXPECT_EQ(l.message, QRect(105, 65, 250, 23));
    EXPECT_EQ(l.extra, QRect(93, 45, 250, 23));
    // The second language starts further left and is wider.
    EXPECT_EQ(BuildLayout({1, 0, {}, {}, QStringLiteral("extra"), 1}).extra,
              QRect(23, 45, 300, 23));
}

TEST(PopMsgLayout, CountdownCancelOfKindFourteenIsWiderWhileCounting)
{
    const Layout counting = BuildLayout({.kind = 14, .countdown = 10});
    EXPECT_TRUE(counting.cancel.countdownCaption);
    // While counting, Cancel is 88 wide instead of 80, with its left edge still at 175.
    EXPECT_EQ(counting.cancel.rect, QRect(175, 126, 88, 24));
    EXPECT_FALSE(BuildLayout({.kind = 14, .countdown = 0}).cancel.countdownCaption);
}

TEST(PopMsgLayout, KindTwentyThreeExtraLine)
{
    const Layout l = BuildLayout({.kind = 23, .countdown = 60});
    EXPECT_TRUE(l.extraShown);
    // This kind has its seconds marked for the extra line, where kind 14 has them marked for the
    // Cancel caption.
    EXPECT_TRUE(l.extraCountsDown);
    EXPECT_EQ(l.message, QRect(5, 42, 290, 30));
    EXPECT_EQ(l.extra, QRect(100, 70, 250, 23));
}

TEST(PopMsgLayout, CompanionKinds)
{
    EXPECT_EQ(BuildLayout({.kind = 7}).watchTimer, 102u);
    EXPECT_EQ(BuildLayout({.kind = 7}).companionSlot, 0);
    EXPECT_EQ(BuildLayout({.kind = 8}).watchTimer, 103u);
    EXPECT_EQ(BuildLayout({.kind = 8}).companionSlot, 1);
    // -1 stands for no companion; 0 and 1 are real slots, so a test for zero would not do.
    EXPECT_EQ(BuildLayout({.kind = 2}).companionSlot, -1);
    EXPECT_TRUE(BuildLayout({.kind = 15}).topmost);
}

TEST(PopMsgText, CountdownCaption)
{
    EXPECT_EQ(CountdownCaption(QStringLiteral("Later"), 10), QStringLiteral("Later(10S)"));
    // An empty caption still gets its suffix, and zero seconds are written out.
    EXPECT_EQ(CountdownCaption(QString(), 0), QStringLiteral("(0S)"));
}

TEST(PopMsgText, FormatSeconds)
{
    EXPECT_EQ(FormatSeconds(QStringLiteral("%d s left"), 60), QStringLiteral("60 s left"));
    EXPECT_EQ(FormatSeconds(QStringLiteral("left: %u"), 5), QStringLiteral("left: 5"));
    // The Qt style placeholder is accepted beside the printf style ones.
    EXPECT_EQ(FormatSeconds(QStringLiteral("%1 s"), 7), QStringLiteral("7 s"));
    // Only the first placeholder is filled; other specifiers stay as text.
    EXPECT_EQ(FormatSeconds(QStringLiteral("%d and %d"), 3), QStringLiteral("3 and %d"));
    // A specifier that is not for a number is no placeholder, so the text comes back unchanged.
    EXPECT_EQ(FormatSeconds(QStringLiteral("%s no number"), 3), QStringLiteral("%s no number"));
    EXPECT_EQ(FormatSeconds(QStringLiteral("Not found"), 3), QStringLiteral("Not found"));
}

TEST(PopMsgCountdown, SecondBySecondThenEnds)
{
    Countdown down(14, 10);
    // Nine ticks bring 10 down to 1 and each says Continue. The tenth reaches 0 and ends the
    // count, so the loop must stop at 1.
    for (unsigned left = 9; left >= 1; --left) {
        EXPECT_EQ(down.Tick(), Countdown::Step::Continue);
        EXPECT_EQ(down.Seconds(), left);
    }
    EXPECT_EQ(down.Tick(), Countdown::Step::EndCancel);
    EXPECT_FALSE(down.Running());
    // A stopped count-down stays stopped.
    EXPECT_EQ(down.Tick(), Countdown::Step::Continue);

    // The kind decides how the count ends: 14 ends as Cancel, 0 ends as OK, here on the second
    // tick.
    Countdown ok(0, 2);
    EXPECT_EQ(ok.Tick(), Countdown::Step::Continue);
    EXPECT_EQ(ok.Tick(), Countdown::Step::EndOk);

    // Zero seconds means that no count-down was asked for, so a tick must not end the box.
    Countdown none(0, 0);
    EXPECT_FALSE(none.Running());
    EXPECT_EQ(none.Tick(), Countdown::Step::Continue);
}

TEST(PopMsgActions, OkActionPerKind)
{
    EXPECT_EQ(OkActionFor(3), OkAction::OpenPhotoFolder);
    EXPECT_EQ(OkActionFor(6), OkAction::OpenDownloadPage);
    // Crossed with companionSlot: kind 7 has slot 0 and closes the second companion, kind 8 has
    // slot 1 and closes the first.
    EXPECT_EQ(OkActionFor(7), OkAction::CloseSecondCompanion);
    EXPECT_EQ(OkActionFor(8), OkAction::CloseFirstCompanion);
    EXPECT_EQ(OkActionFor(11), OkAction::OpenFeedbackPage);
    for (unsigned kind : {14u, 16u, 17u})
        EXPECT_EQ(OkActionFor(kind), OkAction::OpenOfficialSite);
    for (unsigned kind : {0u, 1u, 2u, 5u, 23u})
        EXPECT_EQ(OkActionFor(kind), OkAction::None);
}

} // namespace

TEST(PopMsgLayout, FitTextsMakesRoomForWhatWouldBeCut)
{
    struct Case
    {
        const char *name;
        Params params;
        // The last two numbers are the widths the OK and Cancel captions need; a need of 40 still
        // leaves a button at 60.
        TextNeeds needs;
        int boxWidth;
        QRect ok;
        QRect cancel;
        QRect message;
    };
    // Own captions, an extra line and the second language together, the combination with the most
    // text to fit.
    const Params booked{1, 0, QStringLiteral("Done"), QStringLiteral("Book another"),
                        QStringLiteral("Please note"), 1};
    // Places are worked out from the right edge. For the wide Cancel, 275 - 100 = 175 is its left
    // side, and OK starts at 175 - 10 - 60 = 105. Two buttons of 200 need 25 + 200 + 10 + 200 + 25
    // = 460, so the box grows to that and the message to 460 - 50 = 410. In the confirmation the
    // message decides: 105 + 300 + 25 = 430.
    const Case cases[] = {
        {"everything fits", {0}, {100, 16, 40, 40}, 300, {215, 106, 60, 24}, {}, {25, 32, 250, 73}},
        // A long message wraps in the place of several lines.
        {"wrapped message", {5}, {600, 16, 40, 40}, 300, {145, 106, 60, 24}, {215, 106, 60, 24},
         {25, 32, 250, 73}},
        // A wide Cancel pushes OK to its left.
        {"wide cancel", {5}, {100, 16, 40, 100}, 300, {105, 106, 60, 24}, {175, 106, 100, 24},
         {25, 32, 250, 73}},
        // The confirmation: the number on its line after the heading and both captions whole.
        {"booking confirmation", booked, {300, 16, 50, 120}, 430, {215, 106, 60, 24},
         {285, 106, 120, 24}, {105, 65, 300, 23}},
        // Buttons that do not fit the box widen it.
        {"wide buttons", {5}, {100, 16, 200, 200}, 460, {25, 106, 200, 24}, {235, 106, 200, 24},
         {25, 32, 410, 73}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Layout l = BuildLayout(c.params);
        // FitTexts alters the layout itself, so the state before it has to be copied for the
        // comparisons below.
        const Layout before = l;
        FitTexts(l, c.needs);
        // Only the width may grow; the height stays as the kind set it.
        EXPECT_EQ(l.box, QSize(c.boxWidth, before.box.height()));
        EXPECT_EQ(l.ok.rect, c.ok);
        if (l.cancel.visible)
            EXPECT_EQ(l.cancel.rect, c.cancel);
        EXPECT_EQ(l.message, c.message);
        // The close button keeps its distance from the right edge: a box widened from 300 to 460
        // moves it by 160, an unchanged box by 0.
        EXPECT_EQ(l.close, before.close.translated(c.boxWidth - 300, 0));
    }
}
