#include "video/VideoDirectOutput.h"

#include "foundation/Log.h"
#include "interfaces/IMediaWindowHost.h"
#include "platform/QtXcbConnection.h"
#include "platform/XRequestFence.h"
#include "platform/XShmPicture.h"

#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <optional>

CVideoDirectOutput::CVideoDirectOutput(QWidget &window)
    : m_window(window), m_connection(QtXcbConnection()),
      m_slots(std::make_shared<CVideoPictureSlots>())
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    QObject::connect(&m_settle, &QTimer::timeout, &m_window, [this] {
        if (!m_latestTarget.isEmpty())
            m_window.update(m_latestTarget);
    });
}

CVideoDirectOutput::~CVideoDirectOutput()
{
    // A picture being converted on a decoding thread goes when that is done.
    m_slots->Close();
}

bool CVideoDirectOutput::Available()
{
    return QtXcbConnection() != nullptr;
}

std::shared_ptr<CVideoPictureSlots> CVideoDirectOutput::Slots() const
{
    return m_refused ? nullptr : m_slots;
}

bool CVideoDirectOutput::Show(const IVideoPicture &picture, const QRect &target,
                              std::shared_ptr<CVideoPictureSlots::Loan> converted)
{
    // Until it is put, the latest picture is not this window's: a repaint converts it anew.
    m_latestSource = nullptr;
    // The connection and the window's fence are looked up once, not for each picture; the scale
    // is the X window's own (the widget's is looked up through its screen each time).
    if (!m_connection || m_refused || target.isEmpty() || !m_window.isVisible())
        return false;
    QWidget *native = m_window.internalWinId() ? &m_window : m_window.nativeParentWidget();
    const QWindow *handle = native ? native->windowHandle() : nullptr;
    if (!handle || !handle->isExposed() || handle->devicePixelRatio() != 1.0)
        return false;
    QPoint offset;
    const QRegion uncovered = UncoveredPart(m_window, target, native, &offset);
    if (uncovered.isEmpty())
        return false;
    CXRequestFence &fence = FenceOf(native);
    GiveBackRead(fence);
    std::shared_ptr<CVideoPictureSlots::Loan> loan = std::move(converted);
    if (loan && loan->Picture().Size() != target.size())
        loan.reset();
    if (loan && !m_convertedAhead) {
        QV_LOG_INFO("video window %dx%d: pictures converted on the thread that decoded them",
                    target.width(), target.height());
        m_convertedAhead = true;
    }
    if (!loan) {
        loan = m_slots->BorrowAt(target.size(), [this](QSize size) {
            auto made = std::make_shared<CXShmPicture>(m_connection, size);
            if (made->IsValid())
                return made;
            // No shared memory with this server (another machine's, or refused): the window
            // paints its pictures itself from now on.
            m_refused = true;
            return std::shared_ptr<CXShmPicture>();
        });
        if (!loan) {
            // Both still read, as far as this fence knows (the window may have moved to another
            // top-level window): a question asked now tells the next picture.
            if (!m_refused)
                fence.Note();
            return false;
        }
        CXShmPicture &free = loan->Picture();
        if (!picture.ConvertInto(free.Bits(), free.BytesPerLine(), target.size()))
            return false;
    }
    CXShmPicture &shown = loan->Picture();
    QImage &image = shown.Image();
    // The window's own marks over the picture (its name, the speaking mark) go into it.
    bool marked = false;
    {
        std::optional<QPainter> painter;
        for (QObject *object : m_window.children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (!child || child->isWindow() || !child->isVisible()
                || !child->geometry().intersects(target))
                continue;
            if (!painter)
                painter.emplace(&image);
            child->render(&*painter, child->pos() - target.topLeft(), QRegion(),
                          QWidget::DrawChildren);
            marked = true;
        }
    }
    if (!shown.Put(std::uint32_t(native->internalWinId()), target.topLeft() + offset,
                   uncovered))
        return false;
    fence.Note();
    if (!m_shown) {
        QV_LOG_INFO("video window %dx%d: pictures put on the screen past the backing store",
                    target.width(), target.height());
        m_shown = true;
    }
    RetireLatest();
    // The one shown before this one is free for the next picture once the server read it.
    GiveBackRead(fence);
    m_latest = std::move(loan);
    m_latestSource = &picture;
    m_latestTarget = target;
    m_latestMarked = marked;
    m_settle.start();
    return true;
}

const QImage *CVideoDirectOutput::Latest(const IVideoPicture *picture, QSize size) const
{
    if (!m_latest || m_latestMarked || !picture || picture != m_latestSource
        || m_latest->Picture().Size() != size)
        return nullptr;
    return &m_latest->Picture().Image();
}

void CVideoDirectOutput::Forget()
{
    RetireLatest();
    m_latestSource = nullptr;
    m_latestTarget = QRect();
    m_settle.stop();
}

void CVideoDirectOutput::RetireLatest()
{
    if (m_latest && m_latest->Picture().WasPut())
        m_read.push_back(std::move(m_latest));
    m_latest.reset();
}

void CVideoDirectOutput::GiveBackRead(CXRequestFence &fence)
{
    std::erase_if(m_read, [&fence](const std::shared_ptr<CVideoPictureSlots::Loan> &loan) {
        return fence.Done(loan->Picture().LastPut());
    });
}

QRegion CVideoDirectOutput::UncoveredPart(const QWidget &window, const QRect &target,
                                          const QWidget *native, QPoint *offset)
{
    // In the window's coordinates (its own children are drawn into the picture); up to the
    // widget with the X window, what each parent shows of its child and the child's siblings
    // stacked above it (later in the parent's list).
    QRegion uncovered(target & window.rect());
    QPoint origin; // the current widget's top left, in the window's coordinates
    for (const QWidget *widget = &window; widget != native && !uncovered.isEmpty();) {
        const QWidget *parent = widget->parentWidget();
        if (!parent)
            return {};
        origin -= widget->pos();
        uncovered &= QRect(origin, parent->size());
        bool above = false;
        for (const QObject *object : parent->children()) {
            if (object == widget) {
                above = true;
                continue;
            }
            const auto *sibling = qobject_cast<const QWidget *>(object);
            if (above && sibling && !sibling->isWindow() && sibling->isVisible())
                uncovered -= sibling->geometry().translated(origin);
        }
        widget = parent;
    }
    *offset = -origin;
    return uncovered.translated(-origin);
}

CXRequestFence &CVideoDirectOutput::FenceOf(QWidget *native)
{
    // The windows of one top-level window share one: its answers cover all their puts.
    QWidget *top = native->window();
    if (m_fence && m_fence->parent() == top)
        return *m_fence;
    auto *fence = dynamic_cast<CXRequestFence *>(top->findChild<QObject *>(
        QLatin1String(CXRequestFence::kObjectName), Qt::FindDirectChildrenOnly));
    if (!fence)
        fence = new CXRequestFence(m_connection, top);
    m_fence = fence;
    return *fence;
}
