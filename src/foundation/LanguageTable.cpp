#include "foundation/LanguageTable.h"

#include "foundation/Log.h"
#include "foundation/ResourceBundle.h"

#include <QList>

namespace {

QString Unescape(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 1 < field.size()) {
            const char next = field[++i];
            out.append(next == 'n' ? '\n' : next == 't' ? '\t' : next);
        } else {
            out.append(c);
        }
    }
    return QString::fromUtf8(out);
}

} // namespace

bool CLanguageTable::Parse(const QByteArray &text, QHash<unsigned, QString> &entries,
                           QString *error)
{
    entries.clear();
    auto fail = [&](int line, const QString &why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        entries.clear();
        return false;
    };

    const QList<QByteArray> lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 1 + kLanguageCount)
            return fail(n + 1, QStringLiteral("expected an id and %1 texts").arg(kLanguageCount));
        bool ok = false;
        const unsigned id = fields[0].trimmed().toUInt(&ok);
        if (!ok || id == 0)
            return fail(n + 1, QStringLiteral("bad text id"));
        for (int l = 0; l < kLanguageCount; ++l) {
            if (entries.contains(id + l))
                return fail(n + 1, QStringLiteral("entry %1 is given twice").arg(id + l));
            entries.insert(id + l, Unescape(fields[1 + l]));
        }
    }
    return true;
}

bool CLanguageTable::Load(const QString &bundlePath)
{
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
