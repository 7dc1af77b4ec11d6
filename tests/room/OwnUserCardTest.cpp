/*
 * Checks the own-user card and the catcher window that holds it: the fields shown for each log-in
 * kind, the end button's confirmation, release while a confirmation is open, placement at several
 * display scales, dismissal by clicks, and the painted result. Tests write to the fake source,
 * then call the card's Refresh or the catcher's ShowOver, which read the values back through
 * IOwnUserSource. SetConfirm replaces the confirmation box with a callback, so no test waits for a
 * user. Language and display scale are process-wide, so the tests that change them put the old
 * value back.
 */
#include "support/PictureCheck.h"
#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/WndCore.h"
#include "room/DlgShowMeInfo.h"
#include "room/OwnUserSource.h"
#include "room/TransparentDlg.h"
#include "ui/DlgPopMsg.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the start-up window: counts the WM_CLOSE it receives.
class StartupStub : public CWndT<QObject>
{
public:
    // The close request is posted, so the count rises only once events are delivered. A test has
    // to pump the event loop before it reads the counter.
    StartupStub()
    {
        OnMessage(WM_CLOSE, [this](const Message &) {
            ++closes;
            return LRESULT(0);
        });
    }
    int closes = 0;
};

// Hands out a copy of values on each call, so a test's later change reaches the card only when the
// card asks again.
class FakeSource : public IOwnUserSource
{
public:
    OwnUserCardValues values;
    // Null stands for having no start-up window to close.
    HWND startup = nullptr;

    OwnUserCardValues GetOwnUserCardValues() const override { return values; }
    HWND GetStartupWindow() const override { return startup; }
};

// Sets the display scale for one test and puts the old one back.
class ScaleGuard
{
public:
    // The initialiser list saves the old scale before the body overwrites the global. Create the
    // guard ahead of the widgets whose geometry is to be measured.
    explicit ScaleGuard(double scale) : m_old(g_fExchangePW) { g_fExchangePW = scale; }
    ~ScaleGuard() { g_fExchangePW = m_old; }

private:
    double m_old;
};

// Delivers the event synchronously and straight to target, whatever lies on top of it, so callers
// can check the outcome on the next line. If target ignores a mouse event, Qt offers it to the
// parent widgets in turn. The button is also passed as the held-buttons state, which fits presses
// and double clicks.
void SendMouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, QPoint pos)
{
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// The language texts and skin images from the bundles beside the test, loaded once.
void LoadResources()
{
    static const bool loaded = [] {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
        return true;
    }();
    (void)loaded;
}

// loginKind 2 is the kind for which the card shows the account fields; the tests change single
// values from this baseline.
OwnUserCardValues AccountValues()
{
    OwnUserCardValues v;
    v.displayName = QStringLiteral("Alice");
    v.loginKind = 2;
    v.account = QStringLiteral("alice01");
    v.number = 10001;
    v.text = QStringLiteral("Weekly review");
    v.shortText = QStringLiteral("12");
    return v;
}

// Label and value of each account field, which appear and vanish together. The name is left out
// because it shows for every log-in kind tested, and the note because it shows exactly when these
// do not.
const int kAccountFields[] = {
    CDlgShowMeInfo::IdAccountLabel, CDlgShowMeInfo::IdAccount, CDlgShowMeInfo::IdNumberLabel,
    CDlgShowMeInfo::IdNumber,       CDlgShowMeInfo::IdTextLabel, CDlgShowMeInfo::IdText,
    CDlgShowMeInfo::IdShortLabel,   CDlgShowMeInfo::IdShort,
};

// Member order matters: members are destroyed in reverse, so m_catcher goes first, while the owner
// widget, the source and the start-up stub it works with still exist.
class OwnUserCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadResources();
        // pixelSize() is -1 for a font whose size was not set in pixels, so the default fonts are
        // set up only if nothing has done so before.
        if (g_fontDefault.pixelSize() <= 0)
            InitDefaultFonts(QStringLiteral("微软雅黑"));
        m_source.values = AccountValues();
        m_source.startup = m_startup.GetSafeHwnd();
        m_owner.resize(900, 600);
        // Built after the source is filled, so that a read during construction already finds the
        // account values and the start-up handle.
        m_catcher = std::make_unique<CTransparentDlg>(&m_source, &m_owner);
        m_owner.show();
    }

    // Dereferences m_catcher, so neither this nor the two helpers below may be used once
    // CTransparentDlg::Release has emptied it.
    CDlgShowMeInfo *Card() const { return m_catcher->Card(); }
    QString Text(int id) const
    {
        return Card()->Field(CDlgShowMeInfo::ControlId(id))->GetWindowText();
    }
    bool Shown(int id) const
    {
        // isVisibleTo() ignores whether the card itself is on screen, so this also works after a
        // bare Refresh() without ShowOver().
        return Card()->Field(CDlgShowMeInfo::ControlId(id))->isVisibleTo(Card());
    }

    StartupStub m_startup;
    FakeSource m_source;
    QWidget m_owner;
    std::unique_ptr<CTransparentDlg> m_catcher;
};

} // namespace

