// The status bar's buttons as icons with short captions at two display scales: the full text
// as the tip, captions dropped and then buttons moved into the more menu as the bar narrows
// (where they still work), and the local recording's red mark with its running time.
#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "interfaces/IAudioEngine.h"
#include "room/DlgStatusBar.h"
#include "support/FakeMediaLibrary.h"
#include "support/PictureCheck.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopSwitch.h"
#include "ui/QvPngButton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class StatusBarLook : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().SetLanguage(1);
        m_oldScale = g_fExchangePW;
        g_fExchangePW = GetParam();
        m_window = std::make_unique<QWidget>();
        m_window->resize(Scaled(1600), Scaled(100));
        m_bar = new CDlgStatusBar(m_window.get());
        m_bar->SetClock([this] { return m_now; });
        m_bar->SetRecordCalls([this](bool start) { m_recording = start; },
                              [this] { return m_recording; });
        m_bar->CreateLatePanels();
        m_window->show();
    }
    void TearDown() override
    {
        m_window.reset();
        g_fExchangePW = m_oldScale;
        CConfigManger::Instance().SetLanguage(0);
    }
    void Narrow(int width)
    {
        m_bar->setGeometry(0, 0, width, Scaled(44));
        QCoreApplication::processEvents();
    }
    CQvPngButton *Button(CDlgStatusBar::ControlId id) const { return m_bar->Button(id); }

    double m_oldScale = 1.0;
    uint32_t m_now = 1000;
    bool m_recording = false;
    std::unique_ptr<QWidget> m_window;
    CDlgStatusBar *m_bar = nullptr;
};

TEST_P(StatusBarLook, ShortCaptionsWithTheFullTextAsTip)
{
    Narrow(Scaled(1600));
    EXPECT_TRUE(m_bar->CaptionsShown());
    EXPECT_TRUE(m_bar->OverflowIds().empty());
    struct Case
    {
        CDlgStatusBar::ControlId id;
        const char *caption;
        unsigned tip;
    };
    const Case cases[] = {
        {CDlgStatusBar::IdCamera, "Camera", 985}, {CDlgStatusBar::IdMic, "Mic", 2710},
        {CDlgStatusBar::IdSpeaker, "Speaker", 2704}, {CDlgStatusBar::IdSpeak, "Hand", 871},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Button(c.id)->ShownText(), QString::fromUtf8(c.caption)) << c.id;
        EXPECT_EQ(Button(c.id)->toolTip(), GetLangString(c.tip)) << c.id;
    }
    // The state's text follows into the tip.
    Button(CDlgStatusBar::IdMic)->click();
    EXPECT_EQ(Button(CDlgStatusBar::IdMic)->toolTip(), GetLangString(2713));
    EXPECT_EQ(Button(CDlgStatusBar::IdMic)->ThemeIconName(),
              QStringLiteral("microphone-sensitivity-muted"));
}

