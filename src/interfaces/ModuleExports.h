#pragma once

#include <cstddef>

class ICsManager;
class IDocShare;
class IDsManager;
class IImManager;
class IMultimedia;
class INetwork;
class ISerialLine;
class IWebManager;

// The module libraries, the file names they are loaded from and the names of their exported
// factory functions: the one table of them. A file name can be replaced by a key of the same
// name in Client.ini, section [Modules] (a bare file name is looked for beside the executable,
// a path is used as it stands). Libraries without a factory/release pair have null names there;
// their users resolve their functions by name.
enum class ModuleKind {
    DsManager,
    CsManager,
    ImManager,
    WebManager,
    Media,
    ScreenShare,
    DocShare,
    Codec,
    ImageConvert,
    Camera301P,
    Camera320,
    ScreenBoard,
    SpeedTest,
    Multimedia,
    SerialPort,
    Network,
};

struct ModuleExport
{
    ModuleKind kind;
    const char *iniKey;           // key in Client.ini [Modules]
    const char *fileName;         // default file name, beside the executable
    const char *createName;       // exported factory
    const char *destroyName;      // exported release function
};

inline constexpr const char *kModulesIniSection = "Modules";

inline constexpr ModuleExport kModuleExports[] = {
    {ModuleKind::DsManager, "DsManager", "libZNDsManger.so", "ZN_CreateDsManager",
     "ZN_DestroyDsManager"},
    {ModuleKind::CsManager, "CsManager", "libZNCsManger.so", "ZN_CreateCsManager",
     "ZN_DestroyCsManager"},
    {ModuleKind::ImManager, "ImManager", "libZNImManger.so", "ZN_CreateImManager",
     "ZN_DestroyImManager"},
    {ModuleKind::WebManager, "WebManager", "libZNWebManger.so", "ZN_CreateWebManager",
     "ZN_DestroyWebManager"},
    // The media library exports plain functions (MediaExports.h); its factory makes channels.
    {ModuleKind::Media, "Media", "libRIDazav.so", "RIDazav_CreateChannel",
     "RIDazav_ReleaseChannel"},
    // The screen-sharing library exports ordinals 1 and 2 (IScreenShare.h); the release takes
    // no argument.
    {ModuleKind::ScreenShare, "ScreenShare", "libZNScreenShareApi.so", "ScreenShare_Create",
     "ScreenShare_Release"},
    {ModuleKind::DocShare, "DocShare", "libZNDocShareApi.so", "ZN_CreateDocShare",
     "ZN_DestroyDocShare"},
    // The screen recorder's libraries (CodecInterfaces.h) and the camera vendor libraries.
    {ModuleKind::Codec, "ZNCodec", "libZNCodec.so", nullptr, nullptr},
    {ModuleKind::ImageConvert, "YUV_Convert", "libYUV_Convert.so", nullptr, nullptr},
    {ModuleKind::Camera301P, "CDLL_301P", "libCDLL_301P.so", nullptr, nullptr},
    {ModuleKind::Camera320, "CDll", "libCDll.so", nullptr, nullptr},
    // The on-screen drawing board exports ordinals 1 and 2 (IScreenBoard.h).
    {ModuleKind::ScreenBoard, "ScreenBoard", "libDAZavuveZovud.so", "DAZavuveZovud_Create",
     "DAZavuveZovud_Release"},
    // The speed test of the relay-server choice (IVRDSpeedTest.h): two kinds of test objects.
    {ModuleKind::SpeedTest, "VRDSpeed", "libVRDSpeed.so", "VRDSpeed_CreateTestA",
     "VRDSpeed_DestroyTestA"},
    // The program's own sound and device functions (IMultimedia.h), loaded when first asked
    // rather than with the program; its one object lives until the process ends.
    {ModuleKind::Multimedia, "Multimedia", "libqvmultimedia.so", "QV_CreateMultimedia", nullptr},
    // The program's own serial lines for the cameras (ISerialLine.h), loaded when a line is
    // first opened.
    {ModuleKind::SerialPort, "SerialPort", "libqvserialport.so", "QV_CreateSerialLine",
     "QV_ReleaseSerialLine"},
    // The program's own local socket and name resolution (INetwork.h), loaded on a thread while
    // the program starts; its one object lives until the process ends.
    {ModuleKind::Network, "Network", "libqvnetwork.so", "QV_CreateNetwork", nullptr},
};

constexpr const ModuleExport &ModuleExportFor(ModuleKind kind)
{
    for (const ModuleExport &entry : kModuleExports) {
        if (entry.kind == kind)
            return entry;
    }
    return kModuleExports[0];
}

// Signatures of the exported factories (extern "C" in the libraries).
using ZN_CreateDsManagerFn = IDsManager *(*)();
using ZN_DestroyDsManagerFn = void (*)(IDsManager *);
using ZN_CreateCsManagerFn = ICsManager *(*)();
using ZN_DestroyCsManagerFn = void (*)(ICsManager *);
using ZN_CreateImManagerFn = IImManager *(*)();
using ZN_DestroyImManagerFn = void (*)(IImManager *);
using ZN_CreateWebManagerFn = IWebManager *(*)();
using ZN_DestroyWebManagerFn = void (*)(IWebManager *);

// Maps an interface to its module, for CreateModuleObject<T>.
template<typename T>
struct ModuleTraits;
template<>
struct ModuleTraits<IDsManager> { static constexpr ModuleKind kind = ModuleKind::DsManager; };
template<>
struct ModuleTraits<ICsManager> { static constexpr ModuleKind kind = ModuleKind::CsManager; };
template<>
struct ModuleTraits<IImManager> { static constexpr ModuleKind kind = ModuleKind::ImManager; };
template<>
struct ModuleTraits<IWebManager> { static constexpr ModuleKind kind = ModuleKind::WebManager; };
template<>
struct ModuleTraits<IDocShare> { static constexpr ModuleKind kind = ModuleKind::DocShare; };
template<>
struct ModuleTraits<IMultimedia> { static constexpr ModuleKind kind = ModuleKind::Multimedia; };
template<>
struct ModuleTraits<ISerialLine> { static constexpr ModuleKind kind = ModuleKind::SerialPort; };
template<>
struct ModuleTraits<INetwork> { static constexpr ModuleKind kind = ModuleKind::Network; };
