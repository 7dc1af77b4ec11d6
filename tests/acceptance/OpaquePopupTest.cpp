#include "MeetingTest.h"

#include <QColor>

namespace {

using OpaquePopupTest = MeetingTest;

// The share of a picture's pixels that are near black.
double DarkShare(const QImage &picture)
{
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 40 ? 1 : 0;
    }
    return picture.isNull() ? 1.0 : double(dark) / (picture.width() * picture.height());
}

} // namespace

// On a desktop without a compositing manager, the video window's right-click menu and the
// room's pop-up panels show their light faces and their items, never a black box.
TEST_F(OpaquePopupTest, MenusAndPanelsAreDrawnWithoutACompositor)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    if (user.OnX())
        ASSERT_FALSE(user.Desktop().Compositing()) << "the test needs a desktop without one";
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("VideoWindow")));

    const struct
    {
        const char *open;
        Qt::MouseButton button;
        const char *popup;
        const char *item;   // an item the pop-up offers
        const char *close;  // the click that closes it
    } cases[] = {
        {"VideoWindow", Qt::RightButton, "VideoMenu", "Snapshot", "VideoMenu/\"Fill\""},
        {"ControlBar/More", Qt::LeftButton, "MorePanel", "Bulletin", "ControlBar/More"},
        {"#1322", Qt::LeftButton, "StatusBarMenu", nullptr, "#1322"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.popup);
        const QString popup = QString::fromLatin1(c.popup);
        ASSERT_TRUE(c.button == Qt::RightButton ? user.RightClick(QString::fromLatin1(c.open))
                                                : user.Click(QString::fromLatin1(c.open)));
        ASSERT_TRUE(user.WaitVisible(popup));
        if (c.item)
            EXPECT_TRUE(user.WaitVisible(popup + QStringLiteral("/\"%1\"").arg(QLatin1String(c.item))));
        QImage picture;
        EXPECT_TRUE(user.WaitUntil(
            [&] {
                picture = user.Picture(popup);
                return !picture.isNull() && DarkShare(picture) < 0.15;
            },
            "pop-up drawn light"))
            << "dark share " << DarkShare(picture);
        // Text on it: some dark pixels, not a blank plate.
        EXPECT_GT(DarkShare(picture), 0.0);
        ASSERT_TRUE(user.Click(QString::fromLatin1(c.close)));
        EXPECT_TRUE(user.WaitHidden(popup));
    }
}
