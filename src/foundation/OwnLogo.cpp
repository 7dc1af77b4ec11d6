/*
 * Builds the path of a logo file from the configuration's values, loads it and falls back to a
 * skin image. Choose relies on Load, which gets its path from FilePath; all three work on the
 * Source they are given.
 */
#include "foundation/OwnLogo.h"

#include "foundation/ConfigManger.h"
#include "foundation/Log.h"

#include <QFileInfo>

COwnLogo::Source COwnLogo::Current()
{
    CConfigManger &config = CConfigManger::Instance();
    Source source;
    source.enabled = config.IsSelfLog();
    source.exeDir = config.GetExeDir();
    source.skin = config.GetSkinIndex();
    return source;
}

QString COwnLogo::FilePath(const Source &source, const QString &fileName)
{
    // exeDir is joined without a separator: "/opt/app/", skin 2 and "logo1.png" give
    // "/opt/app/logo/logo2/logo1.png".
    return QStringLiteral("%1logo/logo%2/%3").arg(source.exeDir).arg(source.skin).arg(fileName);
}

QString COwnLogo::LoginLogoName(int language)
{
    switch (language) {
    case 1:
        return QStringLiteral("logo1_e.png");
    case 2:
        return QStringLiteral("logo1_f.png");
    default:
        return QStringLiteral("logo1.png");
    }
}

QImage COwnLogo::Load(const Source &source, const QString &fileName)
{
    if (!source.enabled)
        return {};
    const QString path = FilePath(source, fileName);
    QImage image(path);
    if (image.isNull()) {
        QV_LOG_WARN("own logo %s %s: the skin image is used", qUtf8Printable(path),
                    QFileInfo::exists(path) ? "cannot be read" : "is missing");
    }
    return image;
}

const QImage *COwnLogo::Choose(const Source &source, const QString &fileName, unsigned skinId,
                               QImage &keep)
{
    // keep is overwritten in either case; on the fall-back it is left null and the result points
    // elsewhere.
    keep = Load(source, fileName);
    if (!keep.isNull())
        return &keep;
    return CConfigManger::Instance().LoadPNG(skinId);
}
