#pragma once

#include <QString>

#include <functional>

// The file store's conversion of a document into page pictures: a PDF or a picture, rendered
// with DocPages into "<dir>/<page>.png" (pages from 1), each at most kMaxWidth pixels wide.
namespace DocPictures {

constexpr int kMaxWidth = 1240;

// The page count, or -9 (nothing to convert: not a PDF or a picture) or -6 (unreadable).
int Convert(const QString &file, const QString &name, const QString &dir,
            const std::function<void(int, int)> &progress);

} // namespace DocPictures
