#pragma once

// Steers one pan/tilt/zoom camera. The order of the operations is fixed: callers and the
// protocol classes rely on it.
//
// A controller belongs to one thread: it is created, used and deleted there (the camera
// worker of XCameraManager), because its serial moves block for the protocol's pauses.
class ICameraCtrl
{
public:
    virtual ~ICameraCtrl() = default;

    // Stores the baud rate used by the next Open; returns it.
    virtual int SetBaudRate(int baudRate) = 0;
    // Opens COM port `port` at the stored baud rate; 1 on success, 0 when the port could not
    // be opened.
    virtual int Open(int port) = 0;
    virtual void Close() = 0;
    virtual int TurnLeft() = 0;
    virtual int TurnRight() = 0;
    virtual int TurnUp() = 0;
    virtual int TurnDown() = 0;
    // Camera action 5: zoom wide in the Pelco protocols, zoom tele in VISCA.
    virtual int ZoomA() = 0;
    // Camera action 6: zoom tele in the Pelco protocols, zoom wide in VISCA.
    virtual int ZoomB() = 0;
    virtual int Stop() = 0;
    // Called once by the factory.
    virtual int Init(int param) = 0;
    virtual void SetAddress(unsigned char address) = 0;
};
