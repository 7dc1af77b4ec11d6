/*
 * Resolves the reader library's one export on the first Open and keeps the result for the life of
 * the process, so later documents go straight through that pointer and a failed load is not tried
 * again.
 */
#include "PdfReader.h"

#include "foundation/Log.h"
#include "platform/Paths.h"

#include <QLibrary>

namespace {

constexpr const char *kReaderFileName = "libqvpdfreader.so";

QvOpenPdfFunction LoadReader()
{
    static QLibrary library(Paths::Combine(Paths::ExecutableDir(),
                                           QString::fromLatin1(kReaderFileName)));
    const auto open = reinterpret_cast<QvOpenPdfFunction>(library.resolve(kQvOpenPdfName));
    if (!open) {
        QV_LOG_WARN("the PDF reader cannot be loaded: %s",
                    qUtf8Printable(library.errorString()));
    }
    return open;
}

} // namespace

std::unique_ptr<PdfDocument> PdfReader::Open(const QByteArray &bytes, QString *error)
{
    static const QvOpenPdfFunction open = LoadReader();
    // Callers may pass a null error; on success the text it points to is left as it was.
    const auto fail = [error](const QString &why) -> std::unique_ptr<PdfDocument> {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!open)
        return fail(QStringLiteral("no PDF reader"));
    std::unique_ptr<PdfDocument> document(open(bytes));
    if (!document)
        return fail(QStringLiteral("not a readable PDF document"));
    return document;
}