// ---- Refresh ---------------------------------------------------------------------------------

struct NameCase
{
    QString name;
    bool cut;
};

class OwnUserCardName : public OwnUserCardTest, public ::testing::WithParamInterface<NameCase>
{
};

// The name shows whole while the card has room for it; a longer one is cut to the card's
// width and shows whole as the label's tooltip.
TEST_P(OwnUserCardName, NameShowsWholeOrCutWithItsTooltip)
{
    m_source.values.displayName = GetParam().name;
    Card()->Refresh();
    CTransparentStatic *label = Card()->Field(CDlgShowMeInfo::IdName);
    // The label keeps the full text even when it is cut; cutting shows only in IsCut() and the
    // tooltip. A name that fits must leave the tooltip empty, so no stale one remains.
    EXPECT_EQ(label->GetWindowText(), GetParam().name);
    EXPECT_EQ(label->IsCut(), GetParam().cut);
    EXPECT_EQ(label->toolTip(), GetParam().cut ? GetParam().name : QString());
}

// Covers the empty name, which counts as uncut, and nine full-width characters, which still have
// to fit. The 47-character name is the only one that must be cut.
INSTANTIATE_TEST_SUITE_P(
    Names, OwnUserCardName,
    ::testing::Values(NameCase{QString(), false}, NameCase{QStringLiteral("Bob"), false},
                      NameCase{QStringLiteral("Demo User"), false},
                      NameCase{QStringLiteral("Demo Chair"), false},
                      NameCase{QStringLiteral("张三李四王五赵六钱"), false},
                      NameCase{QStringLiteral("A display name far longer than any card is wide"),
                               true}));

TEST_F(OwnUserCardTest, AccountLogInShowsTheFieldsAndTheirLabels)
{
    // Longer values than the fixture's 10001 and "12". The number has to come out as plain digits,
    // without grouping separators.
    m_source.values.number = 1234567;
    m_source.values.shortText = QStringLiteral("12345");
    Card()->Refresh();
    for (int id : kAccountFields)
        EXPECT_TRUE(Shown(id)) << id;
    EXPECT_FALSE(Shown(CDlgShowMeInfo::IdNote));
    EXPECT_EQ(Text(CDlgShowMeInfo::IdAccount), QStringLiteral("alice01"));
    EXPECT_EQ(Text(CDlgShowMeInfo::IdNumber), QStringLiteral("1234567"));
    EXPECT_EQ(Text(CDlgShowMeInfo::IdText), QStringLiteral("Weekly review"));
    EXPECT_EQ(Text(CDlgShowMeInfo::IdShort), QStringLiteral("12345"));
    // Labels are compared with the current language's texts, so the test holds in whichever
    // language is active.
    EXPECT_EQ(Text(CDlgShowMeInfo::IdNumberLabel), GetLangString(5249));
    EXPECT_EQ(Text(CDlgShowMeInfo::IdShortLabel), GetLangString(5255));
    EXPECT_EQ(Text(CDlgShowMeInfo::IdAccountLabel), GetLangString(5252));
    EXPECT_EQ(Text(CDlgShowMeInfo::IdTextLabel), GetLangString(5258));
    EXPECT_EQ(Card()->EndButton()->GetWindowText(), GetLangString(5243));
}

class OwnUserCardText : public ::testing::TestWithParam<unsigned>
{
};

// Looks up one text id in languages 0, 1 and 2, taking "Not found" as the sign of a missing text.
// EXPECT rather than ASSERT keeps the loop going after a failure, so the saved language is still
// restored at the end.
TEST_P(OwnUserCardText, ExistsInEveryLanguage)
{
    LoadResources();
    CConfigManger &config = CConfigManger::Instance();
    const int language = config.GetUiValue();
    for (int index = 0; index < 3; ++index) {
        config.SetLanguage(index);
        EXPECT_NE(GetLangString(GetParam()), QStringLiteral("Not found")) << index;
    }
    config.SetLanguage(language);
}

