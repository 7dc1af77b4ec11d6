#pragma once

#include "DocStroke.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class DocPages;
class QLineEdit;

// The window the document view draws in: the active page, fitted or zoomed and centred, with
// its annotations; with drawing rights the mouse draws with the chosen tool.
class DocViewWidget : public QWidget
{
public:
    explicit DocViewWidget(QWidget *container);

    // What to show: the pages (null: nothing open), the page, the zoom step (0 best fit, 1..6
    // = 25 %..150 %) and the page's annotations.
    void Show(const DocPages *pages, int page, int zoomStep, const std::vector<DocStroke> *strokes);
    void SetTool(int tool, int size, int colour);
    void SetDrawing(bool allowed) { m_drawing = allowed; }
    // Called with a finished stroke of the shown page.
    void SetStrokeSink(std::function<void(const DocStroke &)> sink) { m_sink = std::move(sink); }
    // The page's place in the window.
    QRect PageRect() const;
    // The shown zoom in percent of the page's natural size at 96 dpi (0: nothing shown).
    int ZoomPercent() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint ToPage(const QPointF &pos) const;
    void Finish();

    const DocPages *m_pages = nullptr;
    int m_page = 1;
    int m_zoomStep = 0;
    const std::vector<DocStroke> *m_strokes = nullptr;
    int m_tool = 0;
    int m_size = 0;
    int m_colour = 0;
    bool m_drawing = false;
    bool m_pressed = false;
    DocStroke m_current;
    QPointer<QLineEdit> m_textEdit;
    std::function<void(const DocStroke &)> m_sink;
    // The last rendered page, kept while page and size stay.
    mutable QImage m_cache;
    mutable const DocPages *m_cachePages = nullptr;
    mutable int m_cachePage = 0;
};
