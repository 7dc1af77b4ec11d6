// The room's bars as the user sees them, in English and in traditional Chinese at display scale
// 1.0 and 2.0, on the loopback service: every bar button shows its icon and a state change
// swaps it; at 800, 955 and 1280 pixels of room width (times the scale) no two controls
// overlap and every control lies inside the window; the participants' videos keep 16:9; one
// title band is drawn.
#include "support/LookSettings.h"
#include "support/LoopbackRoomFixture.h"
#include "support/PictureCheck.h"

#include "common/TestSupport.h"
#include "foundation/DisplayScale.h"
#include "foundation/FoundationConstants.h"
#include "login/DlgConfList.h"
#include "login/DlgLogin.h"
#include "room/DlgControlBar.h"
#include "room/DlgStatusBar.h"
#include "ui/QvPngButton.h"
#include "ui/StaticImage.h"
#include "video/DlgVideo.h"
#include "web/DlgWebMain.h"

#include <QAbstractButton>
#include <QApplication>

#include <algorithm>
#include <optional>
#include <cmath>

namespace {

struct LookCase
{
    int language; // 1 English, 2 traditional Chinese
    double scale;
};

class RoomBarsLook : public XMainFrameRoomTest, public ::testing::WithParamInterface<LookCase>
{
protected:
    void SetUp() override
    {
        m_look.emplace(GetParam().language, GetParam().scale);
        XMainFrameRoomTest::SetUp();
    }
    void TearDown() override
    {
        XMainFrameRoomTest::TearDown();
        m_look.reset();
    }

    QString Name(const QString &what) const
    {
        return QStringLiteral("room-bars-%1-%2-%3.png")
            .arg(what, GetParam().language == 1 ? QStringLiteral("en") : QStringLiteral("tw"))
            .arg(GetParam().scale > 1.5 ? 2 : 1);
    }