TEST_P(StatusBarLook, NarrowBarsDropCaptionsThenMoveButtonsIntoTheMoreMenu)
{
    const std::vector<CDlgStatusBar::ControlId> keep = {
        CDlgStatusBar::IdCamera, CDlgStatusBar::IdMic, CDlgStatusBar::IdMore};
    for (const int width : {1600, 700, 450, 250, 200}) {
        SCOPED_TRACE(width);
        Narrow(Scaled(width));
        const QImage shot = Picture::Shot(
            *m_bar, QStringLiteral("status-bar-%1-%2.png").arg(width).arg(GetParam()));
        if (width < 700) {
            EXPECT_FALSE(m_bar->CaptionsShown());
        }
        // What shows lies inside the bar without overlapping, and shows its icon.
        std::vector<QRect> shown;
        for (QAbstractButton *b : m_bar->findChildren<QAbstractButton *>()) {
            auto *button = dynamic_cast<CQvPngButton *>(b);
            if (!button || !button->isVisible())
                continue;
            EXPECT_TRUE(m_bar->rect().contains(button->geometry())) << button->text().toStdString();
            for (const QRect &other : shown)
                EXPECT_FALSE(other.intersects(button->geometry())) << button->text().toStdString();
            shown.push_back(button->geometry());
            EXPECT_TRUE(Picture::ShowsDetail(
                shot, button->IconRect().translated(button->pos()), 3))
                << button->text().toStdString();
        }
        for (CDlgStatusBar::ControlId id : keep)
            EXPECT_TRUE(Button(id)->isVisible()) << id;
        // A level meter stands only beside a microphone or speaker button on the bar, not
        // where one was before it went into the menu.
        const QImage bar = shot.convertToFormat(QImage::Format_RGB32);
        const QColor meter(0xDD, 0xDF, 0xE3);
        // (The bar's border at both ends has the meter's colour.)
        for (int x = 1; x + 1 < bar.width(); ++x) {
            const bool painted = bar.pixelColor(x, bar.height() / 2) == meter;
            if (!painted)
                continue;
            bool besideOne = false;
            for (CDlgStatusBar::ControlId id : {CDlgStatusBar::IdMic, CDlgStatusBar::IdSpeaker}) {
                const CQvPngButton *b = Button(id);
                besideOne = besideOne
                            || (b->isVisible() && x > b->geometry().right()
                                && x <= b->geometry().right() + Scaled(10));
            }
            EXPECT_TRUE(besideOne) << "a meter at x " << x;
        }
        // The menu lists the buttons that left, first, with their texts.
        const std::vector<CButtonCheck *> items = m_bar->PresenterMenu()->Items();
        const std::vector<UINT> &leaving = m_bar->OverflowIds();
        ASSERT_EQ(items.size(), leaving.size() + 5);
        for (size_t i = 0; i < leaving.size(); ++i) {
            EXPECT_FALSE(Button(CDlgStatusBar::ControlId(leaving[i]))->isVisible());
            EXPECT_EQ(items[i]->text(),
                      Button(CDlgStatusBar::ControlId(leaving[i]))->GetWindowText());
        }
        if (width == 1600) {
            EXPECT_TRUE(leaving.empty());
        }
        if (width == 200) {
            EXPECT_GE(leaving.size(), size_t(5));
        }
    }
    // A button in the menu does what it does on the bar: the speaker mutes.
    const std::vector<UINT> &leaving = m_bar->OverflowIds();
    const auto at = std::find(leaving.begin(), leaving.end(), UINT(CDlgStatusBar::IdSpeaker));
    ASSERT_NE(at, leaving.end());
    m_bar->OnCommand(CDlgStatusBar::IdMore);
    ASSERT_TRUE(m_bar->PresenterMenu()->isVisible());
    CButtonCheck *item = m_bar->PresenterMenu()->Items()[size_t(at - leaving.begin())];
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), item->mapToGlobal(QPointF(3, 3)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(item, &press);
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_bar->Audio().IsMuted(StatusBarAudio::Speaker); }));
    EXPECT_EQ(m_bar->PresenterMenu()->Items()[size_t(at - leaving.begin())]->text(),
              GetLangString(2707));
    // Wide again: every button back on the bar, the menu its own five items.
    Narrow(Scaled(1600));
    EXPECT_TRUE(m_bar->OverflowIds().empty());
    EXPECT_EQ(m_bar->PresenterMenu()->Items().size(), size_t(5));
    EXPECT_TRUE(Button(CDlgStatusBar::IdSpeaker)->isVisible());
}

