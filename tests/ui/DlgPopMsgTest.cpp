/*
 * Checks the message box CDlgPopMsg across its numeric kinds: which buttons show, what ends the
 * box and with which code, what OK opens, and how it looks. Behaviour tests hand an action to
 * RunWith, which queues it and enters the modal loop; the action clicks, types or fires timers,
 * and the box's result comes back. Layout tests call InitDialog instead and read the child
 * controls without a loop. Paired kinds 7 and 8 also depend on a room installed through the static
 * SetRoom, so that pointer outlives a single box and is cleared after each test.
 */
#include "UiTestSupport.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "platform/Profile.h"
#include "ui/DlgPopMsg.h"
#include "support/FakePopMsgRoom.h"
#include "ui/PopMsgRoom.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitMessages.h"
#include "ui/TransparentStatic.h"

#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Drives the box's timers by hand.
class TestPopMsg : public CDlgPopMsg
{
public:
    using CDlgPopMsg::CDlgPopMsg;
    using CDlgPopMsg::OnTimer;
};

using FakeRoom = FakePopMsgRoom;

// Runs the box modally with action run once its loop has started; returns the result.
int RunWith(CDlgPopMsg &box, const std::function<void()> &action)
{
    // Queued before DoModal because nothing after that call runs until the box has ended. Unless a
    // countdown ends the box, the action has to, or DoModal does not return.
    QTimer::singleShot(0, &box, action);
    return box.DoModal();
}

class DlgPopMsgTest : public ::testing::Test
{
protected:
    void SetUp() override { UiTest::EnsureFonts(); }
    // The rooms are local variables of the tests, so the static pointer must not be carried over
    // into the next one.
    void TearDown() override { CDlgPopMsg::SetRoom(nullptr); }
};

