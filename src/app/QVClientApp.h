#pragma once

#include "foundation/AheadWork.h"

#include <QStringList>

#include <memory>
#include <thread>

class CDlgStartup;
class CSingleInstance;
class CScreenshotOnShow;

// The application object: one run of the program from the single-instance guard to the exit.
// Run() guards against a second copy, sets up logging, the display scale and the fonts (read
// beside it meanwhile), creates the process-wide singletons, parses the command line and runs
// the hidden start-up window's loop; then it releases what it made, in order.
class ZAROdererUve
{
public:
    // The name of the single-instance guard.
    static constexpr const char *kInstanceName = "Pnkiewgx_3zsx2t16-m47z-2866-j940-7nep93y095w3_4";

    ZAROdererUve();
    ~ZAROdererUve();

    // The process's exit code.
    int Run(const QStringList &arguments);

private:
    bool InitInstance(const QStringList &arguments);
    int ExitInstance();
    void InitDisplayScale();
    // Tells the user in a message box that the data folder cannot be used.
    void ShowDataDirError();

    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CScreenshotOnShow> m_screenshot;
    std::jthread m_fontsAhead;
    AheadWork m_librariesAhead;
    AheadWork m_roomLibrariesAhead;
    int m_nExitCode = 0;
};