// A click on More closes the menu that showed when the button went down, also when the menu
// hid itself before the release (the press took its activation and a slow click outlasted its
// 100 ms); a click that began with the menu hidden shows it.
TEST_P(StatusBarLook, MoreClosesTheMenuThatShowedAtItsPress)
{
    Narrow(Scaled(1600));
    CQvPngButton *more = Button(CDlgStatusBar::IdMore);
    const QPoint centre = more->rect().center();
    QTest::mouseClick(more, Qt::LeftButton, {}, centre);
    CDlgPopSwitch *menu = m_bar->PresenterMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QTest::mousePress(more, Qt::LeftButton, {}, centre);
    menu->hide();
    QTest::mouseRelease(more, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(menu->isVisible()) << "the click showed the menu again";
    QTest::mouseClick(more, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(menu->isVisible());
    QTest::mouseClick(more, Qt::LeftButton, {}, centre);
    EXPECT_FALSE(menu->isVisible());
}

TEST_P(StatusBarLook, LocalRecordingShowsARedMarkAndItsTime)
{
    Narrow(Scaled(1600));
    m_bar->StartLocalRecord();
    CQvPngButton *panel = m_bar->RecordButton();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->ShownText(), QStringLiteral("Rec 00:00"));
    EXPECT_EQ(panel->toolTip(), GetLangString(742));
    m_now += 65 * 1000;
    m_bar->PollAudio();
    EXPECT_EQ(panel->ShownText(), QStringLiteral("Rec 01:05"));
    m_now += 3600 * 1000;
    m_bar->PollAudio();
    EXPECT_EQ(panel->ShownText(), QStringLiteral("Rec 1:01:05"));
    const QImage shot =
        Picture::Shot(*m_bar, QStringLiteral("status-bar-recording-%1.png").arg(GetParam()));
    const QRect mark = panel->IconRect().translated(panel->pos());
    EXPECT_GT(Picture::Share(shot, mark, QColor(0xC0, 0x1C, 0x28), 40), 0.2) << "a red mark";
    // Stopping hides it.
    panel->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(m_recording);
}

// The poll repaints only what the meters and their arcs draw: what the screen shows of the bar
// is what a whole repaint draws, for silence and for both devices loud (the arcs at each of
// their phases), and the loud bar differs from the silent one beside both buttons.
TEST_P(StatusBarLook, TheScreenShowsTheMetersEachPollDraws)
{
    Narrow(Scaled(1600));
    // The test polls, so that each poll's phase is known.
    m_bar->KillTimer(CDlgStatusBar::TimerAudioPoll);
    FakeMedia::Audio engine;
    m_bar->SetAudioControl(&engine);
    const auto shown = [&] {
        EXPECT_TRUE(TestSupport::WaitSettled(m_window.get()));
        const QImage screen =
            m_window->screen()->grabWindow(m_window->winId()).toImage().convertToFormat(
                QImage::Format_RGB32);
        const QRect bar(m_bar->mapTo(m_window.get(), QPoint(0, 0)) * screen.devicePixelRatio(),
                        m_bar->size() * screen.devicePixelRatio());
        return screen.copy(bar);
    };
    // Where the screen differs from a whole repaint (empty: nowhere).
    const auto stale = [&](const QImage &screen) {
        const QImage drawn = m_bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QRect where;
        for (int y = 0; y < std::min(screen.height(), drawn.height()); ++y) {
            for (int x = 0; x < std::min(screen.width(), drawn.width()); ++x) {
                if (screen.pixel(x, y) != drawn.pixel(x, y))
                    where |= QRect(x, y, 1, 1);
            }
        }
        return where;
    };
    m_bar->PollAudio();
    const QImage silent = shown();
    const QRect staleWhenSilent = stale(silent);
    EXPECT_TRUE(staleWhenSilent.isEmpty()) << Picture::Describe(staleWhenSilent).toStdString();
    engine.values[IAudioEngine::OptionMicLevel] = 100;
    engine.values[IAudioEngine::OptionSpeakerLevel] = 100;
    QImage loud;
    for (int phase = 1; phase <= StatusBarAudio::kLastPhase + 1; ++phase) {
        SCOPED_TRACE(phase);
        m_bar->PollAudio();
        loud = shown();
        const QRect staleWhenLoud = stale(loud);
        EXPECT_TRUE(staleWhenLoud.isEmpty()) << Picture::Describe(staleWhenLoud).toStdString();
    }
    for (CDlgStatusBar::ControlId id : {CDlgStatusBar::IdMic, CDlgStatusBar::IdSpeaker}) {
        const QRect button = Button(id)->geometry();
        const QRect beside(QPoint(button.right() + 1, button.top()) * silent.devicePixelRatio(),
                           QSize(Scaled(16), button.height()) * silent.devicePixelRatio());
        EXPECT_NE(silent.copy(beside), loud.copy(beside)) << id;
    }
    m_bar->SetAudioControl(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Scales, StatusBarLook, ::testing::Values(1.0, 2.0));

} // namespace
