// The two cameras driven through vendor libraries, with the stand-in libraries beside the
// test program.

#include "camera/CameraAction.h"
#include "camera/CameraControler_SU_301P.h"
#include "camera/CameraControler_SU_320.h"
#include "camera/CameraFactory.h"
#include "interfaces/LogCapture.h"
#include "interfaces/ModuleLoader.h"

#include <gtest/gtest.h>

namespace {

// What the stand-in library recorded since the last call.
QString TakeCalls(ModuleKind kind)
{
    // Opens the library a second time, by the same kind as the camera. This finds the camera's
    // calls only if both share one loaded copy and so one log.
    ModuleLoader library(kind);
    using TakeFn = int (*)(char *, int);
    auto take = reinterpret_cast<TakeFn>(library.Resolve("StandIn_TakeCallLog"));
    // The text returned here matches no expected call list, so the comparison fails and shows the
    // loader's error.
    if (!take)
        return QStringLiteral("<no stand-in: %1>").arg(library.ErrorString());
    char buffer[1024];
    // The returned count sets the length of the string, so the buffer needs no terminator.
    const int n = take(buffer, sizeof buffer);
    return QString::fromLatin1(buffer, n);
}

} // namespace

TEST(VendorCameraTest, Su301PCallsTheMotorFunctions)
{
    // Empties the log of earlier calls. Creating the camera comes after this, so it must record
    // nothing either, or the first case would fail.
    TakeCalls(ModuleKind::Camera301P);
    ICameraCtrl *camera = CreateZNPTZ(kCameraSu301P, 9, 0);
    ASSERT_NE(camera, nullptr);
    // The cast is unchecked and relies on the factory returning this class for kCameraSu301P.
    ASSERT_TRUE(static_cast<CCameraControler_SU_301P *>(camera)->IsLibraryLoaded());

    // Each direction is expected to look up and open the device again before its motor call. Zoom
    // reports 1 and Stop 0 without reaching the library.
    const struct
    {
        int action;
        int result;
        const char *calls;
    } cases[] = {
        {kCameraLeft, 1, "GetCamNum;GetCamName(0);OpenCam(0);MotoLeft;"},
        {kCameraRight, 1, "GetCamNum;GetCamName(0);OpenCam(0);MotoRight;"},
        {kCameraUp, 1, "GetCamNum;GetCamName(0);OpenCam(0);MotoUp;"},
        {kCameraDown, 1, "GetCamNum;GetCamName(0);OpenCam(0);MotoDown;"},
        {kCameraZoomA, 1, ""},
        {kCameraZoomB, 1, ""},
        {kCameraStop, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(CameraActionName(c.action));
        EXPECT_EQ(PerformCameraAction(*camera, c.action), c.result);
        EXPECT_EQ(TakeCalls(ModuleKind::Camera301P), QString::fromLatin1(c.calls));
    }
    // Open succeeds and Close returns without any library call; OpenCam is expected only as part
    // of a move.
    EXPECT_EQ(camera->Open(1), 1);
    camera->Close();
    EXPECT_EQ(TakeCalls(ModuleKind::Camera301P), QString());
    ReleaseZNPTZ(&camera);
}

TEST(VendorCameraTest, Su320SendsDirectionAndAddress)
{
    TakeCalls(ModuleKind::Camera320);
    ICameraCtrl *camera = CreateZNPTZ(kCameraSu320, 5, 0);
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(static_cast<CCameraControler_SU_320 *>(camera)->IsLibraryLoaded());

    // The first argument is the direction, from 0 for up to 3 for right, and the second is the
    // address given to the factory.
    const struct
    {
        int action;
        int result;
        const char *calls;
    } cases[] = {
        {kCameraUp, 1, "ZX_Control(0,5);"},   {kCameraDown, 1, "ZX_Control(1,5);"},
        {kCameraLeft, 1, "ZX_Control(2,5);"}, {kCameraRight, 1, "ZX_Control(3,5);"},
        {kCameraZoomA, 1, ""},                {kCameraZoomB, 1, ""},
        {kCameraStop, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(CameraActionName(c.action));
        EXPECT_EQ(PerformCameraAction(*camera, c.action), c.result);
        EXPECT_EQ(TakeCalls(ModuleKind::Camera320), QString::fromLatin1(c.calls));
    }
    // A new address must take effect on the next move. 253 also shows that the byte is not read as
    // signed, which would give -3.
    camera->SetAddress(253);
    camera->TurnLeft();
    EXPECT_EQ(TakeCalls(ModuleKind::Camera320), QStringLiteral("ZX_Control(2,253);"));
    ReleaseZNPTZ(&camera);
}

TEST(VendorCameraTest, MissingLibraryRefusesMovesWithoutCrashing)
{
    // Must exist before the cameras, because the messages checked below are logged while they are
    // constructed.
    LogCapture log;
    CCameraControler_SU_301P su301p(QStringLiteral("/nonexistent/libCDLL_301P.so"));
    CCameraControler_SU_320 su320(QStringLiteral("/nonexistent/libCDll.so"));
    const std::string text = log.Text();
    EXPECT_NE(text.find("module library not found: /nonexistent/libCDLL_301P.so"),
              std::string::npos) << text;
    EXPECT_NE(text.find("module library not found: /nonexistent/libCDll.so"), std::string::npos)
        << text;
    EXPECT_FALSE(su301p.IsLibraryLoaded());
    EXPECT_FALSE(su320.IsLibraryLoaded());
    // Relies on the action constants being consecutive from kCameraStop to kCameraZoomB, with the
    // four directions together between kCameraLeft and kCameraDown.
    for (int action = kCameraStop; action <= kCameraZoomB; ++action) {
        SCOPED_TRACE(CameraActionName(action));
        // Only the directions change without a library, from 1 to 0; Stop stays 0 and zoom stays
        // 1, as in the tests above.
        const int expected = action >= kCameraLeft && action <= kCameraDown ? 0
                             : action == kCameraStop                      ? 0
                                                                          : 1;
        EXPECT_EQ(PerformCameraAction(su301p, action), expected);
        EXPECT_EQ(PerformCameraAction(su320, action), expected);
    }
}
