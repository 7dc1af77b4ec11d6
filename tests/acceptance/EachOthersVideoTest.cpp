#include "MeetingTest.h"

#include "LoopbackFrameCounter.h"

#include <optional>

namespace {

using EachOthersVideoTest = MeetingTest;

// The picture number of the test picture a video window shows: the picture fills the window's
// width or height at 16:9, centred.
std::optional<uint32_t> PictureNumber(const QImage &shot)
{
    if (shot.isNull())
        return std::nullopt;
    if (const auto number = LoopbackFrameCounter::Read(shot))
        return number;
    QSize picture(16, 9);
    picture.scale(shot.size(), Qt::KeepAspectRatio);
    const QRect fitted(QPoint((shot.width() - picture.width()) / 2,
                              (shot.height() - picture.height()) / 2),
                       picture);
    return LoopbackFrameCounter::Read(shot.copy(fitted));
}

// Until the window shows a test picture with a number above `after`; the number seen last.
std::optional<uint32_t> WaitPictureAfter(UserClient &client, const QString &window,
                                         uint32_t after)
{
    std::optional<uint32_t> seen;
    client.WaitUntil(
        [&] {
            seen = PictureNumber(client.Picture(window));
            return seen && *seen > after;
        },
        "advancing picture number");
    return seen;
}

} // namespace

// Each of two people clicks the other's row in the participant panel: the other's camera (the
// test picture) shows beside the panel and moves on.
TEST_F(EachOthersVideoTest, EachSeesTheOthersMovingPicture)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    UserClient &chair = EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));
    const QString tree = QStringLiteral("RoomWindow/ParticipantTree");
    const QString preview = QStringLiteral("PreviewVideo");

    const struct
    {
        UserClient *viewer;
        const char *other;
    } cases[] = {{&user, "chair"}, {&chair, "user"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.viewer->Name().toStdString());
        const QString row = tree + QStringLiteral("/\"%1\"").arg(QLatin1String(c.other));
        ASSERT_TRUE(c.viewer->WaitItem(tree, QLatin1String(c.other)));
        ASSERT_TRUE(c.viewer->Click(row));
        ASSERT_TRUE(c.viewer->WaitVisible(preview));
        const std::optional<uint32_t> first = WaitPictureAfter(*c.viewer, preview, 0);
        ASSERT_TRUE(first.has_value());
        EXPECT_TRUE(WaitPictureAfter(*c.viewer, preview, *first).has_value());
        // A second click on the row ends the preview.
        ASSERT_TRUE(c.viewer->Click(row));
        EXPECT_TRUE(c.viewer->WaitHidden(preview));
    }
}
