#include "StandInHost.h"

StandInHost &StandInHost::Instance()
{
    static StandInHost host;
    return host;
}
