// The PDF reader library: PdfDocument on Poppler.

#include "PdfDocument.h"

#include <poppler-qt6.h>

#include <memory>

namespace {

class PopplerDocument final : public PdfDocument
{
public:
    explicit PopplerDocument(std::unique_ptr<Poppler::Document> document)
        : m_document(std::move(document))
    {
        m_document->setRenderHint(Poppler::Document::Antialiasing, true);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    }

    int PageCount() const override { return m_document->numPages(); }

    QSizeF PageSize(int index) const override
    {
        const std::unique_ptr<Poppler::Page> page = m_document->page(index);
        return page ? page->pageSizeF() : QSizeF();
    }

    QImage Render(int index, const QSize &size) const override
    {
        const std::unique_ptr<Poppler::Page> page = m_document->page(index);
        const QSizeF points = page ? page->pageSizeF() : QSizeF();
        // A missing page leaves points empty, so past this check page is not null and neither
        // division below has a zero divisor.
        if (points.isEmpty() || size.isEmpty())
            return {};
        // The resolution, in dots per inch, at which the page fills the picture: a page 612 points
        // wide drawn 1224 pixels wide needs 72 * 1224 / 612 = 144. Each axis has its own value, so
        // a size of other proportions stretches the page instead of cropping it.
        const double xres = 72.0 * size.width() / points.width();
        const double yres = 72.0 * size.height() / points.height();
        return page->renderToImage(xres, yres, 0, 0, size.width(), size.height());
    }

private:
    std::unique_ptr<Poppler::Document> m_document;
};

} // namespace

extern "C" Q_DECL_EXPORT PdfDocument *QvOpenPdf(const QByteArray &bytes)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    // A locked document still loads as an object, so null alone does not rule it out.
    if (!document || document->isLocked() || document->numPages() < 1)
        return nullptr;
    return new PopplerDocument(std::move(document));
}
