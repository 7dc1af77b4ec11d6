// The updater stand-in. The client starts it with the path of the upgrade.ini it wrote; it
// reports what it would install and ends.
#include "UpgradeReport.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s <upgrade.ini>\n", qPrintable(args.value(0)));
        return 2;
    }
    QString error;
    const QString report = DescribeUpgrade(args.at(1), &error);
    if (report.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::fputs(report.toLocal8Bit().constData(), stdout);
    return 0;
}
