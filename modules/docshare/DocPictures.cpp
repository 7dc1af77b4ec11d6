/*
 * Converts a document into numbered PNG pictures and joins such pictures into a PDF. Convert asks
 * LoadPages for a PageSource, which hides whether the pages come from DocPages or from a laid-out
 * text, and then renders and saves page after page. The file name decides how the bytes are read,
 * while the bytes come from a separate path. Both directions share the scale of 1.5 pixels a
 * point, so a change to it has to be made in both.
 */
#include "DocPictures.h"

#include "DocPages.h"

#include "interfaces/IDocShareSub.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QStringDecoder>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// The pages of a document to convert: their count, natural size in points, and drawing.
class PageSource
{
public:
    virtual ~PageSource() = default;
    virtual int PageCount() const = 0;
    virtual QSizeF PageSize(int page) const = 0;
    virtual QImage Render(int page, const QSize &size) const = 0;
};

class DocPageSource final : public PageSource
{
public:
    explicit DocPageSource(std::unique_ptr<DocPages> pages) : m_pages(std::move(pages)) {}
    int PageCount() const override { return m_pages->PageCount(); }
    QSizeF PageSize(int page) const override { return m_pages->PageSize(page); }
    QImage Render(int page, const QSize &size) const override
    {
        return m_pages->Render(page, size);
    }

private:
    std::unique_ptr<DocPages> m_pages;
};

// A plain text laid out on A4 pages (points) with 2 cm margins, as a text editor prints it.
class TextPageSource final : public PageSource
{
public:
    explicit TextPageSource(const QString &text)
    {
        // The layout's units are the page's points: an 11-point font is 11 units high.
        QFont font(QStringLiteral("Sans Serif"));
        font.setPixelSize(11);
        m_doc.setDefaultFont(font);
        m_doc.setDocumentMargin(kMargin);
        m_doc.setPageSize(kPage);
        m_doc.setPlainText(text);
    }
    // An empty text still gives one blank page.
    int PageCount() const override { return std::max(1, m_doc.pageCount()); }
    QSizeF PageSize(int) const override { return kPage; }
    QImage Render(int page, const QSize &size) const override
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Scaling comes first, so the translation and the clip below are in page points whatever
        // the picture's size.
        painter.scale(size.width() / kPage.width(), size.height() / kPage.height());
        // The layout is one tall column of pages: page 2 covers 842 to 1684, and moving up by 842
        // brings it to the picture's top.
        const QRectF clip(0, (page - 1) * kPage.height(), kPage.width(), kPage.height());
        painter.translate(0, -clip.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(clip);
        m_doc.documentLayout()->draw(&painter, context);
        return image;
    }

private:
    static constexpr QSizeF kPage{595.0, 842.0};
    // 2 cm in points: 2 / 2.54 * 72 is about 56.7.
    static constexpr qreal kMargin = 56.7;
    QTextDocument m_doc;
};

// The text of a plain-text file: UTF-8 (with or without its mark), else GB18030 (the usual
// encoding of Chinese text files), else Latin-1.
QString DecodeText(const QByteArray &bytes)
{
    // The stricter encoding goes first: Chinese text in GB18030 seldom passes as UTF-8, whereas
    // UTF-8 bytes can often be read as GB18030 and give wrong characters.
    for (const char *encoding : {"UTF-8", "GB18030"}) {
        QStringDecoder decoder(encoding);
        if (!decoder.isValid())
            continue;
        QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    // Latin-1 has a character for every byte, so this last step cannot fail.
    return QString::fromLatin1(bytes);
}

bool IsText(const QString &name)
{
    return QFileInfo(name).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<PageSource> LoadPages(const QString &name, const QByteArray &bytes)
{
    if (IsText(name)) {
        // Fonts are there only in a process with a QGuiApplication.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return nullptr;
        return std::make_unique<TextPageSource>(DecodeText(bytes));
    }
    // Convert has already passed the name through Converts, so the kind is Pdf or Picture here and
    // the cast below holds.
    const int kind = DocPages::KindForFile(name);
    QString error;
    std::unique_ptr<DocPages> pages = DocPages::Load(DocPages::Kind(kind), bytes, &error);
    if (!pages)
        return nullptr;
    return std::make_unique<DocPageSource>(std::move(pages));
}

bool Converts(const QString &name)
{
    const int kind = DocPages::KindForFile(name);
    return kind == DocPages::Pdf || kind == DocPages::Picture || IsText(name);
}

} // namespace

int DocPictures::Convert(const QString &file, const QString &name, const QString &dir,
                         const std::function<void(int, int)> &progress)
{
    // Asked before the file is opened, so a name of the wrong type gives ConvertNoDocument even
    // when the file is missing.
    if (!Converts(name))
        return -int(FileStore::ConvertNoDocument);
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return -int(FileStore::ConvertFailed);
    const std::unique_ptr<PageSource> pages = LoadPages(name, source.readAll());
    if (!pages)
        return -int(FileStore::ConvertFailed);
    const int count = pages->PageCount();
    for (int page = 1; page <= count; ++page) {
        // Reported before the page is drawn: the last call, with page equal to count, comes while
        // that page is still to be written.
        if (progress)
            progress(page, count);
        // 1.5 pixels a point (108 dpi), narrowed to the widest picture kept.
        const QSizeF points = pages->PageSize(page);
        // A page of 595 by 842 points keeps 1.5 and becomes 893 by 1263 pixels. One of 842 by 595
        // would be 1263 wide, so its scale drops to 1240 / 842 and it becomes 1240 by 876. The
        // inner max keeps a zero width from dividing.
        const double scale = std::min(1.5, kMaxWidth / std::max(1.0, points.width()));
        const QSize size(std::max(1, int(std::lround(points.width() * scale))),
                         std::max(1, int(std::lround(points.height() * scale))));
        if (!pages->Render(page, size).save(QStringLiteral("%1/%2.png").arg(dir).arg(page)))
            return -int(FileStore::ConvertFailed);
    }
    return count;
}

bool DocPictures::JoinIntoPdf(const QStringList &pictures, const QString &pdf)
{
    if (pictures.isEmpty())
        return false;
    QPdfWriter writer(pdf);
    // 108 dpi is 1.5 times 72, so one picture pixel is one unit of the painter and the pictures
    // below are drawn unscaled.
    writer.setResolution(108);
    writer.setPageMargins(QMarginsF());
    QPainter painter;
    for (int i = 0; i < pictures.size(); ++i) {
        const QImage picture(pictures[i]);
        if (picture.isNull())
            return false;
        // Points from the pixels at 1.5 pixels a point.
        const QPageSize size(QSizeF(picture.width() / 1.5, picture.height() / 1.5),
                             QPageSize::Point, QString(), QPageSize::ExactMatch);
        writer.setPageSize(size);
        // The page size has to be set before this line, since begin starts the first page and
        // newPage each later one with the size then in force.
        if (i == 0 ? !painter.begin(&writer) : !writer.newPage())
            return false;
        painter.drawImage(QRect(QPoint(0, 0), picture.size()), picture);
    }
    return painter.end();
}
