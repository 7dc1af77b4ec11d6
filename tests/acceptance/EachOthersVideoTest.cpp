#include "MeetingTest.h"

#include "MovingPicture.h"

namespace {

using EachOthersVideoTest = MeetingTest;
using MovingPicture::WaitPictureAfter;

} // namespace

// A meeting of two with its roles: the chair claims the chair, the other stays a participant.
// Each double-clicks the other's row in the participant panel: the other's camera (the test
// picture) shows beside the panel and moves on; one more click on the row ends it.
TEST_F(EachOthersVideoTest, EachSeesTheOthersMovingPicture)
{
    UserClient &user = EnterConference(QStringLiteral("user"), QStringLiteral("user123"));
    UserClient &chair = EnterConference(QStringLiteral("chair"), QStringLiteral("chair123"));
    const QString tree = QStringLiteral("RoomWindow/ParticipantTree");
    const QString preview = QStringLiteral("PreviewVideo");
    ASSERT_TRUE(ClaimChair(chair, QStringLiteral("chair123")));
    ASSERT_TRUE(chair.Click(QStringLiteral("ControlBar/More"))
                && chair.WaitVisible(QStringLiteral("\"Give up administrator rights\""))
                && chair.Click(QStringLiteral("ControlBar/More"))
                && chair.WaitHidden(QStringLiteral("\"Give up administrator rights\"")));

    const struct
    {
        UserClient *viewer;
        const char *other;
    } cases[] = {{&user, "chair"}, {&chair, "user"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.viewer->Name().toStdString());
        const QString row = tree + QStringLiteral("/\"%1\"").arg(QLatin1String(c.other));
        ASSERT_TRUE(c.viewer->WaitItem(tree, QLatin1String(c.other)));
        ASSERT_TRUE(c.viewer->DoubleClick(row));
        ASSERT_TRUE(c.viewer->WaitVisible(preview));
        const std::optional<uint32_t> first = WaitPictureAfter(*c.viewer, preview, 0);
        ASSERT_TRUE(first.has_value());
        EXPECT_TRUE(WaitPictureAfter(*c.viewer, preview, *first).has_value());
        // One more click on the row ends the preview.
        ASSERT_TRUE(c.viewer->Click(row));
        EXPECT_TRUE(c.viewer->WaitHidden(preview));
    }
}
