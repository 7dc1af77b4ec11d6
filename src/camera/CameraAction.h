#pragma once

class ICameraCtrl;

// The camera actions of the camera strip and of remote camera requests (sub-command 0x107).
enum CameraAction : int {
    kCameraStop = 0,
    kCameraLeft = 1,
    kCameraRight = 2,
    kCameraUp = 3,
    kCameraDown = 4,
    kCameraZoomA = 5,
    kCameraZoomB = 6,
};

// Runs action on the controller: 1 Left, 2 Right, 3 Up, 4 Down, 5 ZoomA, 6 ZoomB, anything
// else Stop. Returns the operation's result.
int PerformCameraAction(ICameraCtrl &controller, int action);

// The action's name for log lines ("stop", "left" ...).
const char *CameraActionName(int action);
