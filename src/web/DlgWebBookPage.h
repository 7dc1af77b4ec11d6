#pragma once

#include "platform/WndCore.h"

#include <QWidget>

#include <functional>
#include <memory>

class CDlgEstablishConf;
class CDlgWebConfList;
class CQvPngButton;
class CTransparentStatic;
class IWebPortalHost;

// The portal's booking tab: a page laid over the whole portal window with the portal's title
// and tab strips and the booking form in the place of the conference list. Going back from
// the form, closing the page or booking a conference leaves the page; the portal then shows
// its conference list again (the sink given to SetClosedSink).
class CDlgWebBookPage : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 248;
    enum ControlId { IdTitle = 1223, IdClose = 1029 };

    CDlgWebBookPage(CDlgWebConfList *list, IWebPortalHost *host, QWidget *portal);
    ~CDlgWebBookPage() override;

    void SetClosedSink(std::function<void()> closed) { m_closed = std::move(closed); }
    // Shows the page over the portal window with an empty form.
    void ShowOver(const QRect &portalGeometry);
    void UpdateTexts();

    CDlgEstablishConf *Form() const { return m_form.get(); }
    CQvPngButton *CloseButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Leave();

    CTransparentStatic *m_title;
    CQvPngButton *m_close;
    std::unique_ptr<CDlgEstablishConf> m_form;
    std::function<void()> m_closed;
};
