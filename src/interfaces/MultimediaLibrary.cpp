#include "interfaces/MultimediaLibrary.h"

#include "interfaces/IMultimedia.h"
#include "interfaces/ModuleObject.h"

IMultimedia *MultimediaLibrary::Get()
{
    // The library keeps its object until the process ends (it exports no release function).
    static const ModuleObject<IMultimedia> object = CreateModuleObject<IMultimedia>();
    return object.Get();
}
