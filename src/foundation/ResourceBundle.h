#pragma once

#include <QByteArray>
#include <QString>

// A Qt binary resource file (made with rcc --binary) registered while the object lives, under
// a root of its own, so that bundles can be opened, closed and replaced at run time.
class CResourceBundle
{
public:
    CResourceBundle() = default;
    ~CResourceBundle();
    CResourceBundle(const CResourceBundle &) = delete;
    CResourceBundle &operator=(const CResourceBundle &) = delete;

    // Registers the file; false when it is missing or not a resource file.
    bool Open(const QString &path);
    void Close();
    bool IsOpen() const { return !m_root.isEmpty(); }

    // The bytes of the file at path inside the bundle ("/png/100.png"); found tells whether it
    // exists, since a file may be empty.
    QByteArray Read(const QString &path, bool *found = nullptr) const;
    bool Contains(const QString &path) const;

private:
    QString m_path;
    QString m_root;
};
