#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

// A PDF document as the PDF reader library (libqvpdfreader, on Poppler) reads it. That library
// and Poppler with the libraries it needs are loaded with the first PDF document (PdfReader),
// not with the document-sharing library: a room that shows no PDF does without them.
class PdfDocument
{
public:
    virtual ~PdfDocument() = default;

    virtual int PageCount() const = 0;
    // The natural size in points (1/72 inch) of a page; pages count from 0.
    virtual QSizeF PageSize(int index) const = 0;
    // The page drawn into a picture of exactly `size` pixels (null when it cannot be).
    virtual QImage Render(int index, const QSize &size) const = 0;
};

// The reader library's one export: the document in `bytes`, or null when they are not a PDF
// document that can be read (damaged, locked or without pages). The caller owns it.
using QvOpenPdfFunction = PdfDocument *(*)(const QByteArray &bytes);
inline constexpr const char *kQvOpenPdfName = "QvOpenPdf";
