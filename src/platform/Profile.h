#pragma once

#include <QString>
#include <QStringList>

// INI files with the Windows profile semantics:
// - sections and keys match case-insensitively; the first match wins;
// - values are trimmed and one pair of surrounding quotes (" or ') is removed on read;
// - a missing file, section or key gives the default;
// - integer reads take the leading decimal digits, with an optional sign, and give the
//   default when there are none;
// - a write creates the file, section or key as needed and keeps every other line byte for
//   byte; it goes to a temporary file that then replaces the old one, so a failed write
//   leaves the old file whole.
// Files the program creates are UTF-8 without BOM; UTF-8 with BOM and UTF-16LE/BE with BOM
// are read too, and a write keeps the file's encoding.
namespace Profile {

QString GetPrivateProfileString(const QString &section, const QString &key,
                                const QString &defaultValue, const QString &fileName);

int GetPrivateProfileInt(const QString &section, const QString &key, int defaultValue,
                         const QString &fileName);

// Writes key = value into section. An existing key keeps its spelling and only its value
// changes; a new key goes after the last key of the section, a new section at the end of the
// file. False when the file cannot be read or written, and for what would not read back as
// written: an empty key, a key holding '=' or starting with ';', '#' or '[', a section name
// holding ']', or a line break in the section, key or value.
bool WritePrivateProfileString(const QString &section, const QString &key, const QString &value,
                               const QString &fileName);

// Removes a key (every match within the first matching section), or whole sections with
// their lines (every matching section), so that reads give the default afterwards. True
// when it is gone, also when it was never there (a missing file is not created); false
// when the file cannot be read or written.
bool DeletePrivateProfileKey(const QString &section, const QString &key, const QString &fileName);
bool DeletePrivateProfileSection(const QString &section, const QString &fileName);

// The section names of a file, and the keys of one section, in file order (first spelling).
QStringList GetPrivateProfileSectionNames(const QString &fileName);
QStringList GetPrivateProfileKeys(const QString &section, const QString &fileName);

} // namespace Profile
