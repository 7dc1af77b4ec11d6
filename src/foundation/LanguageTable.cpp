/*
 * Reads the language table out of a resource bundle into a hash from entry number to text. Load
 * fetches the table's bytes and hands them to Parse, which walks them line by line, has
 * SplitFields cut each line at its tabs and Unescape decode each text. Parse fills a hash that its
 * caller supplies, so Load takes over only a table that was accepted whole.
 */
#include "foundation/LanguageTable.h"

#include "foundation/Log.h"
#include "foundation/ResourceBundle.h"

namespace {

QString Unescape(QByteArrayView field)
{
    // Most texts hold no escape: they are converted as they stand.
    if (!field.contains('\\'))
        return QString::fromUtf8(field);
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // The character after a backslash is consumed with it, so an escaped backslash followed by
        // "n" gives a backslash and an "n", not a line break. A lone backslash at the end is kept.
        if (c == '\\' && i + 1 < field.size()) {
            const char next = field[++i];
            out.append(next == 'n' ? '\n' : next == 't' ? '\t' : next);
        } else {
            out.append(c);
        }
    }
    return QString::fromUtf8(out);
}

// Splits a line at its tabs into at most `max` fields; the number of fields it has.
qsizetype SplitFields(QByteArrayView line, QByteArrayView *fields, qsizetype max)
{
    qsizetype count = 0;
    qsizetype start = 0;
    while (true) {
        const qsizetype tab = line.indexOf('\t', start);
        const qsizetype end = tab < 0 ? line.size() : tab;
        if (count < max)
            fields[count] = line.sliced(start, end - start);
        // Counts on past max without storing, so a line with five fields returns 5 and is refused
        // rather than cut short.
        ++count;
        if (tab < 0)
            return count;
        start = tab + 1;
    }
}

} // namespace

bool CLanguageTable::Parse(const QByteArray &text, QHash<unsigned, QString> &entries,
                           QString *error)
{
    entries.clear();
    auto fail = [&](int line, const QString &why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        // Drops what earlier lines gave, so a refused table leaves no entries.
        entries.clear();
        return false;
    };

    // The table is read where it lies: a line and its fields are views into the text.
    const QByteArrayView all(text);
    entries.reserve((all.count('\n') + 1) * kLanguageCount);
    qsizetype pos = 0;
    // With pos equal to the size, a text ending in a line break gives one last empty line, which
    // is skipped.
    for (int n = 1; pos <= all.size(); ++n) {
        qsizetype end = all.indexOf('\n', pos);
        if (end < 0)
            end = all.size();
        QByteArrayView line = all.sliced(pos, end - pos);
        pos = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QByteArrayView fields[1 + kLanguageCount];
        if (SplitFields(line, fields, 1 + kLanguageCount) != 1 + kLanguageCount)
            return fail(n, QStringLiteral("expected an id and %1 texts").arg(kLanguageCount));
        bool ok = false;
        const unsigned id = fields[0].trimmed().toUInt(&ok);
        if (!ok || id == 0)
            return fail(n, QStringLiteral("bad text id"));
        for (int l = 0; l < kLanguageCount; ++l) {
            // Id 10 fills 10, 11 and 12, so a later id 12 is refused while 13 is accepted.
            if (entries.contains(id + l))
                return fail(n, QStringLiteral("entry %1 is given twice").arg(id + l));
            entries.insert(id + l, Unescape(fields[1 + l]));
        }
    }
    return true;
}

bool CLanguageTable::Load(const QString &bundlePath)
{
    // Cleared first, so a failed reload leaves no texts of the earlier bundle.
    Clear();
    CResourceBundle bundle;
    if (!bundle.Open(bundlePath))
        return false;
    bool found = false;
    const QByteArray text = bundle.Read(QLatin1String(kTablePath), &found);
    if (!found)
        return false;
    QHash<unsigned, QString> entries;
    QString error;
    if (!Parse(text, entries, &error)) {
        // Every text of the program would read "Not found": say where the table breaks.
        QV_LOG_WARN("the language table in %s is refused, %s", qUtf8Printable(bundlePath),
                    qUtf8Printable(error));
        return false;
    }
    m_entries = std::move(entries);
    m_loaded = true;
    return true;
}

void CLanguageTable::Clear()
{
    m_entries.clear();
    m_loaded = false;
}
