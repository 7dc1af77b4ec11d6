/*
 * Tells from a file name's extension whether this computer can convert the document, and supplies
 * the file dialog's filter.
 */
#include "docshare/LocalDocConversion.h"

#include <QFileInfo>

#include <initializer_list>

bool LocalDocConversion::CanConvertLocally(const QString &fileName,
                                           const DocLocalConverters &converters)
{
    // Only the part after the last dot counts: "Plan.v2.DOCX" gives "docx", while a name without a
    // dot gives an empty text and falls through to the final true.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const auto is = [&ext](std::initializer_list<const char *> names) {
        for (const char *name : names) {
            if (ext == QLatin1String(name))
                return true;
        }
        return false;
    };
    if (is({"doc", "txt", "rtf", "docx"}))
        return converters.word;
    if (is({"xls", "xlsx"}))
        return converters.sheet;
    // With presentation at 2, "a.pptx" passes and "a.dps" does not.
    if (is({"ppt", "pptx", "dps"}))
        return converters.presentation != 0 && !(converters.presentation == 2 && ext == "dps");
    return true;
}

QString LocalDocConversion::FileDialogFilter()
{
    return QStringLiteral(
        "Support Files(*.*) (*.pdf *.png *.jpg *.jpeg *.bmp *.doc *.txt *.rtf *.docx *.xls "
        "*.xlsx *.ppt *.dps *.pptx)");
}
