#pragma once

#include <QString>

// Language texts that carry one printf placeholder (%d, %u or %s). The texts come from a
// resource file, so they are never used as printf formats: the first placeholder is replaced
// by the value, and a text without one is returned as it stands.
namespace ConfText {

QString Format(const QString &text, const QString &value);
QString Format(const QString &text, long long value);

} // namespace ConfText