TEST_F(DlgPopMsgTest, ButtonsEndTheBoxWithTheirCodes)
{
    struct Case
    {
        const char *name;
        std::function<CQvPngButton *(CDlgPopMsg &)> button;
        int result;
    };
    // Cancel and the close button share IDCANCEL, so the caller cannot tell them apart by the
    // result.
    const std::vector<Case> cases = {
        {"ok", [](CDlgPopMsg &b) { return b.OkButton(); }, IDOK},
        {"cancel", [](CDlgPopMsg &b) { return b.CancelButton(); }, IDCANCEL},
        {"close", [](CDlgPopMsg &b) { return b.CloseButton(); }, IDCANCEL},
    };
    for (const Case &c : cases) {
        CDlgPopMsg box(QStringLiteral("Caption"), QStringLiteral("Message"), 0, 5);
        const int result = RunWith(box, [&] {
            QTest::mouseClick(c.button(box), Qt::LeftButton);
        });
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(DlgPopMsgTest, EscapeAndSpaceNeverCloseTheBox)
{
    CDlgPopMsg box(QStringLiteral("Caption"), QStringLiteral("Message"), 0, 5);
    bool stillOpen = false;
    const int result = RunWith(box, [&] {
        // The keys are sent to the buttons as well as the box, because a key goes first to the
        // widget that has the focus, and a button could take Space as a click.
        for (QWidget *target : {static_cast<QWidget *>(&box),
                                static_cast<QWidget *>(box.OkButton()),
                                static_cast<QWidget *>(box.CancelButton())}) {
            for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Space})
                QTest::keyClick(target, key);
        }
        // Read before OnCancel, which ends the box. Without this flag the test could not tell a
        // box closed by Escape from one closed here, as both would give IDCANCEL.
        stillOpen = box.isVisible();
        box.OnCancel();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, IDCANCEL);
}

// Return answers as the first button the box shows, wherever the keyboard is in it.
TEST_F(DlgPopMsgTest, ReturnAnswersAsTheFirstShownButton)
{
    struct Case { const char *name; unsigned kind; Qt::Key key; int result; };
    // Kind 0 shows OK without Cancel, kind 21 shows Cancel without OK, and kind 5 answers as OK.
    // Key_Enter is the keypad key, which Qt reports separately from Key_Return.
    const Case cases[] = {
        {"message", 0, Qt::Key_Return, IDOK},
        {"question", 5, Qt::Key_Enter, IDOK},
        {"cancel alone", 21, Qt::Key_Return, IDCANCEL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool onButton : {false, true}) {
            CDlgPopMsg box(QStringLiteral("Caption"), QStringLiteral("Message"), 0, c.kind);
            const int result = RunWith(box, [&] {
                // Cancel is the target even for kind 0, where it is hidden, and for kind 5, where
                // the answer must still be IDOK: the focused button does not decide the result.
                QWidget *target = onButton ? static_cast<QWidget *>(box.CancelButton()) : &box;
                QTest::keyClick(target, c.key);
                // A box that ignored the key is ended with -7, which matches neither IDOK nor
                // IDCANCEL, so the test fails instead of hanging.
                if (box.isVisible())
                    box.EndDialog(-7);
            });
            EXPECT_EQ(result, c.result) << (onButton ? "on a button" : "on the box");
        }
    }
}

TEST_F(DlgPopMsgTest, CaptionsComeFromTheLanguageTexts)
{
    CDlgPopMsg box(QStringLiteral("Caption"), QStringLiteral("Message"), 0, 2);
    // Fills in the captions and colours without showing the box or entering its loop, so the
    // controls can be read straight away.
    box.InitDialog();
    EXPECT_EQ(box.OkButton()->GetWindowText(), GetLangString(766));
    EXPECT_EQ(box.CancelButton()->GetWindowText(), GetLangString(769));
    EXPECT_EQ(box.TitleLabel()->GetWindowText(), QStringLiteral("Caption"));
    EXPECT_EQ(box.MessageLabel()->GetWindowText(), QStringLiteral("Message"));
    EXPECT_EQ(box.TitleLabel()->GetTextColor(), 0xFFFFFFu);
    EXPECT_EQ(box.OkButton()->GetTextColor(PngButtonState::LookNormal), 0xFFFFFFu);
    EXPECT_EQ(box.CancelButton()->GetTextColor(PngButtonState::LookNormal), 0x888888u);
    // Short texts leave the box at this size; longer ones widen it.
    EXPECT_EQ(box.size(), QSize(300, 150));
}

TEST_F(DlgPopMsgTest, KindOneCustomCaptions)
{
    CDlgPopMsg custom(QStringLiteral("C"), QStringLiteral("M"), 0, 1);
    custom.SetTexts(QStringLiteral("Join"), QStringLiteral("Decline"));
    custom.InitDialog();
    EXPECT_EQ(custom.OkButton()->GetWindowText(), QStringLiteral("Join"));
    EXPECT_EQ(custom.CancelButton()->GetWindowText(), QStringLiteral("Decline"));

    CDlgPopMsg plain(QStringLiteral("C"), QStringLiteral("M"), 0, 1);
    // Null strings count as no custom caption, so the box falls back to language texts 760 and 763
    // instead of showing blank buttons.
    plain.SetTexts(QString(), QString());
    plain.InitDialog();
    EXPECT_EQ(plain.OkButton()->GetWindowText(), GetLangString(760));
    EXPECT_EQ(plain.CancelButton()->GetWindowText(), GetLangString(763));
}

TEST_F(DlgPopMsgTest, HiddenButtonsPerKind)
{
    // The labels flag stands for both the title and the close button, which are shown or hidden
    // together in these cases.
    struct Case { unsigned kind; bool ok; bool cancel; bool labels; };
    for (const Case &c : {Case{0, true, false, true}, Case{4, false, false, false},
                          Case{21, false, true, true}, Case{9, true, true, true}}) {
        CDlgPopMsg box(QStringLiteral("C"), QStringLiteral("M"), 0, c.kind);
        box.InitDialog();
        // isHidden is used because the box itself is never shown here: isVisible would be false
        // for every child, whatever the kind.
        EXPECT_EQ(!box.OkButton()->isHidden(), c.ok) << c.kind;
        EXPECT_EQ(!box.CancelButton()->isHidden(), c.cancel) << c.kind;
        EXPECT_EQ(!box.TitleLabel()->isHidden(), c.labels) << c.kind;
        EXPECT_EQ(!box.CloseButton()->isHidden(), c.labels) << c.kind;
    }
}

TEST_F(DlgPopMsgTest, KindFourteenCountsDownOnCancelThenCancels)
{
    // Starts at 10 seconds. The ticks are fired by hand, so the test need not wait for them in
    // real time.
    TestPopMsg box(QStringLiteral("Update"), QStringLiteral("A new version"), 10, 14);
    std::vector<QString> captions;
    const int result = RunWith(box, [&] {
        // The first caption is taken before any tick, so ten ticks give eleven captions, from 10
        // down to 0.
        captions.push_back(box.CancelButton()->GetWindowText());
        // Stops early if the box closes too soon; the list is then too short and the size check
        // reports it.
        for (int i = 0; i < 10 && box.isVisible(); ++i) {
            box.OnTimer(CDlgPopMsg::TimerCountdown);
            captions.push_back(box.CancelButton()->GetWindowText());
        }
    });
    EXPECT_EQ(result, IDCANCEL);
    const QString base = GetLangString(3289);
    // An assertion rather than an expectation, because the loop below indexes up to 10 and would
    // read past a shorter list.
    ASSERT_EQ(captions.size(), 11u);
    // Entry i follows i ticks, so entry 3 must end in (7S) and entry 10 in (0S).
    for (unsigned i = 0; i <= 10; ++i)
        EXPECT_EQ(captions[i], QStringLiteral("%1(%2S)").arg(base).arg(10 - i)) << i;
}

TEST_F(DlgPopMsgTest, KindTwentyThreeCountsDownOnTheExtraLineThenOks)
{
    // This kind counts on the extra label instead of a button and ends with IDOK, where kind 14
    // ends with IDCANCEL.
    TestPopMsg box(QStringLiteral("Update"), QStringLiteral("Install now?"), 3, 23);
    std::vector<QString> lines;
    const int result = RunWith(box, [&] {
        lines.push_back(box.ExtraLabel()->GetWindowText());
        for (int i = 0; i < 3 && box.isVisible(); ++i)
            box.OnTimer(CDlgPopMsg::TimerCountdown);
        // Read after the box has ended: the last tick still writes 0 into the label, which stays
        // readable because the box object lives on.
        lines.push_back(box.ExtraLabel()->GetWindowText());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(box.ExtraLabel()->isHidden());
    EXPECT_EQ(lines.front(), PopMsg::FormatSeconds(GetLangString(5462), 3));
    EXPECT_EQ(lines.back(), PopMsg::FormatSeconds(GetLangString(5462), 0));
}

TEST_F(DlgPopMsgTest, CountdownEndsWithOkWithoutTheOkAction)
{
    UiTest::UrlRecorder urls({QStringLiteral("https"), QStringLiteral("http")});
    // Kind 6 opens an address when OnOK runs, so an empty recorder shows that the countdown
    // reached IDOK by another path.
    TestPopMsg box(QStringLiteral("C"), QStringLiteral("M"), 2, 6);
    int ticks = 0;
    const int result = RunWith(box, [&] {
        // The limit of 5 keeps a countdown that never ends the box from looping forever here; the
        // right count is 2, one tick for each second.
        while (box.isVisible() && ticks < 5) {
            box.OnTimer(CDlgPopMsg::TimerCountdown);
            ++ticks;
        }
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST_F(DlgPopMsgTest, CountdownRunsOnItsOwnTimer)
{
    // No action is queued, so DoModal can return only if the box starts its own timer and that
    // timer runs the countdown from 1 to its end.
    CDlgPopMsg box(QStringLiteral("C"), QStringLiteral("M"), 1, 0);
    EXPECT_EQ(box.DoModal(), IDOK);
    // The flag stays set after the box has closed.
    EXPECT_TRUE(box.IsShownFlag());
}

TEST_F(DlgPopMsgTest, CloseMessageCancels)
{
    CDlgPopMsg box(QStringLiteral("C"), QStringLiteral("M"), 0, 5);
    // Posting puts the message in the queue, so it is handled by the modal loop after the action
    // has returned, not inside it.
    const int result = RunWith(box, [&] { ::PostMessage(box.GetSafeHwnd(), WM_CLOSE); });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DlgPopMsgTest, PairedBoxesRecordThemselvesAndOkClosesTheOther)
{
    FakeRoom room;
    CDlgPopMsg::SetRoom(&room);
    CDlgPopMsg second(QStringLiteral("C"), QStringLiteral("second"), 0, 8);
    CDlgPopMsg first(QStringLiteral("C"), QStringLiteral("first"), 0, 7);
    int secondResult = 0;
    const int firstResult = RunWith(first, [&] {
        EXPECT_EQ(room.companions[0], first.GetSafeHwnd());
        // The second box runs its own loop nested in the first one's action, so both are open and
        // recorded at once. The inner loop has to finish before the outer one can return.
        secondResult = RunWith(second, [&] {
            EXPECT_EQ(room.companions[1], second.GetSafeHwnd());
            // Confirming the second box closes the first.
            QTest::mouseClick(second.OkButton(), Qt::LeftButton);
        });
    });
    EXPECT_EQ(secondResult, IDOK);
    // The first box was never clicked; its IDCANCEL comes from the second one's OK.
    EXPECT_EQ(firstResult, IDCANCEL);
    // Closed, neither is recorded any longer.
    EXPECT_EQ(room.companions[0], nullptr);
    EXPECT_EQ(room.companions[1], nullptr);
}

TEST_F(DlgPopMsgTest, PairedBoxCancelsItselfWhenTheQuestionIsMoot)
{
    struct Case { unsigned kind; std::function<void(FakeRoom &)> change; };
    // Each change alters one field of a fresh room, so a failure points to a single condition.
    // Kind 7 reacts to state, second and view; kind 8 reacts to either watched entry and to view.
    const std::vector<Case> cases = {
        {7, [](FakeRoom &r) { r.state = 0; }},
        {7, [](FakeRoom &r) { r.second = 1; }},
        {7, [](FakeRoom &r) { r.view = 1; }},
        {8, [](FakeRoom &r) { r.watched[0] = 1; }},
        {8, [](FakeRoom &r) { r.watched[1] = 5; }},
        {8, [](FakeRoom &r) { r.view = 2; }},
    };
    for (const Case &c : cases) {
        // Declared before the box so that it is destroyed after it, since the box reaches the room
        // through the static pointer.
        FakeRoom room;
        CDlgPopMsg::SetRoom(&room);
        TestPopMsg box(QStringLiteral("C"), QStringLiteral("M"), 0, c.kind);
        // Each kind checks the room on its own timer, so the tick must carry the matching id.
        const UINT_PTR timer = c.kind == 7 ? CDlgPopMsg::TimerWatchFirst
                                           : CDlgPopMsg::TimerWatchSecond;
        bool openBefore = false;
        const int result = RunWith(box, [&] {
            // The tick before the change must leave the box open. This proves that the change, not
            // the starting state of the room, makes the second tick cancel.
            box.OnTimer(timer);
            openBefore = box.isVisible();
            c.change(room);
            box.OnTimer(timer);
        });
        EXPECT_TRUE(openBefore) << c.kind;
        EXPECT_EQ(result, IDCANCEL) << c.kind;
    }
}

TEST_F(DlgPopMsgTest, OkOpensOnlyWebAddressesAndExistingFolders)
{
    // The ftp scheme is listed although it must be refused, so that an ftp address opened by
    // mistake is counted.
    UiTest::UrlRecorder urls({QStringLiteral("https"), QStringLiteral("http"),
                              QStringLiteral("file"), QStringLiteral("ftp")});
    const QString ini = CConfigManger::Instance().GetClientIniPath();
    ASSERT_FALSE(ini.isEmpty());
    // The folder exists for the length of the test, and its missing subfolder gives a path that is
    // sure not to exist.
    QTemporaryDir folder;

    struct Case
    {
        unsigned kind;
        std::function<void()> prepare;
        int opened;
    };
    // The cases of kind 11 overwrite the same ini key, so each must be prepared right before its
    // own box runs. A command line, an ftp address and an empty value open nothing; http and https
    // addresses open once.
    const std::vector<Case> cases = {
        {11, [&] { Profile::WritePrivateProfileString("feedback", "Decodeurl",
                                                      "https://example.com/feedback", ini); }, 1},
        {11, [&] { Profile::WritePrivateProfileString("feedback", "Decodeurl",
                                                      "calc.exe & rm -rf /", ini); }, 0},
        {11, [&] { Profile::WritePrivateProfileString("feedback", "Decodeurl",
                                                      "ftp://example.com/x", ini); }, 0},
        {11, [&] { Profile::WritePrivateProfileString("feedback", "Decodeurl", "", ini); }, 0},
        {14, [&] { Profile::WritePrivateProfileString("WPSwebsite", "officialURL",
                                                      "http://office.example.com", ini); }, 1},
        {3, [&] { g_AppInfo.strPhotoPath = folder.path(); }, 1},
        {3, [&] { g_AppInfo.strPhotoPath = folder.path() + "/missing"; }, 0},
        {6, [] {}, 1},
    };
    for (const Case &c : cases) {
        c.prepare();
        // The recorder is shared by the cases, so addresses from the previous one would be counted
        // again.
        urls.opened.clear();
        CDlgPopMsg box(QStringLiteral("C"), QStringLiteral("M"), 0, c.kind);
        const int result = RunWith(box, [&] { box.OnOK(); });
        // OK ends the box with IDOK even when there was nothing acceptable to open.
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(urls.opened.size(), c.opened) << c.kind;
    }
    // The path is global and its folder is deleted when the test ends.
    g_AppInfo.strPhotoPath.clear();
}

// WCAG contrast ratio of two colours: 1 (same) to 21 (black on white).
double Contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
               + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // Taking the larger value on top makes the order of the arguments irrelevant and keeps the
    // ratio at 1 or more. For 0x888888 on white the luminances are about 0.246 and 1, so 1.05 /
    // 0.296 gives roughly 3.5.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a button shows in a picture of its window: the colour most of it has (its plate) and
// how many pixels stand out from the plate by at least the given contrast (its caption).
struct ButtonLook
{
    QColor plate;
    int captionPixels = 0;
};

ButtonLook LookOf(const QImage &shot, const QRect &button, double minContrast)
{
    // Counts exact colours, so the smoothed edges of letters fall into many small entries while a
    // flat plate collects in one. QRect's bottom and right are inclusive, hence the <= in the
    // loops.
    QHash<QRgb, int> counts;
    for (int y = button.top(); y <= button.bottom(); ++y)
        for (int x = button.left(); x <= button.right(); ++x)
            ++counts[shot.pixel(x, y)];
    ButtonLook look;
    int best = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        // On a tie the colour met first wins, and the hash has no fixed order, so the plate must
        // clearly outnumber the caption. An empty rectangle leaves the plate an invalid colour and
        // the count at 0.
        if (it.value() > best) {
            best = it.value();
            look.plate = QColor(it.key());
        }
    }
    // Needs a second pass because the plate is known only once the whole hash has been searched.
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (Contrast(QColor(it.key()), look.plate) >= minContrast)
            look.captionPixels += it.value();
    }
    return look;
}

// The exit question (OK and Cancel) as the user sees it with the shipped skin and texts: each
// caption stands out from its button's plate, and OK does not look like Cancel.
TEST_F(DlgPopMsgTest, OkAndCancelShowTheirCaptionsOnTheirOwnPlates)
{
    // Must come before the box is built, since its title is looked up in the loaded texts.
    CConfigManger::Instance().LoadLanguage();
    CDlgPopMsg box(GetLangString(1), QStringLiteral("Do you want to leave the conference?"), 0,
                   1, nullptr, false);
    box.InitDialog();
    // Without the button pictures the pixel checks below would measure something other than the
    // plates, so the test stops here.
    ASSERT_NE(box.OkButton()->GetImage(PngButtonState::ImgNormal), nullptr);
    ASSERT_NE(box.CancelButton()->GetImage(PngButtonState::ImgNormal), nullptr);
    const QImage shot = Picture::Shot(box, QStringLiteral("popmsg-ok-cancel.png"));

    // White on the primary plate reads as normal text (4.5:1); the secondary caption colour
    // of the box (0x888888) can reach 3.5:1 on a light plate, above the 3:1 of large text.
    struct Case { const char *name; CQvPngButton *button; double minContrast; };
    // Filled in loop order, OK at 0 and Cancel at 1, for the comparison after the loop.
    QColor plates[2];
    int i = 0;
    for (const Case &c :
         {Case{"OK", box.OkButton(), 4.5}, Case{"Cancel", box.CancelButton(), 3.0}}) {
        ASSERT_FALSE(c.button->isHidden()) << c.name;
        // Inside the plate's rounded corners.
        const QRect inner = c.button->geometry().adjusted(3, 3, -3, -3);
        const ButtonLook look = LookOf(shot, inner, c.minContrast);
        EXPECT_GE(look.captionPixels, 15) << c.name << ": no readable caption on "
                                          << look.plate.name().toStdString();
        // The plate is the picture of a button, not the box's white body.
        if (c.button == box.OkButton()) {
            // Asked of OK alone: its caption is white, so the plate must be dark enough to carry
            // it. Cancel has a grey caption and may sit on a light plate.
            EXPECT_GE(Contrast(look.plate, Qt::white), 4.5) << look.plate.name().toStdString();
        }
        plates[i++] = look.plate;
    }
    EXPECT_GE(Contrast(plates[0], plates[1]), 3.0)
        << "OK " << plates[0].name().toStdString() << " and Cancel "
        << plates[1].name().toStdString() << " look alike";
}

TEST_F(DlgPopMsgTest, Screenshots)
{
    struct Shot { unsigned kind; unsigned countdown; const char *file; };
    // Kinds 14 and 23 get a countdown so that their pictures include the remaining seconds.
    for (const Shot &s : {Shot{0, 0, "popmsg-kind0.png"}, Shot{2, 0, "popmsg-kind2.png"},
                          Shot{4, 0, "popmsg-kind4.png"}, Shot{14, 10, "popmsg-kind14.png"},
                          Shot{23, 60, "popmsg-kind23.png"}}) {
        CDlgPopMsg box(QStringLiteral("Notice"),
                       QStringLiteral("The conference has ended. Do you want to leave the room "
                                      "now and return to the conference list?"),
                       s.countdown, s.kind, nullptr, false);
        box.InitDialog();
        const QImage image = Picture::Shot(box, QString::fromLatin1(s.file));
        // The title band is the accent colour, the body white.
        EXPECT_EQ(image.pixelColor(image.width() / 2, 2), QColor(51, 133, 237)) << s.kind;
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 3), QColor(Qt::white))
            << s.kind;
    }
}

} // namespace

// The booking confirmation: its number on one line after the heading, and "Book another" on
// its button, both whole; the box widens for them and stays on the screen's middle.
TEST_F(DlgPopMsgTest, LongMessageAndCaptionsAreShownWhole)
{
    const QString message = QStringLiteral("The conference is booked. Its number: 1234567890");
    CDlgPopMsg box(QStringLiteral("Video Conference"), message, 0, 1);
    box.SetTexts(QStringLiteral("Done"), QStringLiteral("Book another"));
    // Called after SetTexts, and the custom captions must survive it, as the checks below expect.
    box.SetDefaultText();
    box.InitDialog();
    // One entry equal to the full message means it was neither wrapped nor shortened.
    EXPECT_EQ(box.MessageLabel()->ShownLines(), QStringList{message});
    EXPECT_EQ(box.CancelButton()->ShownText(), QStringLiteral("Book another"));
    EXPECT_EQ(box.OkButton()->ShownText(), QStringLiteral("Done"));
    const QRect ok = box.OkButton()->geometry();
    const QRect cancel = box.CancelButton()->geometry();
    // QRect's right is the last column inside the rectangle, so strictly less means the buttons
    // share no column.
    EXPECT_LT(ok.right(), cancel.left());
    EXPECT_TRUE(box.rect().contains(ok));
    EXPECT_TRUE(box.rect().contains(cancel));
    EXPECT_TRUE(box.rect().contains(box.MessageLabel()->geometry()));
    EXPECT_TRUE(box.rect().contains(box.CloseButton()->geometry()));
}
