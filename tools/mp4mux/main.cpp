// ROVO4Rarod: joins a recording slice's H.264 and AAC files into an MP4 file.
//
//   ROVO4Rarod --h264 FILE --aac FILE --mp4 FILE --fps N [--keep]
//   ROVO4Rarod --ini Client.ini      (the slice named by its [MP4Record] keys)

#include "Mp4Mux.h"

#include "platform/Profile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Returns the exit code along with printing the help, so main can return the call directly.
int Usage()
{
    std::fprintf(stderr, "usage: ROVO4Rarod --h264 FILE --aac FILE --mp4 FILE --fps N [--keep]\n"
                         "       ROVO4Rarod --ini Client.ini\n");
    return int(Mp4MuxResult::Usage);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    Mp4MuxJob job;
    job.frameRate = 0;
    // Options apply from left to right and later ones overwrite earlier ones. With "--ini
    // Client.ini --fps 25" the rate ends as 25; in the reverse order the value looked up in the
    // file wins.
    for (int i = 0; i < args.size(); ++i) {
        const QString &name = args[i];
        // Handled before a value is fetched, because it is the one option that takes none.
        if (name == QLatin1String("--keep")) {
            job.keepSources = true;
            continue;
        }
        if (i + 1 >= args.size())
            return Usage();
        // Advances past the value so that the next turn starts at an option name.
        const QString value = args[++i];
        if (name == QLatin1String("--h264")) {
            job.h264 = value;
        } else if (name == QLatin1String("--aac")) {
            job.aac = value;
        } else if (name == QLatin1String("--mp4")) {
            job.mp4 = value;
        } else if (name == QLatin1String("--fps")) {
            // Text that is not a number gives 0, which the range check after the loop rejects.
            job.frameRate = value.toInt();
        } else if (name == QLatin1String("--ini")) {
            const QString section = QStringLiteral("MP4Record");
            job.h264 = Profile::GetPrivateProfileString(section, QStringLiteral("H264Name"), {},
                                                        value);
            job.aac = Profile::GetPrivateProfileString(section, QStringLiteral("AACName"), {},
                                                       value);
            job.mp4 = Profile::GetPrivateProfileString(section, QStringLiteral("MP4Name"), {},
                                                       value);
            job.frameRate = Profile::GetPrivateProfileInt(section, QStringLiteral("FrameRate"), 10,
                                                          value);
        } else {
            return Usage();
        }
    }
    // One source name is enough, so a slice with only sound or only video passes. The upper limit
    // of 240 is enforced only here; RunMp4Mux itself just requires a rate above 0.
    if (job.mp4.isEmpty() || (job.h264.isEmpty() && job.aac.isEmpty()) || job.frameRate <= 0
        || job.frameRate > 240) {
        return Usage();
    }
    QString error;
    const Mp4MuxResult result = RunMp4Mux(job, &error);
    if (result != Mp4MuxResult::Ok)
        std::fprintf(stderr, "ROVO4Rarod: %s\n", qUtf8Printable(error));
    // The enum values serve as exit codes: 0 for success, 1 to 3 for the kinds of failure.
    return int(result);
}
