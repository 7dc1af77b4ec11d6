/*
 * Lays a frameless, fixed-size window over the portal, with the booking form inside it. ShowOver
 * places and shows both. Leaving runs through the form: the close button and Escape ask it to
 * close, and its hide event, caught by the event filter, makes Leave hide the page and call the
 * closed sink.
 */
#include "web/DlgWebBookPage.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"
#include "web/DlgEstablishConf.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr unsigned kBookText = 5315;

} // namespace

CDlgWebBookPage::CDlgWebBookPage(CDlgWebConfList *list, IWebPortalHost *host, QWidget *portal)
    : CWndT<QWidget>(portal, Qt::Window | Qt::FramelessWindowHint)
    , m_title(new CTransparentStatic(this, IdTitle))
    , m_close(new CQvPngButton(this, IdClose))
{
    setObjectName(QStringLiteral("BookPage"));
    m_title->SetAlignLeft();
    m_title->m_nVAlign = 1;
    m_title->SetTextColor(0xFFFFFF);
    m_title->setGeometry(Scaled(39), Scaled(3), Scaled(276), Scaled(26));
    m_close->setObjectName(QStringLiteral("BookPageClose"));
    m_close->SetExpandOnMove(false);
    m_close->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    m_close->SetImages(CConfigManger::Instance().LoadPNG(162),
                       CConfigManger::Instance().LoadPNG(160));
    m_close->MoveWindow(Scaled(740), Scaled(7), Scaled(16), Scaled(16));
    // The lambda reads m_form only when the button is clicked, so connecting before the form is
    // created is fine.
    QObject::connect(m_close, &QAbstractButton::clicked, this, [this] { m_form->ClosePage(); });
    // The form in the place of the conference list, beside the tab strip.
    m_form = std::make_unique<CDlgEstablishConf>(list, host, this);
    m_form->move(Scaled(60), Scaled(32));
    m_form->installEventFilter(this);
    UpdateTexts();
}

// Defined here, where CDlgEstablishConf is complete, because the unique_ptr needs the full type to
// delete the form.
CDlgWebBookPage::~CDlgWebBookPage() = default;

void CDlgWebBookPage::ShowOver(const QRect &portalGeometry)
{
    // Only the portal's top left corner counts. The size is fixed: 760 x 500 less the 60 and 32
    // strips leaves 700 x 468 for the form.
    setGeometry(QRect(portalGeometry.topLeft(), QSize(Scaled(760), Scaled(500))));
    m_form->show();
    show();
    raise();
    activateWindow();
    m_form->Edit(CDlgEstablishConf::IdName)->setFocus();
}

void CDlgWebBookPage::UpdateTexts()
{
    setWindowTitle(GetLangString(kBookText));
    m_title->SetWindowText(GetLangString(kBookText));
    m_close->SetTipText(GetLangString(kBookText));
}

// Hiding the page also sends a hide event to a visible form, which leads back here through
// eventFilter. The visibility test stops that second pass, so the sink runs once for each leave.
void CDlgWebBookPage::Leave()
{
    if (!isVisible())
        return;
    hide();
    if (m_closed)
        m_closed();
}

bool CDlgWebBookPage::eventFilter(QObject *watched, QEvent *event)
{
    // The form hides itself when the user goes back or has booked: the page goes with it.
    if (watched == m_form.get() && event->type() == QEvent::Hide)
        Leave();
    return CWndT<QWidget>::eventFilter(watched, event);
}

void CDlgWebBookPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_form->ClosePage();
        return;
    }
    CWndT<QWidget>::keyPressEvent(event);
}

void CDlgWebBookPage::paintEvent(QPaintEvent *)
{
    // The portal's own strips, so that the page reads as a page of the portal.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(-1, -1, width() + 1, Scaled(32) + 1), QColor(51, 51, 51));
    painter.fillRect(QRect(-1, Scaled(32) - 1, Scaled(60) + 1, height() - Scaled(32) + 1),
                     QColor(64, 64, 70));
}
