#include "DocPictures.h"

#include "DocPages.h"

#include "interfaces/IDocShareSub.h"

#include <QFile>

#include <algorithm>
#include <cmath>

int DocPictures::Convert(const QString &file, const QString &name, const QString &dir,
                         const std::function<void(int, int)> &progress)
{
    const int kind = DocPages::KindForFile(name);
    if (kind != DocPages::Pdf && kind != DocPages::Picture)
        return -int(FileStore::ConvertNoDocument);
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return -int(FileStore::ConvertFailed);
    QString error;
    const std::unique_ptr<DocPages> pages =
        DocPages::Load(DocPages::Kind(kind), source.readAll(), &error);
    if (!pages)
        return -int(FileStore::ConvertFailed);
    const int count = pages->PageCount();
    for (int page = 1; page <= count; ++page) {
        if (progress)
            progress(page, count);
        // 1.5 pixels a point (108 dpi), narrowed to the widest picture kept.
        const QSizeF points = pages->PageSize(page);
        const double scale = std::min(1.5, kMaxWidth / std::max(1.0, points.width()));
        const QSize size(std::max(1, int(std::lround(points.width() * scale))),
                         std::max(1, int(std::lround(points.height() * scale))));
        if (!pages->Render(page, size).save(QStringLiteral("%1/%2.png").arg(dir).arg(page)))
            return -int(FileStore::ConvertFailed);
    }
    return count;
}
