#include "MeetingTest.h"

#include "LoopbackFrameCounter.h"

#include <optional>

namespace {

using EachOthersVideoTest = MeetingTest;

// The picture number of the test picture a video window shows: the picture keeps its own shape
// (the camera's channel size) and fills the window's width or height, centred, inside the
// window's one-pixel frame.
std::optional<uint32_t> PictureNumber(const QImage &shot)
{
    if (shot.isNull())
        return std::nullopt;
    if (const auto number = LoopbackFrameCounter::Read(shot))
        return number;
    for (const QRect area : {shot.rect().adjusted(1, 1, -1, -1), shot.rect()}) {
        for (const QSize shape : {QSize(16, 9), QSize(4, 3), QSize(11, 9), QSize(5, 4)}) {
            QSize picture = shape;
            picture.scale(area.size(), Qt::KeepAspectRatio);
            const QRect fitted(QPoint(area.left() + (area.width() - picture.width()) / 2,
                                      area.top() + (area.height() - picture.height()) / 2),
                               picture);
            if (const auto number = LoopbackFrameCounter::Read(shot.copy(fitted)))
                return number;
        }
    }
    return std::nullopt;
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
        // Another's video beside the panel is the chair's (or an administrator's) to call up:
        // the viewer claims the chair with the conference's chair password first.
        const QString claim = QStringLiteral("\"Become administrator\"");
        ASSERT_TRUE(c.viewer->Click(QStringLiteral("ControlBar/More"))
                    && c.viewer->WaitVisible(claim) && c.viewer->Click(claim)
                    && c.viewer->WaitVisible(QStringLiteral("ChairPassword"))
                    && c.viewer->TypeInto(QStringLiteral("ChairPassword/Password"),
                                          QStringLiteral("chair123"))
                    && c.viewer->Key(QStringLiteral("Return"))
                    && c.viewer->WaitHidden(QStringLiteral("ChairPassword")));
        ASSERT_TRUE(c.viewer->Click(QStringLiteral("ControlBar/More"))
                    && c.viewer->WaitVisible(QStringLiteral("\"Give up administrator rights\""))
                    && c.viewer->Click(QStringLiteral("ControlBar/More"))
                    && c.viewer->WaitHidden(QStringLiteral("\"Give up administrator rights\"")));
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
