#pragma once

#include "foundation/AheadWork.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ILocalServer;
class QFile;

// One running copy per user. A lock held on a file stands for the named semaphore (the system
// drops it when its holder ends, however it ends); a local socket of the same name lets a
// second copy ask the first to come forward before it ends. Both live in the user's runtime
// directory. The socket comes from the program's network library, which the first copy loads
// on a thread once its first window's first frame is drawn (the dynamic loader's work would
// hold that frame up) and listens with once it is there.
class CSingleInstance : public QObject
{
public:
    explicit CSingleInstance(const QString &name);
    ~CSingleInstance() override;

    // Asks a running copy to come forward; true when none answered. No copy runs while nobody
    // holds the lock, which this copy then takes. A running copy that does not listen yet (it
    // has just started) is asked again until it does, for a few seconds at most.
    bool ActivateRunningInstance();
    // Takes the lock; true when another copy holds it. The first copy keeps the lock and
    // listens for the requests of later copies until it ends, from shortly after its first
    // window's first frame (or a second after this call, if no window is drawn by then).
    bool IsSecondInstance();
    // Runs on the UI thread when a later copy asked this one to come forward.
    void SetOnActivate(std::function<void()> onActivate) { m_onActivate = std::move(onActivate); }
    // Whether the first copy listens yet (once its network library is loaded).
    bool IsListening() const { return m_server != nullptr; }

    QString SocketName() const { return m_socketName; }

    static constexpr const char *kRequest = "activate\n";

private:
    struct ServerRelease
    {
        void operator()(ILocalServer *server) const;
    };

    bool eventFilter(QObject *watched, QEvent *event) override;
    bool TakeLock();
    void StartLoading();
    void Listen();
    void OnRequest(const QByteArray &request);

    QString m_socketName;
    QString m_lockPath;
    std::unique_ptr<QFile> m_lock;
    std::unique_ptr<ILocalServer, ServerRelease> m_server;
    std::function<void()> m_onActivate;
    // The first copy waits for its first window's first frame before it loads the library.
    bool m_waitingForFirstFrame = false;
    // Loads the network library for the first copy's socket; joined first when the object goes.
    AheadWork m_loading;
};

// Brings the program's current window forward, unless its full-screen bar or its sharing
// tool bar is showing (the user is presenting: leave it undisturbed). A main window hidden to
// the tray is asked to show itself again (WM_RESTORE_WINDOW).
void BringCurrentWindowForward();
