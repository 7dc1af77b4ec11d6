/*
 * Turns the bytes of an INI file into a list of lines and back, and answers reads and edits on
 * that list. Loading fixes the encoding first, since splitting, parsing and editing all depend on
 * it. A line holds its bytes beside the kind, name and value parsed from them: lookups use the
 * parsed fields, output joins the bytes. The two must change together, so new and edited lines go
 * through makeLine. A section is not stored as such; it is the run of lines from its header to the
 * next one, found anew for each call.
 */
#include "platform/ProfileDocument.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LEBom("\xFF\xFE", 2);
const QByteArray kUtf16BEBom("\xFE\xFF", 2);

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The size check keeps a lone quote from counting as both ends of a pair. Only one pair goes:
// ''a'' gives 'a', and "a' stays as it is.
QString unquoted(const QString &value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\'')) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

ProfileDocument ProfileDocument::fromBytes(const QByteArray &bytes)
{
    ProfileDocument doc;
    qsizetype start = 0;
    if (bytes.startsWith(kUtf8Bom)) {
        doc.m_encoding = Encoding::Utf8Bom;
        start = kUtf8Bom.size();
    } else if (bytes.startsWith(kUtf16LEBom)) {
        doc.m_encoding = Encoding::Utf16LE;
        start = kUtf16LEBom.size();
    } else if (bytes.startsWith(kUtf16BEBom)) {
        doc.m_encoding = Encoding::Utf16BE;
        start = kUtf16BEBom.size();
    }

    const qsizetype unit = doc.unitSize();
    // A UTF-16 file cut in the middle of a code unit: the odd byte stays at the very end,
    // so that lines added before it keep their alignment.
    const qsizetype end = bytes.size() - (bytes.size() - start) % unit;
    // For a UTF-16 file of 9 bytes start is 2 and (9 - 2) % 2 is 1, so end is 8 and one byte goes
    // to the tail. With one-byte units the remainder is 0 and the tail stays empty.
    doc.m_tail = bytes.mid(end);
    qsizetype lineStart = start;
    // Steps by whole code units: in UTF-16 a 0x0A byte can be half of another character, and a
    // search by bytes would split the line there.
    for (qsizetype i = start; i + unit <= end; i += unit) {
        if (doc.unitAt(bytes, i) != u'\n')
            continue;
        qsizetype contentEnd = i;
        // The check against lineStart comes first, so the look back for '\r' never leaves this
        // line, not even for an empty first line.
        if (contentEnd - unit >= lineStart && doc.unitAt(bytes, contentEnd - unit) == u'\r')
            contentEnd -= unit;
        Line line = doc.makeLine(bytes.mid(lineStart, contentEnd - lineStart));
        // For "abc\r\n" in UTF-8 i is 4 and contentEnd is 3, so the content is "abc" and eol takes
        // the two bytes from 3.
        line.eol = bytes.mid(contentEnd, i + unit - contentEnd);
        doc.m_lines.append(line);
        lineStart = i + unit;
    }
    // The last line without a terminator.
    if (lineStart < end)
        doc.m_lines.append(doc.makeLine(bytes.mid(lineStart, end - lineStart)));
    return doc;
}

// fromBytes leaves the BOM out of the first line, so it is put back here. Without edits the result
// equals the bytes that were read.
QByteArray ProfileDocument::toBytes() const
{
    QByteArray bytes;
    switch (m_encoding) {
    case Encoding::Utf8:
        break;
    case Encoding::Utf8Bom:
        bytes = kUtf8Bom;
        break;
    case Encoding::Utf16LE:
        bytes = kUtf16LEBom;
        break;
    case Encoding::Utf16BE:
        bytes = kUtf16BEBom;
        break;
    }
    for (const Line &line : m_lines)
        bytes += line.content + line.eol;
    return bytes + m_tail;
}

