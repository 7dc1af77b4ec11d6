/*
 * Registers a resource file under a numbered root and reads its contents through Qt's ":" paths.
 * m_path and m_root are set together once registration succeeds, and Close needs the same pair to
 * unregister.
 */
#include "foundation/ResourceBundle.h"

#include <QFile>
#include <QFileInfo>
#include <QResource>

#include <atomic>

namespace {
// Atomic, so that bundles opened on different threads get different roots.
std::atomic<unsigned> g_nextBundle{1};
}

CResourceBundle::~CResourceBundle()
{
    Close();
}

bool CResourceBundle::Open(const QString &path)
{
    // A failed Open therefore leaves the bundle closed, not on its former file.
    Close();
    if (!QFileInfo(path).isFile())
        return false;
    const QString root = QStringLiteral("/qvbundle%1").arg(g_nextBundle.fetch_add(1));
    if (!QResource::registerResource(path, root))
        return false;
    m_path = path;
    m_root = root;
    return true;
}

void CResourceBundle::Close()
{
    if (m_root.isEmpty())
        return;
    QResource::unregisterResource(m_path, m_root);
    m_root.clear();
    m_path.clear();
}

QByteArray CResourceBundle::Read(const QString &path, bool *found) const
{
    if (found)
        *found = false;
    if (m_root.isEmpty())
        return {};
    // path must begin with '/': ":/qvbundle1/png/100.png".
    QFile file(u':' + m_root + path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (found)
        *found = true;
    return file.readAll();
}

bool CResourceBundle::Contains(const QString &path) const
{
    return !m_root.isEmpty() && QFileInfo::exists(u':' + m_root + path);
}