// These are the ids the card and its confirmation box are compared with elsewhere in these tests.
// A new text on either should be added here too.
INSTANTIATE_TEST_SUITE_P(Texts, OwnUserCardText,
                         ::testing::Values(1u, 7u, 5243u, 5246u, 5249u, 5252u, 5255u, 5258u,
                                           5261u, 5264u));

TEST(OwnUserCardImages, BackgroundAndButtonImagesExist)
{
    LoadResources();
    for (unsigned id : {unsigned(CDlgShowMeInfo::ImageBackground),
                        unsigned(CDlgShowMeInfo::ImageButton)}) {
        const QImage *image = CConfigManger::Instance().LoadPNG(id);
        // ASSERT leaves the test on a missing image, before the pointer is dereferenced.
        ASSERT_NE(image, nullptr) << id;
        EXPECT_FALSE(image->isNull()) << id;
    }
    // 246 by 241 is also the card's size at scale 1.0 in CatcherGeometry, so the two figures have
    // to change together.
    EXPECT_EQ(CConfigManger::Instance().LoadPNG(CDlgShowMeInfo::ImageBackground)->size(),
              QSize(246, 241));
}

class OwnUserCardOtherKind : public OwnUserCardTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(OwnUserCardOtherKind, ShowsTheNameAndTheNoteOnly)
{
    // First as an account log-in, so that the switch has something to hide.
    Card()->Refresh();
    m_source.values.loginKind = GetParam();
    Card()->Refresh();
    for (int id : kAccountFields)
        EXPECT_FALSE(Shown(id)) << id;
    EXPECT_TRUE(Shown(CDlgShowMeInfo::IdNote));
    EXPECT_EQ(Text(CDlgShowMeInfo::IdNote), GetLangString(5246));
    EXPECT_EQ(Text(CDlgShowMeInfo::IdName), QStringLiteral("Alice"));

    // Back to an account log-in: the fields return and the note goes.
    m_source.values.loginKind = 2;
    // Refresh() has to work in both directions on the same card: showing what an earlier call hid
    // as well as hiding what it showed.
    Card()->Refresh();
    EXPECT_TRUE(Shown(CDlgShowMeInfo::IdAccount));
    EXPECT_FALSE(Shown(CDlgShowMeInfo::IdNote));
}

// Both neighbours of 2, zero, and -2, which would catch a comparison that ignores the sign.
INSTANTIATE_TEST_SUITE_P(Kinds, OwnUserCardOtherKind, ::testing::Values(0, 1, 3, -2));

// ---- The end button --------------------------------------------------------------------------

TEST_F(OwnUserCardTest, DecliningLeavesEverythingAsItWas)
{
    m_catcher->ShowOver(&m_owner);
    bool disabledWhileAsking = false;
    QWidget *boxOwner = nullptr;
    // Runs inside the click, while the button's handler is still on the stack. The state is stored
    // in locals here and checked after the click returns.
    Card()->SetConfirm([&](QWidget *owner) {
        disabledWhileAsking = !Card()->EndButton()->isEnabled();
        boxOwner = owner;
        return IDCANCEL;
    });
    Card()->EndButton()->click();
    // Gives a wrongly posted WM_CLOSE the chance to arrive; without this the zero count below
    // would prove little.
    QCoreApplication::processEvents();

    EXPECT_TRUE(disabledWhileAsking);
    EXPECT_EQ(boxOwner, m_catcher.get());
    EXPECT_EQ(m_startup.closes, 0);
    EXPECT_TRUE(Card()->EndButton()->isEnabled());
    EXPECT_FALSE(Card()->IsConfirming());
    EXPECT_TRUE(m_catcher->isVisible());
    EXPECT_TRUE(Card()->isVisible());
    EXPECT_EQ(Text(CDlgShowMeInfo::IdName), QStringLiteral("Alice"));
}

TEST_F(OwnUserCardTest, ConfirmingPostsCloseToTheStartupWindow)
{
    m_catcher->ShowOver(&m_owner);
    Card()->SetConfirm([](QWidget *) { return IDOK; });
    Card()->EndButton()->click();
    // The message is posted, not sent, so it may not have arrived when click() returns.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_startup.closes > 0; }));
    EXPECT_EQ(m_startup.closes, 1);
    EXPECT_TRUE(Card()->EndButton()->isEnabled());
}

TEST_F(OwnUserCardTest, ConfirmingWithoutAStartupWindowDoesNothing)
{
    // Cleared after the catcher was built with a valid handle, so the card must ask the source at
    // the time of the click rather than keep an earlier answer.
    m_source.startup = nullptr;
    Card()->SetConfirm([](QWidget *) { return IDOK; });
    Card()->OnEndClicked();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_startup.closes, 0);
    EXPECT_TRUE(Card()->EndButton()->isEnabled());
}

