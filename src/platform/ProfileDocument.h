#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The lines of one INI file, each kept as the exact bytes it was read with, so that a
// change touches only the lines it changes. Lines are split at '\n' code units; a line
// ending "\r\n" keeps its '\r'. Bytes that do not decode (junk, a wrong encoding) stay as
// they are in the file and only read as U+FFFD.
//
// A line is one of:
// - a section header: '[' name ']' (the name is trimmed; text after ']' is ignored);
// - a comment: first non-blank character ';' or '#';
// - a key line: anything else with a key before its first '=': trimmed key '=' trimmed value;
// - anything else (blank, "[unterminated", text without '='), which is kept and ignored.
// Key lines before the first section header belong to no section. Names match
// case-insensitively and the first match wins.
class ProfileDocument
{
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE };

    // An empty document: UTF-8 without BOM, "\n" line endings.
    ProfileDocument() = default;

    // Splits a file's bytes into lines; the BOM decides the encoding (UTF-8 without one).
    static ProfileDocument fromBytes(const QByteArray &bytes);
    QByteArray toBytes() const;

    Encoding encoding() const { return m_encoding; }

    // The trimmed value of the first matching key of the first matching section, with one
    // pair of surrounding quotes (both " or both ') removed; nullopt when there is none.
    std::optional<QString> value(const QString &section, const QString &key) const;

    // Section names in file order, each once (first spelling).
    QStringList sectionNames() const;
    // The keys of the first matching section in file order, each once (first spelling).
    QStringList keys(const QString &section) const;

    // Sets the value of the first matching key of the first matching section, keeping the
    // text up to the value as it is; adds the key after the section's last key line (or
    // after its header) or a new section at the end. Returns whether any byte changed.
    bool setValue(const QString &section, const QString &key, const QString &value);

    // Removes every matching key line of the first matching section, so that a read gives
    // the default afterwards. Returns whether anything was removed.
    bool removeKey(const QString &section, const QString &key);

    // Removes every matching section: its header and all lines up to the next header.
    // Returns whether anything was removed.
    bool removeSection(const QString &section);

private:
    enum class Kind { Other, Comment, Section, Key };

    struct Line
    {
        QByteArray content; // encoded bytes without the line terminator
        QByteArray eol;     // encoded "\n" or "\r\n"; empty on a last line without one
        Kind kind = Kind::Other;
        QString name;  // trimmed section or key name
        QString value; // trimmed value (key lines), quotes not yet removed
    };

    static void parse(Line &line, const QString &text);
    QString decode(const QByteArray &bytes) const;
    QByteArray encode(const QString &text) const;
    qsizetype unitSize() const;
    char16_t unitAt(const QByteArray &bytes, qsizetype index) const;
    Line makeLine(const QByteArray &content) const;
    QByteArray lineEnding() const;
    void insertLine(qsizetype index, const QString &text);

    // Index of the first matching section header, or -1.
    qsizetype findSection(const QString &section) const;
    // One past the last line of the section whose header is at index header.
    qsizetype sectionEnd(qsizetype header) const;

    Encoding m_encoding = Encoding::Utf8;
    QList<Line> m_lines;
    QByteArray m_tail; // an odd byte at the end of a UTF-16 file
};
