#pragma once

#include <QString>

class ICameraCtrl;

// Camera types, in the order of the type table (the type number is the row).
enum CameraType : int {
    kCameraSonyEvi = 0,
    kCameraSu320 = 1,
    kCameraSu301P = 2,
    kCameraTac = 3,
    kCameraVideotrecPwt = 4,
    kCameraPelcoD = 5,
    kCameraVcC50i = 6,
    kCameraPelcoP = 7,
    kCameraPelcoP1 = 8,
    kCameraPelcoSd = 9,
};

// Number of camera types: 10.
int GetPTZCount();

// Copies the name of camera type `type` with its terminating NUL into buffer and returns its
// length in characters; 0 for an unknown type or when capacity is not greater than the length.
int GetPTZName(int type, char16_t *buffer, int capacity);
// The name as text; empty for an unknown type.
QString GetPTZName(int type);

// A new controller for camera type `type` (0 to 9), or null. Init(param) is called, and then
// SetAddress(address).
ICameraCtrl *CreateZNPTZ(int type, unsigned char address, int param);

// Deletes *controller (when not null) and sets it to null.
void ReleaseZNPTZ(ICameraCtrl **controller);