TEST_F(OwnUserCardTest, ConfirmationBoxAsksWithTheCardsTexts)
{
    std::unique_ptr<CDlgPopMsg> box = CDlgShowMeInfo::MakeConfirmBox(m_catcher.get());
    // Called directly so that the texts can be read without opening the box.
    box->InitDialog();
    EXPECT_EQ(box->GetKind(), 1u);
    EXPECT_EQ(box->parentWidget(), m_catcher.get());
    EXPECT_EQ(box->TitleLabel()->GetWindowText(), GetLangString(1));
    EXPECT_EQ(box->MessageLabel()->GetWindowText(), GetLangString(5261));
    // The confirming button (IDOK) reads 5264, the declining one 7.
    EXPECT_EQ(box->OkButton()->GetWindowText(), GetLangString(5264));
    EXPECT_EQ(box->CancelButton()->GetWindowText(), GetLangString(7));
}

// Release() empties the caller's pointer at once, but the catcher must outlive the click running
// in its card. Until that click ends it is only hidden and detached from its parent, so the owner
// can go away without taking it along; deletion follows later. The QPointer turns null at that
// moment.
TEST_F(OwnUserCardTest, ReleasingTheCatcherDuringTheConfirmationWaitsForIt)
{
    m_catcher->ShowOver(&m_owner);
    QPointer<CTransparentDlg> watched(m_catcher.get());
    Card()->SetConfirm([this](QWidget *) {
        // The room lets go of its windows while the box is open.
        CTransparentDlg::Release(m_catcher);
        EXPECT_EQ(m_catcher, nullptr);
        m_owner.hide();
        return IDCANCEL;
    });
    // Goes through watched because m_catcher is already null when the callback returns.
    watched->Card()->EndButton()->click();
    ASSERT_FALSE(watched.isNull()) << "still inside its card's click";
    EXPECT_EQ(watched->parentWidget(), nullptr);
    EXPECT_FALSE(watched->isVisible());
    ASSERT_TRUE(TestSupport::WaitFor([&] {
        // Deferred deletions are not carried out by plain event processing when no event loop is
        // running, as in a test body, so they are requested explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return watched.isNull();
    }));
}

TEST_F(OwnUserCardTest, ReleasingAnIdleCatcherDeletesItAtOnce)
{
    QPointer<CTransparentDlg> watched(m_catcher.get());
    CTransparentDlg::Release(m_catcher);
    // No events are processed in between, so without an open confirmation the deletion has to
    // happen inside Release() itself.
    EXPECT_TRUE(watched.isNull());
    CTransparentDlg::Release(m_catcher); // nothing left: harmless
}

// ---- The catcher -----------------------------------------------------------------------------

class CatcherGeometry : public ::testing::TestWithParam<double>
{
};

// The catcher is a child of window, so its position equals the owner's (30, 40) there, and only
// its size scales. Products are truncated, not rounded: at 1.6 the catcher is 1216 by 800 and the
// card sits at (68, 329), from 68.8 and 329.6, sized 393 by 385. The owner is large enough for the
// 1520 by 1000 needed at 2.0.
TEST_P(CatcherGeometry, CoversTheOwnersCornerAndPlacesTheCard)
{
    CConfigManger::Instance();
    ScaleGuard scale(GetParam());
    FakeSource source;
    QWidget window;
    window.resize(1700, 1200);
    auto *owner = new QWidget(&window);
    owner->setGeometry(30, 40, 1600, 1100);
    CTransparentDlg catcher(&source, &window);
    window.show();

    catcher.ShowOver(owner);
    const double s = GetParam();
    EXPECT_EQ(catcher.geometry(), QRect(30, 40, int(760 * s), int(500 * s)));
    EXPECT_EQ(catcher.Card()->geometry(), QRect(int(43 * s), int(206 * s), int(246 * s),
                                                int(241 * s)));
    EXPECT_TRUE(catcher.isVisible());
    EXPECT_TRUE(catcher.Card()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Scales, CatcherGeometry, ::testing::Values(1.0, 1.6, 2.0));

struct ClickCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold only letters and
    // digits.
    const char *name;
    QEvent::Type type;
    Qt::MouseButton button;
    bool onCard;
    bool dismissed;
};

class CatcherClick : public OwnUserCardTest, public ::testing::WithParamInterface<ClickCase>
{
};

