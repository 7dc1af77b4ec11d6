#include "app/QVClientApp.h"

#include "app/CommandLine.h"
#include "app/CoreGlobals.h"
#include "app/DlgStartup.h"
#include "app/JoinConfHander.h"
#include "app/ScreenshotOnShow.h"
#include "app/SingleInstance.h"
#include "app/XHandleManager.h"
#include "controller/XMainFrame.h"
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/CrashHandler.h"
#include "foundation/DesktopBus.h"
#include "foundation/DisplayScale.h"
#include "foundation/FoundationConstants.h"
#include "foundation/Log.h"
#include "foundation/LogConfig.h"
#include "interfaces/ModuleLoader.h"
#include "login/DlgLogin.h"
#include "media/MediaManagerOnFirstUse.h"
#include "media/XMediaManager.h"
#include "room/QVClientDlg.h"
#include "ui/DlgPopMsg.h"
#include "ui/EditXP.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdio>

namespace {

// "The data folder %s cannot be used ..."
constexpr unsigned kTextDataDirUnusable = 11006;

} // namespace

ZAROdererUve::ZAROdererUve() = default;

ZAROdererUve::~ZAROdererUve() = default;

int ZAROdererUve::Run(const QStringList &arguments)
{
    InitInstance(arguments);
    return ExitInstance();
}

bool ZAROdererUve::InitInstance(const QStringList &arguments)
{
    // The log-in window's first text waits for the fonts: they are read meanwhile, the
    // program's face and its edit boxes' cues.
    const QString face = kDefaultFontFace.toString();
    m_fontsAhead = PrepareFontsAhead({{face}, CEditXP::CueFamilies(face)});
    CConfigManger &config = CConfigManger::Instance();
    if (!config.GetDataDirError().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(config.GetDataDirError()));
        ShowDataDirError();
        m_nExitCode = 1;
        return false;
    }
    // The module libraries that the room controller and the start-up window load before the
    // log-in window are loaded meanwhile, as early as can be and in the order they are needed
    // (loading them after the log was set up made the room later: the room controller waited
    // for the first of them instead). The screen-sharing object is made when the room's data
    // servers log in: its library comes last. A command line goes straight on into a room,
    // whose windows need the multimedia library (Qt Multimedia and the sound libraries it
    // brings: 6 to 8 ms of loading); it is loaded once the start-up window is made, below: a
    // library being loaded holds the dynamic loader, and the room controller's and start-up
    // window's first use of their libraries (a symbol looked up, a thread started) waited for
    // the multimedia library's whole load.
    if (arguments.size() < 2) {
        m_librariesAhead = ModuleLoader::LoadAhead({ModuleKind::CsManager, ModuleKind::DsManager,
                                                    ModuleKind::ImManager, ModuleKind::WebManager,
                                                    ModuleKind::ScreenShare});
    } else {
        m_librariesAhead = ModuleLoader::LoadAhead({ModuleKind::CsManager, ModuleKind::DsManager,
                                                    ModuleKind::ImManager, ModuleKind::WebManager});
    }
    CrashHandler::Install(config.GetDataDir());
    config.DetectWindowsVersion();
    config.LoadLanguage();
    InitDisplayScale();
    InitDefaultFonts(kDefaultFontFace.toString());
    QApplication::setFont(g_fontDefault);
    config.LoadSkinConfig();
    // Without a command line the log-in window comes first: its pictures are decoded while
    // the log is set up and the room controller and the start-up window are made (the
    // background, 3 ms to decode, came in after the window asked for it when the log was set up
    // first). With one the room comes first: its pictures are decoded while the program logs in.
    if (arguments.size() < 2)
        CDlgLogin::DecodeImagesAhead();
    else
        CQVClientDlg::DecodeImagesAhead();

    m_instance = std::make_unique<CSingleInstance>(QString::fromLatin1(kInstanceName));
    m_instance->ActivateRunningInstance();
    if (m_instance->IsSecondInstance())
        return false;
    m_instance->SetOnActivate([] { BringCurrentWindowForward(); });

    QvLog::Configure(config.GetDataDir());
    QV_LOG_INFO("日志库初始化成功 file=./%s", "log4cpp.properties");
    QV_LOG_INFO("数据保存目录:%s", qUtf8Printable(config.GetDataDir()));
    QV_LOG_INFO("协议版本:%s ", g_AppInfo.szVersion.constData());
    QV_LOG_INFO("客户端版本:%s", qUtf8Printable(g_AppInfo.strClientVersion));
    // Qt's accessibility and tray support and the key store reach the desktop bus (its
    // connection is opened beside the start, see main).
    QV_LOG_INFO("desktop bus: %s", DesktopBus::Describe());

    g_pdlgMain = new XMainFrame();
    g_pHandleManager = new XHandleManager();
    // Made when the room or the settings first need it.
    SetMediaManagerMadeOnFirstUse(true);

    ST_LOGIN_PARAM param;
    QString preDigested;
    const bool cmdLogin = ParseCommandLine(arguments, &param, &preDigested);
    auto startup = std::make_unique<CDlgStartup>();
    startup->StartJoinHandler(cmdLogin ? 1 : 0, param, preDigested);
    // The room's media manager lists the sound devices and cameras as the room opens: a
    // command line gets there within milliseconds, so the multimedia library is loaded and
    // they are listed while it logs in, and the screen-sharing library after it.
    if (cmdLogin) {
        g_pdlgMain->LoadMediaBackendSoon();
        m_roomLibrariesAhead = ModuleLoader::LoadAhead({ModuleKind::ScreenShare});
    }

    CDlgStartup *window = startup.get();
    const auto endRun = [window] {
        // Modal boxes end first, so that every loop of the chain returns.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
                dialog->reject();
        }
        window->ExitRun();
    };
    const QString shot = qEnvironmentVariable("QV_SCREENSHOT");
    if (!shot.isEmpty()) {
        QV_LOG_INFO("screenshot mode: %s", qUtf8Printable(shot));
        m_screenshot = std::make_unique<CScreenshotOnShow>(shot, endRun);
    }

    startup->Run();
    m_screenshot.reset();

    config.ClearImageCache();
    startup.reset();
    return false;
}