    // Resizes the room and lets both bars lay themselves out.
    // The room cannot be narrower than its minimum width (920 at scale 1).
    void ShowAt(int width)
    {
        m_room->show();
        QCoreApplication::processEvents();
        const QSize wanted(int(width * GetParam().scale), int(760 * GetParam().scale));
        m_room->resize(wanted);
        ASSERT_TRUE(TestSupport::WaitFor([&] {
            return m_room->size() == wanted.expandedTo(m_room->minimumSize());
        }));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

    // The bars' buttons that show now, where they lie in the room.
    std::vector<std::pair<QAbstractButton *, QRect>> Controls() const
    {
        std::vector<std::pair<QAbstractButton *, QRect>> controls;
        for (QWidget *bar : {static_cast<QWidget *>(m_room->GetControlBar()),
                             static_cast<QWidget *>(m_room->GetStatusBar())}) {
            for (QAbstractButton *button : bar->findChildren<QAbstractButton *>()) {
                if (button->isVisibleTo(m_room) && !button->size().isEmpty())
                    controls.emplace_back(button, Picture::RectIn(button, m_room));
            }
        }
        return controls;
    }

    // The bar buttons that carry an icon, with their icon's rectangle in the room.
    std::vector<std::pair<CQvPngButton *, QRect>> IconButtons() const
    {
        std::vector<std::pair<CQvPngButton *, QRect>> found;
        for (const auto &[control, rect] : Controls()) {
            auto *button = dynamic_cast<CQvPngButton *>(control);
            if (button && !button->ThemeIconName().isEmpty())
                found.emplace_back(button, button->IconRect().translated(rect.topLeft()));
        }
        return found;
    }

    // The room's video windows as a failure names them: shown, size, with a picture.
    QString VideoWindows() const
    {
        QStringList seen;
        for (QWidget *w : QApplication::allWidgets()) {
            auto *video = dynamic_cast<CDlgVideo *>(w);
            if (video && m_room->isAncestorOf(video))
                seen << QStringLiteral("%1 %2x%3%4%5")
                            .arg(video->isVisible() ? "shown" : "hidden")
                            .arg(video->width())
                            .arg(video->height())
                            .arg(video->IsUsable() ? "" : " unusable")
                            .arg(video->HasFrame() ? " picture" : "");
        }
        return seen.join(QStringLiteral("; "));
    }

    QImage IconPicture(CQvPngButton *button)
    {
        QCoreApplication::processEvents();
        return m_room->grab(Picture::RectIn(button, m_room)).toImage().copy(button->IconRect());
    }

    std::optional<LookSettings> m_look;
};

QString Label(const QAbstractButton *button)
{
    return button->objectName() + QLatin1Char('/') + button->text();
}

TEST_P(RoomBarsLook, EachBarButtonShowsItsIconAndAStateChangeSwapsIt)
{
    ShowAt(1280);
    const QImage shot = Picture::Shot(*m_room, Name(QStringLiteral("1280")));
    const auto icons = IconButtons();
    ASSERT_GE(icons.size(), size_t(10));
    for (const auto &[button, icon] : icons) {
        // An icon is more than a flat patch of the bar's background.
        EXPECT_TRUE(Picture::ShowsDetail(shot, icon, 3)) << qPrintable(Label(button));
        // Drawn at the scale's own pixel size, not a small picture blown up.
        EXPECT_GE(icon.width(), Scaled(16)) << qPrintable(Label(button));
    }

    // Clicks that change a state: the camera, the microphone, the speaker, the raised hand.
    // (The view lock is an administrator's without the chair's role, which this room's user is
    // not; the control bar's own test swaps its icon.)
    CDlgStatusBar *status = m_room->GetStatusBar();
    const std::vector<CQvPngButton *> toggles = {
        status->Button(CDlgStatusBar::IdCamera), status->Button(CDlgStatusBar::IdMic),
        status->Button(CDlgStatusBar::IdSpeaker), status->Button(CDlgStatusBar::IdSpeak)};
    for (CQvPngButton *button : toggles) {
        ASSERT_TRUE(button->isVisible()) << qPrintable(Label(button));
        const QImage before = IconPicture(button);
        const QString name = button->ThemeIconName();
        // The raised hand's state comes back through the conference server, which a loaded
        // machine delays. The media connection may also come meanwhile and hand the bar its
        // audio engine: a mute clicked before then stays.
        button->click();
        EXPECT_TRUE(TestSupport::WaitFor([&] { return button->ThemeIconName() != name; }, 30000))
            << qPrintable(Label(button));
        const QImage changedPicture = IconPicture(button);
        EXPECT_NE(changedPicture, before) << qPrintable(Label(button));
        // Back again. The speaker's icon then shows its volume, which the engine may have set
        // meanwhile: at volume 0 it has the muted icon's shape, without the muted icon's red.
        button->click();
        EXPECT_TRUE(TestSupport::WaitFor([&] { return IconPicture(button) != changedPicture; },
                                         30000))
            << "back: " << qPrintable(Label(button));
    }
}

TEST_P(RoomBarsLook, NarrowRoomsKeepEveryControlApartAndInside)
{
    for (const int width : {1280, 955, 800}) {
        SCOPED_TRACE(width);
        ShowAt(width);
        const QRect room = m_room->rect();
        const QImage shot = Picture::Shot(*m_room, Name(QString::number(width)));
        const auto controls = Controls();
        for (size_t i = 0; i < controls.size(); ++i) {
            const auto &[button, rect] = controls[i];
            EXPECT_TRUE(room.contains(rect))
                << qPrintable(Label(button)) << " at " << qPrintable(Picture::Describe(rect));
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const auto &[other, otherRect] = controls[j];
                // A button inside another (the page tab's own buttons) is one control.
                if (button->isAncestorOf(other) || other->isAncestorOf(button))
                    continue;
                EXPECT_FALSE(rect.intersects(otherRect))
                    << qPrintable(Label(button)) << " " << qPrintable(Picture::Describe(rect))
                    << " overlaps " << qPrintable(Label(other)) << " "
                    << qPrintable(Picture::Describe(otherRect));
            }
        }
        // What left the narrow status bar is in its more menu.
        CDlgStatusBar *status = m_room->GetStatusBar();
        for (UINT id : status->OverflowIds())
            EXPECT_FALSE(status->Button(CDlgStatusBar::ControlId(id))->isVisible()) << id;
        if (width == 1280) {
            EXPECT_TRUE(status->OverflowIds().empty());
        }
    }
}

TEST_P(RoomBarsLook, VideosKeepTheirShape)
{
    for (const int width : {800, 955, 1280}) {
        SCOPED_TRACE(width);
        ShowAt(width);
        std::vector<CDlgVideo *> showing;
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] {
                showing.clear();
                for (QWidget *w : QApplication::allWidgets()) {
                    auto *video = dynamic_cast<CDlgVideo *>(w);
                    // Only windows with room to draw in: the layout may keep a window it has
                    // no slot for visible at no size, and it draws nothing there.
                    if (video && video->isVisible() && video->IsUsable() && video->HasFrame()
                        && m_room->isAncestorOf(video))
                        showing.push_back(video);
                }
                return !showing.empty();
            },
            30000))
            << qPrintable(VideoWindows());
        Picture::Shot(*m_room, Name(QStringLiteral("video-%1").arg(width)));
        for (CDlgVideo *video : showing) {
            const QRect drawn = video->GetPictureRect();
            ASSERT_FALSE(drawn.isEmpty());
            const double shape = double(drawn.width()) / drawn.height();
            EXPECT_NEAR(shape / (16.0 / 9.0), 1.0, 0.01)
                << qPrintable(Picture::Describe(drawn)) << " in "
                << qPrintable(Picture::Describe(video->rect()));
            EXPECT_TRUE(video->rect().contains(drawn));
        }
    }
}

