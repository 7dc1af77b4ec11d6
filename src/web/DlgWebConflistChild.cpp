/*
 * Stacks web conference cards in a scrolling column and passes clicks on their buttons to the
 * owner as a card index. Cards live in a map by index; AddCard and RemoveAll change only that map,
 * so Layout has to follow to place the cards and size the page. The wheel and touch handlers move
 * the vertical scroll bar directly.
 */
#include "web/DlgWebConflistChild.h"

#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "ui/DlgCommon.h"
#include "ui/QvPngButton.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTouchEvent>
#include <QWheelEvent>

CDlgWebConflistChild::CDlgWebConflistChild(QWidget *parent)
    : CWndT<QScrollArea>(parent), m_content(new QWidget)
{
    setWindowTitle(QStringLiteral("会议室子窗口"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Layout sizes m_content by hand, so the scroll area must not stretch it to the viewport.
    setWidgetResizable(false);
    m_content->setAutoFillBackground(true);
    QPalette palette = m_content->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_content->setPalette(palette);
    viewport()->setPalette(palette);
    setWidget(m_content);
    // Touch drags pan the page.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
}

CDlgWebConflistChild::~CDlgWebConflistChild()
{
    QV_LOG_DEBUG("CDlgWebConflistChild::DestroyWindow");
    // The cards are freed while m_content, the widget they were created on, still exists; the
    // scroll area deletes it in its own destructor.
    m_cards.clear();
}

int CDlgWebConflistChild::AddCard(int index, const ST_WEB_CONF_INFO &info)
{
    if (index < 0)
        return -1;
    auto card = std::make_unique<CWebConfControl>();
    card->Create(index * CWebConfControl::kIdsPerCard, m_content);
    card->SetConf(info);
    for (int offset : {int(CWebConfControl::JoinButton), int(CWebConfControl::DetailButton)}) {
        // OnCommand divides this id to get the card back: with 11 ids per card, the join button of
        // card 3 is 3 * 11 + 9 = 42, and 42 / 11 is 3 with 9 left over.
        const int id = index * CWebConfControl::kIdsPerCard + offset;
        QObject::connect(card->Button(offset), &QAbstractButton::clicked, m_content,
                         [this, id] { OnCommand(id); });
    }
    auto &slot = m_cards[index];
    if (slot)
        QV_LOG_WARN("CWebConfControl 插入了一个已经存在的会议数据，将旧会议数据删除");
    slot = std::move(card);
    return index;
}

void CDlgWebConflistChild::RemoveAll()
{
    m_cards.clear();
}

CWebConfControl *CDlgWebConflistChild::Card(int index) const
{
    const auto it = m_cards.find(index);
    return it == m_cards.end() ? nullptr : it->second.get();
}

void CDlgWebConflistChild::Layout()
{
    const int step = Scaled(CWebConfControl::kHeight);
    const int width = viewport()->width();
    int n = 0;
    // Rows follow the map's order, not the index itself: cards 0, 2 and 5 land on rows 0, 1 and 2
    // without gaps.
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!it->second) {
            QV_LOG_WARN("CWebConfControl 存在一个空指针会议数据");
            it = m_cards.erase(it);
            continue;
        }
        it->second->Layout(QRect(0, n * step, width, step));
        it->second->UpdateState(true);
        ++n;
        ++it;
    }
    m_content->resize(width, std::max(n * step, viewport()->height()));
    // Has to come after the resize, because QScrollArea sets its own page step when its widget
    // changes size. The value 0 takes the page back to the top, also when a window resize led
    // here.
    verticalScrollBar()->setPageStep(Scaled(kPage));
    verticalScrollBar()->setSingleStep(Scaled(5));
    verticalScrollBar()->setValue(0);
}

void CDlgWebConflistChild::OnCommand(int id)
{
    // The limit makes card 908 the last one whose buttons are answered (ids 9997 and 9998); those
    // of card 909 would start at 10008.
    if (id < 1 || id > 10000)
        return;
    const int card = id / CWebConfControl::kIdsPerCard;
    switch (id % CWebConfControl::kIdsPerCard) {
    case CWebConfControl::JoinButton:
        if (m_onJoin)
            m_onJoin(card);
        break;
    case CWebConfControl::DetailButton:
        if (m_onDetails)
            m_onDetails(card);
        break;
    default:
        break;
    }
}

void CDlgWebConflistChild::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = verticalScrollBar();
    // Only the sign counts: a delta of 120 and one of 240 both move the page by a single step,
    // upwards when positive.
    const int delta = event->angleDelta().y();
    if (delta != 0 && bar->maximum() > 0)
        bar->setValue(bar->value() + (delta > 0 ? -1 : 1) * Scaled(kWheelStep));
    event->accept();
}

bool CDlgWebConflistChild::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->points().isEmpty())
            return true;
        const int y = int(touch->points().first().position().y());
        // TouchEnd is handled as a last move, so the final stretch of the drag still counts.
        if (event->type() == QEvent::TouchBegin)
            TouchBegan(y);
        else
            TouchMoved(y);
        return true;
    }
    default:
        return CWndT<QScrollArea>::viewportEvent(event);
    }
}

void CDlgWebConflistChild::TouchBegan(int y)
{
    m_lastTouchY = y;
    m_panRemainder = 0;
}

void CDlgWebConflistChild::TouchMoved(int y)
{
    // The way left over from the earlier moves counts too, so that a slow drag pans as well.
    const int way = m_lastTouchY - y + m_panRemainder;
    // From 100 to 93 the way is 7: the page pans by 1 and 2 is kept. On to 90 it is 3 + 2 = 5,
    // which pans by 1 and keeps 0. Division truncates towards zero, so a downward drag mirrors
    // this with negative numbers.
    m_lastTouchY = y;
    m_panRemainder = way % kPanDivisor;
    if (way / kPanDivisor != 0)
        PanBy(way / kPanDivisor);
}

void CDlgWebConflistChild::PanBy(int dy)
{
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(std::clamp(bar->value() + dy, bar->minimum(), bar->maximum()));
}

void CDlgWebConflistChild::resizeEvent(QResizeEvent *event)
{
    CWndT<QScrollArea>::resizeEvent(event);
    Layout();
}

void CDlgWebConflistChild::keyPressEvent(QKeyEvent *event)
{
    if (CDlgCommon::IsSwallowedKey(event->key())) {
        event->accept();
        return;
    }
    CWndT<QScrollArea>::keyPressEvent(event);
}

void CDlgWebConflistChild::mousePressEvent(QMouseEvent *event)
{
    // Takes the focus on a click, so that later key presses reach keyPressEvent here.
    setFocus();
    CWndT<QScrollArea>::mousePressEvent(event);
}
