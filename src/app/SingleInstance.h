#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QFile;
class QLocalServer;

// One running copy per user. A lock held on a file stands for the named semaphore (the system
// drops it when its holder ends, however it ends); a local socket of the same name lets a
// second copy ask the first to come forward before it ends. Both live in the user's runtime
// directory.
class CSingleInstance : public QObject
{
public:
    explicit CSingleInstance(const QString &name);
    ~CSingleInstance() override;

    // Asks a running copy to come forward; true when none answered.
    bool ActivateRunningInstance();
    // Takes the lock; true when another copy holds it. The first copy keeps the lock and
    // listens for the requests of later copies until it ends.
    bool IsSecondInstance();
    // Runs on the UI thread when a later copy asked this one to come forward.
    void SetOnActivate(std::function<void()> onActivate) { m_onActivate = std::move(onActivate); }

    QString SocketName() const { return m_socketName; }

    static constexpr const char *kRequest = "activate\n";

private:
    void OnNewConnection();

    QString m_socketName;
    QString m_lockPath;
    std::unique_ptr<QFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    std::function<void()> m_onActivate;
};

// Brings the program's current window forward, unless its full-screen bar or its sharing
// tool bar is showing (the user is presenting: leave it undisturbed). A main window hidden to
// the tray is asked to show itself again (WM_RESTORE_WINDOW).
void BringCurrentWindowForward();
