/*
 * Implements the shared test helpers: default fonts, a parent that logs chosen messages in arrival
 * order, plain images, and a recorder that diverts QDesktopServices URLs while it lives.
 */
#include "UiTestSupport.h"

#include "common/TestSupport.h"
#include "foundation/DisplayScale.h"

#include <QDesktopServices>
#include <QPainter>

namespace UiTest {

void EnsureFonts()
{
    // A positive pixel size means that the fonts already exist, so repeated calls skip the build.
    if (g_fontDefault.pixelSize() <= 0)
        InitDefaultFonts(QStringLiteral("微软雅黑"));
}

RecordingParent::RecordingParent(std::vector<UINT> messages)
{
    for (UINT m : messages) {
        OnMessage(m, [this, m](const Message &msg) {
            notices.push_back({m, msg.wParam, msg.lParam});
            return LRESULT(0);
        });
    }
}

QImage SolidImage(const QColor &color, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

UrlRecorder::UrlRecorder(QStringList schemes) : m_schemes(std::move(schemes))
{
    for (const QString &scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlRecorder::~UrlRecorder()
{
    // Handlers are process-wide and must not outlast the object they call.
    for (const QString &scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

} // namespace UiTest