// A line "key=" gives an empty string, not nullopt, so a caller can tell an empty value from a
// missing one. A key that stands only in a second section of the same name is not found.
std::optional<QString> ProfileDocument::value(const QString &section, const QString &key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const QString name = key.trimmed();
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line &line = m_lines.at(i);
        if (line.kind == Kind::Key && sameName(line.name, name))
            return unquoted(line.value);
    }
    return std::nullopt;
}

QStringList ProfileDocument::sectionNames() const
{
    QStringList names;
    for (const Line &line : m_lines) {
        if (line.kind == Kind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

// A missing section and one without keys both give an empty list.
QStringList ProfileDocument::keys(const QString &section) const
{
    QStringList names;
    const qsizetype header = findSection(section);
    if (header < 0)
        return names;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line &line = m_lines.at(i);
        if (line.kind == Kind::Key && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

bool ProfileDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    // Trimmed as the lookups trim, so that a name written here is found again by the same
    // argument.
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    const qsizetype header = findSection(sectionName);
    if (header < 0) {
        insertLine(m_lines.size(), u'[' + sectionName + u']');
        insertLine(m_lines.size(), keyName + u'=' + value);
        return true;
    }

    const qsizetype end = sectionEnd(header);
    // Starting at the header puts the first key of an empty section right below it. For the lines
    // [a], x=1, blank, [b] the loop ends with lastKey 1, so a new key goes in at 2, above the
    // blank line.
    qsizetype lastKey = header;
    for (qsizetype i = header + 1; i < end; ++i) {
        Line &line = m_lines[i];
        if (line.kind != Kind::Key)
            continue;
        if (!sameName(line.name, keyName)) {
            lastKey = i;
            continue;
        }
        // Keep the bytes up to the '=' and the blanks after it; only the value changes.
        const qsizetype unit = unitSize();
        qsizetype pos = 0;
        while (pos + unit <= line.content.size() && unitAt(line.content, pos) != u'=')
            pos += unit;
        // For "Name = old" the '=' is at 5; pos moves on to 6 and past the blank to 7, so "Name =
        // " is kept and the new value follows. Working on the bytes also keeps those before the
        // value that do not decode.
        pos += unit;
        while (pos + unit <= line.content.size() &&
               (unitAt(line.content, pos) == u' ' || unitAt(line.content, pos) == u'\t')) {
            pos += unit;
        }
        const QByteArray content = line.content.left(pos) + encode(value);
        if (content == line.content)
            return false;
        // Parsed again so that name and value agree with the new bytes. makeLine leaves eol empty,
        // so the old terminator is carried over.
        Line changed = makeLine(content);
        changed.eol = line.eol;
        line = changed;
        return true;
    }
    insertLine(lastKey + 1, keyName + u'=' + value);
    return true;
}

bool ProfileDocument::removeKey(const QString &section, const QString &key)
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return false;
    const QString name = key.trimmed();
    bool removed = false;
    // Runs backwards because a removal shifts only the lines after it; the indexes still to visit
    // stay right.
    for (qsizetype i = sectionEnd(header) - 1; i > header; --i) {
        const Line &line = m_lines.at(i);
        if (line.kind == Kind::Key && sameName(line.name, name)) {
            m_lines.removeAt(i);
            removed = true;
        }
    }
    return removed;
}

bool ProfileDocument::removeSection(const QString &section)
{
    bool removed = false;
    // Indexes are stale after a removal, so each pass searches from the top. It ends because a
    // pass removes at least the header.
    for (qsizetype header = findSection(section); header >= 0; header = findSection(section)) {
        m_lines.remove(header, sectionEnd(header) - header);
        removed = true;
    }
    return removed;
}

// Expects a fresh line: text that fits no case leaves kind at Other. The order of the tests
// matters: "; a=1" is a comment and "[a=b" is no key line. The first '=' divides, so "a = b = c"
// has the name "a" and the value "b = c", while "=x" has no key and is ignored.
void ProfileDocument::parse(Line &line, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'#')) {
        line.kind = Kind::Comment;
    } else if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = trimmed.mid(1, close - 1).trimmed();
        }
    } else {
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals > 0) {
            line.kind = Kind::Key;
            line.name = trimmed.left(equals).trimmed();
            line.value = trimmed.mid(equals + 1).trimmed();
        }
    }
}

