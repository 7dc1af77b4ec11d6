#pragma once

class XCriticalSection;

// Holds a critical section for the lifetime of the object. A null section makes it a no-op,
// which callers use for optional locking.
class XAutoMutex
{
public:
    explicit XAutoMutex(XCriticalSection *section);
    virtual ~XAutoMutex();

    XAutoMutex(const XAutoMutex &) = delete;
    XAutoMutex &operator=(const XAutoMutex &) = delete;

private:
    XCriticalSection *m_section;
};
