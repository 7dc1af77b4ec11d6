/*
 * Lays out a room of simulated participants in several split modes, paints it off a few posted
 * pictures and checks both the window state and the resulting screenshot. The order matters: the
 * mode is set, participants get their windows, the room is laid out again, and only then are
 * overlays made and pictures posted.
 */
#include "support/PictureCheck.h"
#include "support/LayoutTestSupport.h"

#include "video/DlgUserName.h"
#include "video/DlgVideo.h"

#include "common/TestSupport.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

using LayoutTest::FakeController;

namespace {

struct ShotCase
{
    // Serves as the test's name and as part of the screenshot's file name.
    const char *name;
    uint8_t splitMode;
    int participants;
    int expectedShown;
};

class LayoutScreenshot : public ::testing::TestWithParam<ShotCase>
{
};

} // namespace

TEST_P(LayoutScreenshot, SimulatedParticipantsFillTheLayout)
{
    const ShotCase &shot = GetParam();
    CConfigManger::Instance(); // reads the settings; captions are switched on after it
    // The setting is global to the process, so it is saved here and put back at the end.
    const int showDefault = g_AppInfo.nShowDefault;
    g_AppInfo.nShowDefault = 1;
    FakeController c;
    c.CreateRoom(QSize(1000, 600));
    c.Layout().SetWinMode(0, shot.splitMode, 2, 0);
    c.Layout().Relayout(false);
    // Ids go up in steps of 8 (16, 24, 32), which gives each window a different participant and
    // not another channel of the same one.
    for (int i = 0; i < shot.participants; ++i)
        c.Sync().UpdateVideoWnd(uint16_t(8 * (i + 2)));
    c.Layout().Relayout(false);
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i)
        c.Layout().GetVideoWnd(i)->CreateOverlays();
    c.Layout().GetVideoWnd(shot.participants > 1 ? 1 : 0)->MarkForRotation(true);
    c.Room()->show();
    // Events are processed after each round so that posted pictures can be delivered and painted
    // before the checks.
    for (int tick = 0; tick < 3; ++tick) {
        c.PostPictures(tick * 10);
        QCoreApplication::processEvents();
    }

    int shown = 0;
    for (int i = 0; i < XLayoutManager::kVideoWindows; ++i) {
        CDlgVideo *window = c.Layout().GetVideoWnd(i);
        if (window->width() > 0 && window->height() > 0) {
            ++shown;
            // Windows past the participants count as shown but need neither frame nor caption.
            if (i < shot.participants) {
                EXPECT_TRUE(window->HasFrame()) << i;
                EXPECT_TRUE(window->CaptionStrip()->isVisibleTo(window)) << i;
            }
        }
    }
    EXPECT_EQ(shown, shot.expectedShown);
    // Each participant's picture fills his window, in the order of the windows.
    const QImage picture =
        Picture::Shot(*c.Room(), QStringLiteral("layout-%1.png").arg(shot.name));
    for (int i = 0; i < shot.participants; ++i) {
        CDlgVideo *window = c.Layout().GetVideoWnd(i);
        if (window->width() > 0 && window->height() > 0) {
            EXPECT_TRUE(Picture::ShowsDetail(picture, Picture::RectIn(window, c.Room()), 8)) << i;
        }
    }
    // The checks above are not fatal, so this line is reached even when one fails.
    g_AppInfo.nShowDefault = showDefault;
}

// Both automatic cases use Auto17; the number of participants alone decides between five and
// thirteen windows.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutScreenshot,
                         ::testing::Values(ShotCase{"split1", LayoutGeometry::Split1, 1, 1},
                                           ShotCase{"split4", LayoutGeometry::Split4, 4, 4},
                                           ShotCase{"split9", LayoutGeometry::Split9, 9, 9},
                                           ShotCase{"split16", LayoutGeometry::Split16, 16, 16},
                                           ShotCase{"auto5", LayoutGeometry::Auto17, 5, 5},
                                           ShotCase{"auto13", LayoutGeometry::Auto17, 13, 13}),
                         [](const ::testing::TestParamInfo<ShotCase> &info) {
                             return std::string(info.param.name);
                         });
