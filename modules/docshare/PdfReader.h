#pragma once

#include "PdfDocument.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Opens PDF documents through the PDF reader library beside the executable, which is loaded
// (with Poppler) when the first document is opened. Safe from any thread.
class PdfReader
{
public:
    // The document in `bytes`; null with `error` set when they are not a readable PDF document
    // or the reader library cannot be loaded (logged once).
    static std::unique_ptr<PdfDocument> Open(const QByteArray &bytes, QString *error);
};
