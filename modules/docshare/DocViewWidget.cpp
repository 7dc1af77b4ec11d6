/*
 * Shows one document page with its annotations and turns mouse input into new strokes. PageRect
 * decides where the page lies, and painting, mouse mapping and the zoom figure take it from there,
 * so they agree at each size and zoom. A press starts m_current, moves extend it and the release
 * hands it to the sink. The widget does not add it to the page's strokes itself, so it stays
 * visible only if the caller puts it there.
 */
#include "DocViewWidget.h"

#include "DocPages.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMargin = 8;
constexpr double kPointsToPixels = 96.0 / 72.0;

} // namespace

DocViewWidget::DocViewWidget(QWidget *container) : QWidget(container)
{
    setObjectName(QStringLiteral("DocView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void DocViewWidget::Show(const DocPages *pages, int page, int zoomStep,
                         const std::vector<DocStroke> *strokes)
{
    // The pointers are kept, not what they point to: pages and strokes must stay alive until
    // another call replaces them.
    m_pages = pages;
    m_page = page;
    m_zoomStep = zoomStep;
    m_strokes = strokes;
    update();
}

void DocViewWidget::SetTool(int tool, int size, int colour)
{
    m_tool = tool;
    m_size = size;
    m_colour = colour;
    setCursor(DocStroke::IsDrawingTool(tool) ? Qt::CrossCursor : Qt::ArrowCursor);
}

QRect DocViewWidget::PageRect() const
{
    if (!m_pages)
        return {};
    const QSizeF points = m_pages->PageSize(m_page);
    if (points.isEmpty())
        return {};
    QSizeF size;
    if (m_zoomStep <= 0) {
        const QSizeF room(std::max(1, width() - 2 * kMargin), std::max(1, height() - 2 * kMargin));
        size = points.scaled(room, Qt::KeepAspectRatio);
    } else {
        // Step 4 is 100 %: a page 612 points wide becomes 816 pixels.
        size = points * (kPointsToPixels * 0.25 * std::min(m_zoomStep, 6));
    }
    const QSize whole(std::max(1, int(size.width())), std::max(1, int(size.height())));
    // A page larger than the window gets a negative left or top, so its middle stays in view.
    return QRect(QPoint((width() - whole.width()) / 2, (height() - whole.height()) / 2), whole);
}

int DocViewWidget::ZoomPercent() const
{
    const QRect page = PageRect();
    const QSizeF points = m_pages ? m_pages->PageSize(m_page) : QSizeF();
    if (page.isEmpty() || points.isEmpty())
        return 0;
    return int(100.0 * page.width() / (points.width() * kPointsToPixels) + 0.5);
}

void DocViewWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xE8, 0xE8, 0xE8));
    const QRect page = PageRect();
    if (page.isEmpty())
        return;
    // The page is rendered again only for another document, page or size; strokes are drawn over
    // the cached image.
    if (m_cache.size() != page.size() || m_cachePages != m_pages || m_cachePage != m_page) {
        m_cache = m_pages->Render(m_page, page.size());
        m_cachePages = m_pages;
        m_cachePage = m_page;
    }
    painter.drawImage(page.topLeft(), m_cache);
    if (m_strokes)
        DocStroke::Paint(painter, page, *m_strokes);
    if (m_pressed && !m_current.points.empty() && m_current.tool != DocStroke::Eraser)
        DocStroke::Paint(painter, page, {m_current});
}

QPoint DocViewWidget::ToPage(const QPointF &pos) const
{
    const QRect page = PageRect();
    const double x = (pos.x() - page.left()) * 65535.0 / std::max(1, page.width());
    const double y = (pos.y() - page.top()) * 65535.0 / std::max(1, page.height());
    // A drag past the edge stays on the edge. On a page 400 pixels wide, a point 200 pixels from
    // its left side gives 32767.
    return {int(std::clamp(x, 0.0, 65535.0)), int(std::clamp(y, 0.0, 65535.0))};
}

void DocViewWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_drawing || !m_pages || !DocStroke::IsDrawingTool(m_tool)
        || event->button() != Qt::LeftButton || !PageRect().contains(event->position().toPoint()))
        return;
    m_current = DocStroke{};
    m_current.tool = uint8_t(m_tool);
    m_current.size = uint8_t(m_size);
    m_current.colour = uint8_t(m_colour);
    m_current.points.push_back(ToPage(event->position()));
    if (m_tool == DocStroke::Text) {
        // The words are typed in place; Enter puts them on the page.
        delete m_textEdit.data();
        m_textEdit = new QLineEdit(this);
        m_textEdit->move(event->position().toPoint());
        m_textEdit->show();
        m_textEdit->setFocus();
        QObject::connect(m_textEdit.data(), &QLineEdit::returnPressed, this, [this] {
            m_current.text = m_textEdit->text().left(256);
            // Deleted later because the edit is still sending this signal.
            m_textEdit->deleteLater();
            if (!m_current.text.isEmpty() && m_sink)
                m_sink(m_current);
        });
        // m_pressed stays false, so moves and the release leave a text stroke alone.
        return;
    }
    m_pressed = true;
}

void DocViewWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPoint p = ToPage(event->position());
    if (m_current.tool == DocStroke::Pen || m_current.tool == DocStroke::Eraser) {
        // Repeated positions are dropped, and the stroke stops growing at 8192 points.
        if (m_current.points.size() < 8192 && p != m_current.points.back())
            m_current.points.push_back(p);
    } else if (m_current.points.size() == 1) {
        m_current.points.push_back(p);
    } else {
        // Two-point shapes keep their start and move their end.
        m_current.points.back() = p;
    }
    update();
}

void DocViewWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    // Takes in the release position; this also gives a line or box clicked without a move its
    // second point.
    mouseMoveEvent(event);
    Finish();
}

void DocViewWidget::Finish()
{
    m_pressed = false;
    if (m_sink)
        m_sink(m_current);
    m_current = DocStroke{};
    update();
}
