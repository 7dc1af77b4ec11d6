/*
 * Loads a document from its bytes and draws its pages at the pixel size asked for. Load fills
 * m_pdf or m_picture by kind, or neither for the whiteboard, and the page methods then pick their
 * branch by m_pdf first and m_kind second. Pages count from 1 here and from 0 in the PDF document,
 * so the calls into m_pdf subtract 1.
 */
#include "DocPages.h"

#include "PdfReader.h"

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
// Defaulted here and not in the header, because destroying m_pdf needs the complete PdfDocument
// type.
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
        pages->m_pdf = PdfReader::Open(pages->m_bytes, error);
        if (!pages->m_pdf)
            return nullptr;
        return pages;
    }
    case Picture: {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // The size is asked before the picture is decoded, so a stated side over 8192 is refused
        // before memory is spent on the pixels.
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
    // A value outside the enumeration ends here, such as the 255 that a KindForFile result of -1
    // becomes when cast to Kind.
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
    return m_pdf ? m_pdf->PageCount() : 1;
}

QSizeF DocPages::PageSize(int page) const
{
    if (page < 1 || page > PageCount())
        return {};
    if (m_pdf)
        return m_pdf->PageSize(page - 1);
    // One pixel counts as one point: an 800 by 600 picture is a page of 800 by 600 points.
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
        const QImage rendered = m_pdf->Render(page - 1, size);
        QPainter painter(&image);
        painter.drawImage(0, 0, rendered);
    } else if (m_kind == Picture) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is stretched to fill the whole size, so keeping its proportions is up to the
        // caller.
        painter.drawImage(QRect(QPoint(0, 0), size), m_picture);
    }
    return image;
}
