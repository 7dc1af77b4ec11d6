#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/LogConfig.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    CConfigManger &config = CConfigManger::Instance();
    if (!config.GetDataDirError().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(config.GetDataDirError()));
        return 1;
    }

    QvLog::Configure(config.GetDataDir());
    QV_LOG_INFO("数据保存目录:%s", qPrintable(config.GetDataDir()));
    std::printf("Data directory: %s\n", qPrintable(config.GetDataDir()));
    QvLog::Shutdown();
    return 0;
}