void ZAROdererUve::ShowDataDirError()
{
    // A desktop user started the program from a menu: the reason shows in a box.
    CConfigManger &config = CConfigManger::Instance();
    config.LoadLanguage();
    InitDisplayScale();
    InitDefaultFonts(kDefaultFontFace.toString());
    QApplication::setFont(g_fontDefault);
    QString text = GetLangString(kTextDataDirUnusable);
    text.replace(QLatin1String("%s"), QDir::toNativeSeparators(config.GetDataDirTried()));
    CDlgPopMsg box(GetLangString(1), text, 0, 0, nullptr, true);
    box.DoModal();
}

void ZAROdererUve::InitDisplayScale()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1920, 1080);
    g_fExchangePW = ComputeDisplayScale(size.width(), size.height());
    QV_LOG_INFO("分辨率:width=%d, height=%d 缩放比例:g_fExchangePW=%f", size.width(),
                size.height(), g_fExchangePW);
}

int ZAROdererUve::ExitInstance()
{
    QV_LOG_INFO("the program ends");
    SetMediaManagerMadeOnFirstUse(false);
    delete g_pMediaManager;
    g_pMediaManager = nullptr;
    delete g_pdlgMain;
    g_pdlgMain = nullptr;
    m_instance.reset();
    CrashHandler::Uninstall();
    m_fontsAhead = {};
    m_librariesAhead = {};
    m_roomLibrariesAhead = {};
    // Last, so that the lines of the windows' and managers' teardown are written too.
    QvLog::Shutdown();
    return m_nExitCode;
}
