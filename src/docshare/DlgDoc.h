#pragma once

#include "video/LayoutContentWnd.h"

#include <QPointer>
#include <QRect>

class CDlgDocControl;
class CDlgFrame;
class CDlgToolBox;
class IDocView;
class IDocWindowHost;

// The document window of the video area: the document library's view with the page strip
// above it, and, beside the document area, the room's floating annotation tool box and (in
// full screen) the page frame over the bottom of the document.
class CDlgDoc : public CLayoutContentWnd
{
public:
    static constexpr unsigned kTemplateId = 138;
    // A client size below this many pixels counts as no document area.
    static constexpr int kMinClient = 11;

    explicit CDlgDoc(QWidget *parent);
    ~CDlgDoc() override;

    void SetHost(IDocWindowHost *host);
    // The library's view (not owned); placed at once.
    void SetView(IDocView *view);
    IDocView *View() const { return m_pView; }
    // The room's tool box and page frame (not owned); the page strip turns pages through the
    // frame and follows its page reports.
    void SetTools(CDlgToolBox *toolBox, CDlgFrame *frame);

    // Forwarders to the page strip (nothing once it is gone).
    void UpdatePageInfo(bool editable);
    void SetCurrentPage(int page);
    void SetPageCount(int count);
    CDlgDocControl *PageStrip() const;
    void DestroyPageStrip();

    void LayoutChildren();
    void LayoutTools();
    // Page Up, Page Down, Left and Right (Windows key codes) turn the page while the own user
    // may.
    void OnPageKey(int key);

    // Where the strip and the view go in the client area.
    struct Children
    {
        QRect strip;
        QRect view;
    };
    static Children PlaceChildren(const QSize &client, bool fullScreen);
    // Where the tool box and the frame go on the screen, for the document window's screen
    // rectangle; a window that is not shown is off screen.
    struct Tools
    {
        QRect toolBox;
        bool toolBoxShown = false;
        QRect frame;
        bool frameShown = false;
    };
    static Tools PlaceTools(const QRect &window, bool visible, bool fullScreen, bool paging);
    static QRect OffScreen() { return QRect(-1600, -1600, 0, 0); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The room window moving takes the floating tools along.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool IsFullScreen() const;
    bool PagingAllowed() const;
    void HideTools();

    IDocWindowHost *m_host = nullptr;
    IDocView *m_pView = nullptr;
    QPointer<CDlgDocControl> m_pStrip;
    QPointer<CDlgToolBox> m_pToolBox;
    QPointer<CDlgFrame> m_pFrame;
    QPointer<QWidget> m_pWatched;
};
