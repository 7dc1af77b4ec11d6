#pragma once

class IVRDSpeedTest;

// Where the relay-server dialog gets its speed tests: the speed-test library, or a test's fake.
// Kind 0 is the library's first kind of test, kind 1 its second.
class ISpeedTestSource
{
public:
    // A new test object of the kind; null when the library offers none.
    virtual IVRDSpeedTest *CreateTest(int kind) = 0;
    virtual void DestroyTest(int kind, IVRDSpeedTest *test) = 0;

protected:
    ~ISpeedTestSource() = default;
};