// A press on a card field may travel up through its parents to the catcher, and must not dismiss
// it there. The point (5, 5) lies outside the card, which starts at (43, 206) at scale 1.0.
TEST_P(CatcherClick, HidesCardAndCatcherOnAClickBesideTheCard)
{
    const ClickCase &c = GetParam();
    m_catcher->ShowOver(&m_owner);
    if (c.onCard)
        SendMouse(Card()->Field(CDlgShowMeInfo::IdAccount), c.type, c.button, QPoint(2, 2));
    else
        SendMouse(m_catcher.get(), c.type, c.button, QPoint(5, 5));
    EXPECT_EQ(m_catcher->isVisible(), !c.dismissed);
    EXPECT_EQ(Card()->isVisible(), !c.dismissed);

    // Shown again, the card is refreshed and back in its place.
    m_source.values.displayName = QStringLiteral("Carol");
    // Where the click did not dismiss anything, this calls ShowOver() on a catcher that is still
    // visible, which must refresh the card just the same.
    m_catcher->ShowOver(&m_owner);
    EXPECT_TRUE(Card()->isVisible());
    EXPECT_EQ(Text(CDlgShowMeInfo::IdName), QStringLiteral("Carol"));
}

// Qt sends a double-click event in place of the second press, so it needs its own case. The middle
// button leaves the catcher open.
INSTANTIATE_TEST_SUITE_P(
    Clicks, CatcherClick,
    ::testing::Values(
        ClickCase{"LeftPress", QEvent::MouseButtonPress, Qt::LeftButton, false, true},
        ClickCase{"RightPress", QEvent::MouseButtonPress, Qt::RightButton, false, true},
        ClickCase{"LeftDouble", QEvent::MouseButtonDblClick, Qt::LeftButton, false, true},
        ClickCase{"MiddlePress", QEvent::MouseButtonPress, Qt::MiddleButton, false, false},
        ClickCase{"LeftPressOnCard", QEvent::MouseButtonPress, Qt::LeftButton, true, false},
        ClickCase{"RightPressOnCard", QEvent::MouseButtonPress, Qt::RightButton, true, false}),
    [](const ::testing::TestParamInfo<ClickCase> &info) { return info.param.name; });

TEST_F(OwnUserCardTest, Screenshot)
{
    QPalette palette = m_owner.palette();
    // A known owner colour lets the test tell the surroundings from the card.
    palette.setColor(QPalette::Window, QColor(0x3A, 0x3F, 0x47));
    m_owner.setPalette(palette);
    m_owner.setAutoFillBackground(true);
    m_catcher->ShowOver(&m_owner);
    const QImage shot = Picture::Shot(m_owner, QStringLiteral("own-user-card.png"));
    // The card lies inside the owner, which shows around it; its title band is the accent
    // blue and its fields show their values.
    const QRect card = Picture::RectIn(Card(), &m_owner);
    // The samples below are meaningful only if the card lies wholly inside the picture.
    ASSERT_TRUE(shot.rect().contains(card));
    // This strip left of the card is partly covered by the catcher, so it also proves that the
    // catcher lets the owner show through.
    EXPECT_TRUE(Picture::MostlyColour(shot, QRect(0, 0, card.left(), shot.height()),
                                      QColor(0x3A, 0x3F, 0x47), 1.0));
    // Keeps roughly the top quarter of the card: at height 241 the bottom edge moves up by 180,
    // leaving 61 rows.
    EXPECT_TRUE(Picture::HasColour(shot, card.adjusted(0, 0, 0, -card.height() * 3 / 4),
                                   QColor(51, 133, 237), 24));
    for (CDlgShowMeInfo::ControlId id : {CDlgShowMeInfo::IdName, CDlgShowMeInfo::IdAccount,
                                         CDlgShowMeInfo::IdNumber, CDlgShowMeInfo::IdText})
        EXPECT_TRUE(Picture::ShowsDetail(shot, Picture::RectIn(Card()->Field(id), &m_owner), 3))
            << id;

    // Without an account the card shows only its note.
    m_source.values.loginKind = 0;
    m_catcher->ShowOver(&m_owner);
    // Taken of the card alone, so the note's rectangle is measured relative to the card rather
    // than the owner.
    const QImage note = Picture::Shot(*Card(), QStringLiteral("own-user-card-note.png"));
    EXPECT_TRUE(Picture::ShowsDetail(
        note, Picture::RectIn(Card()->Field(CDlgShowMeInfo::IdNote), Card()), 3));
    EXPECT_FALSE(Card()->Field(CDlgShowMeInfo::IdAccount)->isVisibleTo(Card()));
}
