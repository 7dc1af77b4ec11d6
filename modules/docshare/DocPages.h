#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

class PdfDocument;

// The pages of one shared document: a PDF file (read by the PDF reader, PdfReader), a picture (one page) or a
// blank whiteboard (one page). Loaded from the file's bytes, so that every client of the
// conference renders the same document from what the presenter sent. Rendering does not
// depend on any window: the file store renders previews through the same call.
class DocPages
{
public:
    enum Kind : uint8_t { Board = 0, Pdf = 1, Picture = 2 };

    // The whiteboard.
    DocPages();
    ~DocPages();
    DocPages(const DocPages &) = delete;
    DocPages &operator=(const DocPages &) = delete;

    // Null (with `error` set) when the bytes are not a readable document of that kind.
    static std::unique_ptr<DocPages> Load(Kind kind, const QByteArray &bytes, QString *error);
    // The kind a file name stands for (by its extension): Pdf, Picture, or -1 for an office
    // document that must be converted first, -2 for anything else.
    static int KindForFile(const QString &fileName);

    Kind GetKind() const { return m_kind; }
    const QByteArray &Bytes() const { return m_bytes; }
    int PageCount() const;
    // A page's natural size in points (1/72 inch); pages count from 1.
    QSizeF PageSize(int page) const;
    // The page drawn into a picture of exactly `size` pixels (white where the page is blank);
    // a null picture for a page that does not exist.
    QImage Render(int page, const QSize &size) const;

private:
    Kind m_kind = Board;
    QByteArray m_bytes;
    std::unique_ptr<PdfDocument> m_pdf;
    QImage m_picture;
};
