/*
 * Checks the camera controller factory against a table that pairs ten type numbers with the
 * expected name, class and default baud rate. The first test walks the table, creates a controller
 * for each row, compares it with the row and hands it back for release. The remaining tests probe
 * the edges: a name buffer that is one place short, type numbers outside 0 to 9, release of null
 * pointers, and serial moves before a port was opened.
 */
#include "camera/CameraAction.h"
#include "camera/CameraControler_EVI_D31.h"
#include "camera/CameraControler_PELCO_D.h"
#include "camera/CameraControler_PELCO_P.h"
#include "camera/CameraControler_PELCO_P1.h"
#include "camera/CameraControler_PELCO_SD.h"
#include "camera/CameraControler_PWT.h"
#include "camera/CameraControler_SU_301P.h"
#include "camera/CameraControler_SU_320.h"
#include "camera/CameraControler_TAC.h"
#include "camera/CameraControler_VC_C50i.h"
#include "camera/CameraFactory.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TypeRow
{
    int type;
    const char *name;
    // Holds an instance of Is<T>, so a row can test for its class at run time although the class
    // is a template argument.
    std::function<bool(ICameraCtrl *)> isClass;
    unsigned defaultBaud; // 0: not a serial protocol
};

// The cast also succeeds for a class derived from T, so one true answer does not prove the exact
// class. The table test therefore counts matches over all rows.
template <class T>
bool Is(ICameraCtrl *c)
{
    return dynamic_cast<T *>(c) != nullptr;
}

const TypeRow kTypes[] = {
    {0, "SONY_EVI", Is<CCameraControler_EVI_D31>, 9600},
    {1, "SU_320", Is<CCameraControler_SU_320>, 0},
    {2, "SU_301P", Is<CCameraControler_SU_301P>, 0},
    {3, "TAC", Is<CCameraControler_TAC>, 9600},
    {4, "VIDEOTREC_PWT", Is<CCameraControler_PWT>, 9600},
    {5, "PELCO_D", Is<CCameraControler_PELCO_D>, 9600},
    {6, "VC_C50i", Is<CCameraControler_VC_C50i>, 9600},
    {7, "PELCO_P", Is<CCameraControler_PELCO_P>, 9600},
    {8, "PELCO_P1", Is<CCameraControler_PELCO_P1>, 9600},
    {9, "PELCO_SD", Is<CCameraControler_PELCO_SD>, 2400},
};

} // namespace

TEST(CameraFactoryTest, TypeTableNamesAndClasses)
{
    EXPECT_EQ(GetPTZCount(), 10);
    for (const TypeRow &row : kTypes) {
        SCOPED_TRACE(row.name);
        char16_t buffer[32];
        const int length = GetPTZName(row.type, buffer, 32);
        EXPECT_EQ(QString::fromUtf16(buffer, length), QString::fromLatin1(row.name));
        // The returned length leaves out the terminator, so this index is the place right after
        // the last character.
        EXPECT_EQ(buffer[length], u'\0');

        ICameraCtrl *camera = CreateZNPTZ(row.type, 0, 12345);
        ASSERT_NE(camera, nullptr);
        EXPECT_TRUE(row.isClass(camera));
        // Exactly one of the ten classes.
        int matches = 0;
        // If one listed class derived from another, its object would match two rows and the count
        // would be 2.
        for (const TypeRow &other : kTypes)
            matches += other.isClass(camera) ? 1 : 0;
        EXPECT_EQ(matches, 1);
        if (row.defaultBaud != 0) {
            auto *base = dynamic_cast<CCameraControler *>(camera);
            ASSERT_NE(base, nullptr);
            EXPECT_EQ(base->GetBaudRate(), row.defaultBaud);
            // Open has not been called yet, so the controller must still report that it has no
            // port.
            EXPECT_EQ(base->GetPort(), CCameraControler::kNoPort);
        }
        ReleaseZNPTZ(&camera);
        EXPECT_EQ(camera, nullptr);
    }
}

TEST(CameraFactoryTest, NameNeedsRoomForItsTerminator)
{
    char16_t buffer[16] = {u'x'};
    // The name has 8 characters and the terminator takes a ninth place. With 8 places the call
    // copies nothing rather than a shortened name, which the untouched 'x' shows.
    EXPECT_EQ(GetPTZName(9, buffer, 8), 0) << "PELCO_SD needs 9 places";
    EXPECT_EQ(buffer[0], u'x') << "nothing copied";
    EXPECT_EQ(GetPTZName(9, buffer, 9), 8);
    EXPECT_EQ(GetPTZName(10, buffer, 16), 0);
    EXPECT_EQ(GetPTZName(-1, buffer, 16), 0);
    EXPECT_EQ(GetPTZName(10), QString());
}

TEST(CameraFactoryTest, UnknownTypesGiveNoController)
{
    for (int type : {10, 11, 255, -1}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(CreateZNPTZ(type, 1, 0), nullptr);
    }
    ICameraCtrl *none = nullptr;
    // Both forms of null must be accepted, a pointer that holds null and a null address. There is
    // nothing to compare: returning normally is the pass.
    ReleaseZNPTZ(&none);
    ReleaseZNPTZ(nullptr);
}

// Without an open port every serial move is refused with 0 and nothing breaks.
TEST(CameraFactoryTest, SerialMovesWithoutPortFail)
{
    // Types 1 and 2 are left out because they are not serial protocols, as their baud rate of 0 in
    // the table says.
    for (int type : {0, 3, 4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(type);
        ICameraCtrl *camera = CreateZNPTZ(type, 1, 0);
        ASSERT_NE(camera, nullptr);
        for (int action = kCameraLeft; action <= kCameraZoomB; ++action)
            EXPECT_EQ(PerformCameraAction(*camera, action), 0) << CameraActionName(action);
        ReleaseZNPTZ(&camera);
    }
}