// One title band: the room, the log-in window and the web portal draw their own band and ask
// the window manager for none of its own; in the room's picture the band's dark colour runs
// across the top once and nowhere below it.
TEST_P(RoomBarsLook, OnlyOneTitleBandIsDrawn)
{
    CDlgLogin login;
    login.InitDialog();
    CDlgWebMain portal;
    portal.InitDialog();
    for (const QWidget *window : {static_cast<const QWidget *>(m_room),
                                  static_cast<const QWidget *>(&login),
                                  static_cast<const QWidget *>(&portal)})
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint))
            << window->metaObject()->className() << ": the window manager's band as well";

    ShowAt(1280);
    const QImage shot = Picture::Shot(*m_room, Name(QStringLiteral("band")));
    const QColor band(0x33, 0x33, 0x33);
    // The rows where the band's colour fills most of the width.
    auto bandRow = [&](int y) {
        int dark = 0;
        for (int x = 0; x < shot.width(); x += 2)
            dark += shot.pixelColor(x, y) == band;
        return dark * 2 > shot.width() * 3 / 5;
    };
    int runs = 0;
    int firstRunEnd = -1;
    for (int y = 0; y < shot.height(); ++y) {
        if (!bandRow(y))
            continue;
        if (y == 0 || !bandRow(y - 1)) {
            ++runs;
            EXPECT_LT(y, Scaled(2)) << "a band starting at " << y;
        }
        if (runs == 1)
            firstRunEnd = y;
    }
    EXPECT_EQ(runs, 1);
    EXPECT_NEAR(firstRunEnd + 1, Scaled(30), Scaled(2)) << "the band's height";
}

// Each window's logo (the log-in form's, the small one at the start of the conference list's,
// the portal's and the room's title band) is a picture of its place's shape, not a wider one
// squeezed into it.
TEST_P(RoomBarsLook, EachWindowsLogoKeepsItsShape)
{
    CDlgLogin login;
    login.InitDialog();
    CDlgConfList list;
    ST_CONF_ITEM item{};
    item.confId = kOpenConf;
    item.joinable = 1;
    list.SetConfData({item}, 1, QStringLiteral("user"));
    list.InitDialog();
    CDlgWebMain portal;
    portal.InitDialog();
    ShowAt(1280);
    for (QWidget *window : {static_cast<QWidget *>(&login), static_cast<QWidget *>(&list),
                            static_cast<QWidget *>(&portal), static_cast<QWidget *>(m_room)}) {
        SCOPED_TRACE(qPrintable(window->objectName()));
        const auto *logo = window->findChild<CStaticImage *>(QStringLiteral("Logo"));
        ASSERT_NE(logo, nullptr);
        const QImage *image = logo->GetImage();
        ASSERT_TRUE(image && !image->isNull());
        const double place = double(logo->width()) / logo->height();
        const double picture = double(image->width()) / image->height();
        EXPECT_NEAR(place / picture, 1.0, 0.05)
            << "a " << image->width() << "x" << image->height() << " picture in "
            << qPrintable(Picture::Describe(logo->geometry()));
    }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScales, RoomBarsLook,
                         ::testing::Values(LookCase{1, 1.0}, LookCase{1, 2.0}, LookCase{2, 1.0},
                                           LookCase{2, 2.0}),
                         [](const ::testing::TestParamInfo<LookCase> &info) {
                             return std::string(info.param.language == 1 ? "English"
                                                                         : "Traditional")
                                    + (info.param.scale > 1.5 ? "Scale2" : "Scale1");
                         });

} // namespace
