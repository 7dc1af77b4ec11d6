#pragma once

#include "foundation/XAutoMutex.h"

// The scope lock under the name that the image cache and other code use; it behaves exactly as
// XAutoMutex.
class XAutoCritical : public XAutoMutex
{
public:
    using XAutoMutex::XAutoMutex;
};
