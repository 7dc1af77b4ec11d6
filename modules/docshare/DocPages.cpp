#include "DocPages.h"

#include <poppler-qt6.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

// A whiteboard page: A4 landscape.
constexpr QSizeF kBoardSize(842, 595);
constexpr int kMaxPictureSide = 8192;

} // namespace

DocPages::DocPages() = default;
DocPages::~DocPages() = default;

std::unique_ptr<DocPages> DocPages::Load(Kind kind, const QByteArray &bytes, QString *error)
{
    auto pages = std::make_unique<DocPages>();
    pages->m_kind = kind;
    const auto fail = [error](const QString &why) -> std::unique_ptr<DocPages> {
        if (error)
            *error = why;
        return nullptr;
    };
    switch (kind) {
    case Board:
        return pages;
    case Pdf: {
        if (bytes.isEmpty())
            return fail(QStringLiteral("empty document"));
        pages->m_bytes = bytes;
        pages->m_pdf = Poppler::Document::loadFromData(pages->m_bytes);
        if (!pages->m_pdf || pages->m_pdf->isLocked() || pages->m_pdf->numPages() < 1)
            return fail(QStringLiteral("not a readable PDF document"));
        pages->m_pdf->setRenderHint(Poppler::Document::Antialiasing, true);
        pages->m_pdf->setRenderHint(Poppler::Document::TextAntialiasing, true);
        return pages;
    }
    case Picture: {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide)
            return fail(QStringLiteral("picture too large"));
        pages->m_picture = reader.read();
        if (pages->m_picture.isNull())
            return fail(QStringLiteral("not a readable picture"));
        pages->m_bytes = bytes;
        return pages;
    }
    }
    return fail(QStringLiteral("unknown document kind"));
}

int DocPages::KindForFile(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return Pdf;
    if (QImageReader::supportedImageFormats().contains(suffix.toLatin1()))
        return Picture;
    static const QStringList office{QStringLiteral("doc"), QStringLiteral("docx"),
                                    QStringLiteral("txt"), QStringLiteral("rtf"),
                                    QStringLiteral("xls"), QStringLiteral("xlsx"),
                                    QStringLiteral("ppt"), QStringLiteral("pptx"),
                                    QStringLiteral("dps")};
    return office.contains(suffix) ? -1 : -2;
}

int DocPages::PageCount() const
{
    return m_pdf ? m_pdf->numPages() : 1;
}

QSizeF DocPages::PageSize(int page) const
{
    if (page < 1 || page > PageCount())
        return {};
    if (m_pdf) {
        const std::unique_ptr<Poppler::Page> p = m_pdf->page(page - 1);
        return p ? p->pageSizeF() : QSizeF();
    }
    if (m_kind == Picture)
        return QSizeF(m_picture.size());
    return kBoardSize;
}

QImage DocPages::Render(int page, const QSize &size) const
{
    if (page < 1 || page > PageCount() || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    if (m_pdf) {
        const std::unique_ptr<Poppler::Page> p = m_pdf->page(page - 1);
        const QSizeF points = p ? p->pageSizeF() : QSizeF();
        if (points.isEmpty())
            return image;
        const double xres = 72.0 * size.width() / points.width();
        const double yres = 72.0 * size.height() / points.height();
        const QImage rendered = p->renderToImage(xres, yres, 0, 0, size.width(), size.height());
        QPainter painter(&image);
        painter.drawImage(0, 0, rendered);
    } else if (m_kind == Picture) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), m_picture);
    }
    return image;
}
