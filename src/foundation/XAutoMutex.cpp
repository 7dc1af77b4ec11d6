/*
 * Ties Enter and Leave to a scope, so early returns and exceptions also release the section.
 */
#include "foundation/XAutoMutex.h"

#include "foundation/XCriticalSection.h"

XAutoMutex::XAutoMutex(XCriticalSection *section)
    : m_section(section)
{
    if (m_section)
        m_section->Enter();
}

XAutoMutex::~XAutoMutex()
{
    if (m_section)
        m_section->Leave();
}
