#include "app/SingleInstance.h"

#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "interfaces/INetwork.h"
#include "interfaces/ModuleLoader.h"
#include "interfaces/NetworkLibrary.h"
#include "login/DlgConfList.h"
#include "platform/WndCore.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QWidget>

#include <chrono>
#include <thread>

#include <sys/file.h>

namespace {

constexpr int kConnectTimeoutMs = 1000;
// How long a second copy asks a running copy that does not listen yet (it loads its network
// library on a thread as it starts), and how often. A busy machine can hold that loading up for
// several seconds; the copy has no window, so its wait is seen by nobody.
constexpr int kAnswerDeadlineMs = 20000;
// When the first copy loads its network library if no window is drawn before.
constexpr int kLoadAtTheLatestMs = 1000;
constexpr std::chrono::milliseconds kAskAgainAfter{10};

QString RuntimeDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

} // namespace

void CSingleInstance::ServerRelease::operator()(ILocalServer *server) const
{
    NetworkLibrary::Get()->ReleaseLocalServer(server);
}

CSingleInstance::CSingleInstance(const QString &name)
    : m_socketName(RuntimeDir() + QLatin1Char('/') + name + QStringLiteral(".sock"))
    , m_lockPath(RuntimeDir() + QLatin1Char('/') + name + QStringLiteral(".lock"))
{
}

CSingleInstance::~CSingleInstance()
{
    if (m_waitingForFirstFrame)
        QCoreApplication::instance()->removeEventFilter(this);
    // The loading thread posts to this object: it ends first.
    m_loading = {};
    m_server.reset();
}

bool CSingleInstance::TakeLock()
{
    if (m_lock)
        return true;
    // A lock held on the open file, not a file's presence: nothing to write or to flush to
    // the disk before the first window, and no stale lock after a crash.
    auto lock = std::make_unique<QFile>(m_lockPath);
    if (!lock->open(QIODevice::ReadWrite))
        return false;
    if (::flock(lock->handle(), LOCK_EX | LOCK_NB) != 0)
        return false;
    m_lock = std::move(lock);
    return true;
}

bool CSingleInstance::ActivateRunningInstance()
{
    // Whoever runs holds the lock: without a holder there is nobody to ask, and no library to
    // load for it.
    if (TakeLock())
        return true;
    INetwork *network = NetworkLibrary::Get();
    if (!network)
        return true;
    const QDeadlineTimer deadline(kAnswerDeadlineMs);
    for (;;) {
        if (network->SendLocalRequest(m_socketName, kRequest, kConnectTimeoutMs))
            return false;
        // The running copy ended meanwhile: this one takes its place.
        if (TakeLock() || deadline.hasExpired())
            return true;
        std::this_thread::sleep_for(kAskAgainAfter);
    }
}

bool CSingleInstance::IsSecondInstance()
{
    if (!TakeLock())
        return true;
    // Loading Qt Network with Kerberos and its other libraries while the first window is made
    // holds that window up (the dynamic loader lets one thread load at a time, and a busy
    // machine may stop the loading thread while it holds the loader): the library comes after
    // the first frame. A copy started meanwhile asks until this one listens.
    if (!m_server && !m_loading.IsStarted() && !m_waitingForFirstFrame) {
        m_waitingForFirstFrame = true;
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(kLoadAtTheLatestMs, this, [this] { StartLoading(); });
    }
    return false;
}

bool CSingleInstance::eventFilter(QObject *watched, QEvent *event)
{
    // A window paints itself before its children: the frame is drawn when this event and the
    // flush after it are done.
    if (event->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow()) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_waitingForFirstFrame = false;
        QTimer::singleShot(0, this, [this] { StartLoading(); });
    }
    return QObject::eventFilter(watched, event);
}

void CSingleInstance::StartLoading()
{
    if (m_waitingForFirstFrame) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_waitingForFirstFrame = false;
    }
    if (m_server || m_loading.IsStarted())
        return;
    m_loading = ModuleLoader::LoadAhead({ModuleKind::Network}, [this] {
        QMetaObject::invokeMethod(this, [this] { Listen(); }, Qt::QueuedConnection);
    });
}

void CSingleInstance::Listen()
{
    if (m_server)
        return;
    INetwork *network = NetworkLibrary::Get();
    if (!network)
        return;
    m_server.reset(network->CreateLocalServer());
    if (!m_server->Listen(m_socketName, [this](const QByteArray &request) { OnRequest(request); }))
        QV_LOG_WARN("single-instance socket: %s", qUtf8Printable(m_server->ErrorString()));
}

void CSingleInstance::OnRequest(const QByteArray &request)
{
    if (!request.startsWith("activate"))
        return;
    QV_LOG_INFO("a second copy asked this one to come forward");
    if (m_onActivate)
        m_onActivate();
}

void BringCurrentWindowForward()
{
    // The full-screen bar's title is in the user's language.
    const QString fullScreenBar = GetLangString(11427);
    static const QString kShareToolBar = QStringLiteral("共享工具条");
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const QString title = window->windowTitle();
        if (window->isVisible() && (title == fullScreenBar || title == kShareToolBar)) {
            QV_LOG_INFO("full-screen or sharing bar showing: the window stays as it is");
            return;
        }
    }
    // The program's main window of the moment carries the application title: shown, or
    // hidden to the tray while its run goes on.
    const QString mainTitle = GetLangString(1);
    QWidget *main = nullptr;
    for (QWidget *window : windows) {
        if (window->windowTitle() != mainTitle
            || window->testAttribute(Qt::WA_DontShowOnScreen))
            continue;
        const auto *dialog = dynamic_cast<const CDlgCommon *>(window);
        if (window->isVisible() || (dialog && dialog->IsHiddenToTray())) {
            main = window;
            break;
        }
    }
    if (main && !main->isVisible()) {
        QV_LOG_INFO("the window hidden to the tray is shown again");
        if (auto *core = dynamic_cast<CWndCore *>(main))
            ::PostMessage(core->GetSafeHwnd(), CDlgConfList::WM_RESTORE_WINDOW, 0, 513);
        return;
    }
    QWidget *target = QApplication::activeModalWidget();
    if (!target)
        target = main;
    for (auto it = windows.cbegin(); !target && it != windows.cend(); ++it) {
        if ((*it)->isVisible() && !(*it)->testAttribute(Qt::WA_DontShowOnScreen))
            target = *it;
    }
    if (!target)
        return;
    if (main && main->isMinimized())
        main->showNormal();
    if (target->isMinimized())
        target->showNormal();
    target->raise();
    target->activateWindow();
}
