/*
 * Maps an action number to one call on the camera controller, and to the word that names it in the
 * log. Both switches treat an unknown number as stop, so a new action needs its case in each.
 */
#include "camera/CameraAction.h"

#include "camera/ICameraCtrl.h"

int PerformCameraAction(ICameraCtrl &controller, int action)
{
    switch (action) {
    case kCameraLeft: return controller.TurnLeft();
    case kCameraRight: return controller.TurnRight();
    case kCameraUp: return controller.TurnUp();
    case kCameraDown: return controller.TurnDown();
    case kCameraZoomA: return controller.ZoomA();
    case kCameraZoomB: return controller.ZoomB();
    // An unknown number, such as 9, halts the camera rather than moving it.
    default: return controller.Stop();
    }
}

const char *CameraActionName(int action)
{
    switch (action) {
    case kCameraLeft: return "left";
    case kCameraRight: return "right";
    case kCameraUp: return "up";
    case kCameraDown: return "down";
    case kCameraZoomA: return "zoomA";
    case kCameraZoomB: return "zoomB";
    default: return "stop";
    }
}
