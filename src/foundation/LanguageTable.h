#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The language texts of the program, read from the language bundle (a Qt binary resource file
// beside the executable). The bundle holds one table: every line gives a text id T and its
// texts in language 0, 1 and 2 (simplified Chinese, English, traditional Chinese); they
// become the entries T, T + 1 and T + 2, so that the text of language L is entry T + L.
class CLanguageTable
{
public:
    static constexpr int kLanguageCount = 3;
    // The path of the table inside the bundle.
    static constexpr const char *kTablePath = "/language/Language.txt";

    // Reads the bundle; false (and an empty table) when it is missing or holds no valid table.
    bool Load(const QString &bundlePath);
    void Clear();
    bool IsLoaded() const { return m_loaded; }

    // The entry, or a null string when there is none.
    QString Entry(unsigned entry) const { return m_entries.value(entry); }
    const QHash<unsigned, QString> &Entries() const { return m_entries; }

    // Parses the table text (UTF-8). Lines: "id<TAB>text0<TAB>text1<TAB>text2"; empty lines
    // and lines starting with '#' are skipped; "\n", "\t" and "\\" in a text stand for a line
    // break, a tab and a backslash. False with a reason for a malformed line, an id of 0, or
    // two ids whose entries overlap.
    static bool Parse(const QByteArray &text, QHash<unsigned, QString> &entries,
                      QString *error = nullptr);

private:
    QHash<unsigned, QString> m_entries;
    bool m_loaded = false;
};
