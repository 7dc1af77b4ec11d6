#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// Finds the skin image ids that the program's sources name. An id reaches the skin through a
// loading call (LoadPNG, LoadImages, SetBackgroundImage, LoadBitmap, ...); the scan follows
// each argument of such a call back to its numbers: literals, constants, enum values, array
// initialisers, both arms of a condition, the return values of a function, members set from
// an argument, and the arguments of helpers that hand their own integer parameters on to a
// loading call (a MakeButton(parent, id, normal, hover) gets its callers' numbers).
class CSkinIdScan
{
public:
    enum class Kind { Png, Bitmap, Cursor };

    struct Use
    {
        unsigned id = 0;
        Kind kind = Kind::Png;
        QString where; // file:line of the call that names it
    };

    // Adds one source file; name is its path, used for messages and to pair a header with its
    // implementation (same base name).
    void AddFile(const QString &name, const QString &text);
    // Adds every .cpp and .h below dir, at any depth.
    int AddTree(const QString &dir);

    // Every id named, with the first place that names it, per kind.
    QList<Use> Scan();
    // Arguments of loading calls that the scan could not follow to a number ("file:line expr").
    const QStringList &Unresolved() const { return m_unresolved; }

private:
    struct File
    {
        QString name;
        QString stem; // base name without suffix: pairs X.h with X.cpp
        QString code; // comments and string literals blanked, lines kept
    };
    struct Function
    {
        int file = 0;
        QString name;
        QStringList params;    // parameter names in order
        QList<bool> integral;  // whether each parameter has an integer type
        int bodyBegin = 0;     // offsets in the file's code
        int bodyEnd = 0;
    };
    struct Loader
    {
        Kind kind;
        int position; // argument index that carries the id; -1: every argument
    };
    struct Values
    {
        QSet<unsigned> ids;
        bool unresolved = false;
    };

    void FindFunctions(int file);
    const Function *Enclosing(int file, int offset) const;
    void ScanCalls(const QString &name, const Loader &loader, QMap<QString, Use> &uses);
    Values Evaluate(const QString &expr, int file, int offset, const Loader &loader, int depth);
    Values ResolveName(const QString &name, int file, int offset, const Loader &loader,
                       int depth);
    Values ReturnsOf(const QString &name, const Loader &loader, int depth);

    QList<File> m_files;
    QList<Function> m_functions;
    QMap<QString, QList<Loader>> m_loaders;
    QStringList m_unresolved;
};
