#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The file store's conversion of a document into page pictures: a PDF or a picture rendered
// with DocPages, or a plain text (txt) laid out on A4 pages, into "<dir>/<page>.png" (pages
// from 1), each at most kMaxWidth pixels wide. Text needs a QGuiApplication (fonts).
namespace DocPictures {

constexpr int kMaxWidth = 1240;

// The page count, or -9 (nothing to convert: not a PDF, a picture or a text) or -6
// (unreadable).
int Convert(const QString &file, const QString &name, const QString &dir,
            const std::function<void(int, int)> &progress);

// Joins page pictures (as Convert writes them) into a PDF file of one page each, at the size
// Convert drew them (1.5 pixels a point); false when a picture or the file cannot be used.
bool JoinIntoPdf(const QStringList &pictures, const QString &pdf);

} // namespace DocPictures