// Each line is decoded by itself. Stateless keeps a sequence cut off at the line's end from being
// held back for a next call, and ConvertInitialBom keeps a U+FEFF at the start of a line as a
// character instead of dropping it.
QString ProfileDocument::decode(const QByteArray &bytes) const
{
    const auto flags =
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
    switch (m_encoding) {
    case Encoding::Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE, flags).decode(bytes);
    case Encoding::Utf16BE:
        return QStringDecoder(QStringConverter::Utf16BE, flags).decode(bytes);
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        break;
    }
    return QStringDecoder(QStringConverter::Utf8, flags).decode(bytes);
}

// Writes no BOM, since the result goes into the middle of a file; toBytes adds the only one.
QByteArray ProfileDocument::encode(const QString &text) const
{
    const auto flags = QStringConverter::Flag::Stateless;
    switch (m_encoding) {
    case Encoding::Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE, flags).encode(text);
    case Encoding::Utf16BE:
        return QStringEncoder(QStringConverter::Utf16BE, flags).encode(text);
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        break;
    }
    return QStringEncoder(QStringConverter::Utf8, flags).encode(text);
}

qsizetype ProfileDocument::unitSize() const
{
    return m_encoding == Encoding::Utf16LE || m_encoding == Encoding::Utf16BE ? 2 : 1;
}

// The caller makes sure that a whole unit fits at index. The bytes 3D 00 in UTF-16LE give 0x003D,
// '='. In UTF-8 this is a single byte, which is enough to compare with ASCII characters, as no
// byte of a longer sequence is below 0x80. The cast to uchar keeps high bytes from turning
// negative.
char16_t ProfileDocument::unitAt(const QByteArray &bytes, qsizetype index) const
{
    const auto byte = [&bytes](qsizetype i) { return char16_t(uchar(bytes.at(i))); };
    switch (m_encoding) {
    case Encoding::Utf16LE:
        return char16_t(byte(index) | byte(index + 1) << 8);
    case Encoding::Utf16BE:
        return char16_t(byte(index) << 8 | byte(index + 1));
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        break;
    }
    return byte(index);
}

ProfileDocument::Line ProfileDocument::makeLine(const QByteArray &content) const
{
    Line line;
    line.content = content;
    parse(line, decode(content));
    return line;
}

// The first terminator found serves for new lines, so a file that starts with "\r\n" goes on with
// it.
QByteArray ProfileDocument::lineEnding() const
{
    for (const Line &line : m_lines) {
        if (!line.eol.isEmpty())
            return line.eol;
    }
    return encode(QStringLiteral("\n"));
}

void ProfileDocument::insertLine(qsizetype index, const QString &text)
{
    const QByteArray eol = lineEnding();
    // A last line without a terminator must get one first, or "a=1" and a new "b=2" would run
    // together as "a=1b=2".
    if (index > 0 && m_lines.at(index - 1).eol.isEmpty())
        m_lines[index - 1].eol = eol;
    Line line = makeLine(encode(text));
    line.eol = eol;
    m_lines.insert(index, line);
}

qsizetype ProfileDocument::findSection(const QString &section) const
{
    const QString name = section.trimmed();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (line.kind == Kind::Section && sameName(line.name, name))
            return i;
    }
    return -1;
}

qsizetype ProfileDocument::sectionEnd(qsizetype header) const
{
    qsizetype end = header + 1;
    while (end < m_lines.size() && m_lines.at(end).kind != Kind::Section)
        ++end;
    return end;
}
