/*
 * Turns a camera type number into a display name or a ready controller, both taken from one
 * constant table. The name functions use the number as the row index, while the create function
 * searches the type column. Creation has a fixed order: construct, Init with the caller's
 * parameter, then SetAddress once Init has succeeded. The caller owns the returned controller and
 * can give it back through ReleaseZNPTZ.
 */
#include "camera/CameraFactory.h"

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
#include "foundation/Log.h"

#include <array>
#include <memory>

namespace {

constexpr int kNameField = 32;

struct CameraTypeRow
{
    int type;
    char16_t name[kNameField];
    ICameraCtrl *(*create)();
};

template <class T>
ICameraCtrl *Make()
{
    return new T();
}

// Keep the row order equal to the type numbers: GetPTZName indexes by row, so two swapped rows
// would show one camera's name and create the other's controller.
constexpr std::array<CameraTypeRow, 10> kCameraTypes = {{
    {kCameraSonyEvi, u"SONY_EVI", &Make<CCameraControler_EVI_D31>},
    {kCameraSu320, u"SU_320", &Make<CCameraControler_SU_320>},
    {kCameraSu301P, u"SU_301P", &Make<CCameraControler_SU_301P>},
    {kCameraTac, u"TAC", &Make<CCameraControler_TAC>},
    {kCameraVideotrecPwt, u"VIDEOTREC_PWT", &Make<CCameraControler_PWT>},
    {kCameraPelcoD, u"PELCO_D", &Make<CCameraControler_PELCO_D>},
    {kCameraVcC50i, u"VC_C50i", &Make<CCameraControler_VC_C50i>},
    {kCameraPelcoP, u"PELCO_P", &Make<CCameraControler_PELCO_P>},
    {kCameraPelcoP1, u"PELCO_P1", &Make<CCameraControler_PELCO_P1>},
    {kCameraPelcoSd, u"PELCO_SD", &Make<CCameraControler_PELCO_SD>},
}};

// The bound lets a name fill all 32 places without a terminating NUL.
int NameLength(const char16_t *name)
{
    int n = 0;
    while (n < kNameField && name[n] != u'\0')
        ++n;
    return n;
}

} // namespace

int GetPTZCount()
{
    return static_cast<int>(kCameraTypes.size());
}

int GetPTZName(int type, char16_t *buffer, int capacity)
{
    if (type < 0 || type >= GetPTZCount() || !buffer)
        return 0;
    const char16_t *name = kCameraTypes[static_cast<std::size_t>(type)].name;
    const int length = NameLength(name);
    // The NUL needs a place too: PELCO_D has 7 characters, so capacity 7 returns 0 with the buffer
    // untouched, and capacity 8 is enough.
    if (capacity <= length)
        return 0;
    for (int i = 0; i < length; ++i)
        buffer[i] = name[i];
    buffer[length] = u'\0';
    return length;
}

QString GetPTZName(int type)
{
    char16_t name[kNameField] = {};
    const int length = GetPTZName(type, name, kNameField);
    return QString::fromUtf16(name, length);
}

ICameraCtrl *CreateZNPTZ(int type, unsigned char address, int param)
{
    const CameraTypeRow *row = nullptr;
    for (const CameraTypeRow &r : kCameraTypes) {
        if (r.type == type)
            row = &r;
    }
    if (!row)
        return nullptr;

    std::unique_ptr<ICameraCtrl> controller(row->create());
    QV_LOG_DEBUG("CreateZNPTZ 111111");
    // Init reports failure with 0; the unique_ptr then deletes the controller on return.
    if (controller->Init(param) == 0) {
        QV_LOG_DEBUG("CreateZNPTZ 222");
        return nullptr;
    }
    controller->SetAddress(address);
    QV_LOG_DEBUG("CreateZNPTZ 33");
    return controller.release();
}

void ReleaseZNPTZ(ICameraCtrl **controller)
{
    if (!controller || !*controller)
        return;
    delete *controller;
    *controller = nullptr;
}
