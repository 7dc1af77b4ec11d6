/*
 * An application-wide event filter and a time-limit timer both lead to one final step, which grabs
 * the primary screen, logs the outcome and calls the completion callback, whether or not the
 * picture was saved.
 */
#include "app/ScreenshotOnShow.h"

#include "foundation/Log.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

CScreenshotOnShow::CScreenshotOnShow(const QString &file, std::function<void()> onDone,
                                     int delayMs, int limitMs)
    : m_file(file), m_onDone(std::move(onDone)), m_delayMs(delayMs)
{
    qApp->installEventFilter(this);
    QTimer::singleShot(limitMs, this, [this] {
        // A window shown at 29 s with the default times disarms this limit, and the picture comes
        // at about 32 s.
        if (!m_bArmed) {
            QV_LOG_WARN("screenshot mode: no window shown in time");
            Finish();
        }
    });
}

CScreenshotOnShow::~CScreenshotOnShow()
{
    qApp->removeEventFilter(this);
}

bool CScreenshotOnShow::SaveScreen(const QString &file)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QPixmap shot = screen->grabWindow(0);
    // A folder that could not be made shows up as a failed save.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return !shot.isNull() && shot.save(file, "PNG");
}

bool CScreenshotOnShow::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_bArmed && event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        // Child widgets, windows kept off the screen and tooltips don't start the delay.
        if (widget->isWindow() && !widget->testAttribute(Qt::WA_DontShowOnScreen)
            && widget->windowType() != Qt::ToolTip) {
            m_bArmed = true;
            QTimer::singleShot(m_delayMs, this, [this] { Finish(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void CScreenshotOnShow::Finish()
{
    // After a time-limit shot a late window can still start the delay timer; this keeps the
    // callback to one call.
    if (m_bDone)
        return;
    m_bDone = true;
    if (SaveScreen(m_file))
        QV_LOG_INFO("screenshot saved to %s", qUtf8Printable(m_file));
    else
        QV_LOG_WARN("screenshot could not be saved to %s", qUtf8Printable(m_file));
    if (m_onDone)
        m_onDone();
}
