/*
 * Shows a text hint made of three separate windows that act as one. Create makes the windows and
 * lends them their images, Show measures the text, asks XETipLayout for the places and moves the
 * pieces there, and Hide puts them away for reuse. Until Create has run, Show returns without
 * doing anything.
 */
#include "ui/XETip.h"

#include "foundation/ConfigManger.h"
#include "ui/ToolkitTheme.h"
#include "ui/XETipLayout.h"
#include "ui/XETipMidWnd.h"
#include "ui/XETipWndBase.h"

#include <QCoreApplication>
#include <QFontMetrics>

namespace {
constexpr unsigned kImageLeft = 98;
constexpr unsigned kImageMiddle = 100;
constexpr unsigned kImageRight = 102;
} // namespace

CXETip::CXETip() = default;

CXETip::~CXETip()
{
    // The process-wide hint is destroyed after main has returned, the application object gone:
    // a widget must not be deleted then, and the process is ending anyway.
    if (!QCoreApplication::instance())
        return;
    delete m_left.data();
    delete m_middle.data();
    delete m_right.data();
}

CXETip &CXETip::Instance()
{
    static CXETip tip;
    return tip;
}

bool CXETip::Create()
{
    // The pieces are skin bitmaps; the hint keeps them while its windows live.
    CConfigManger &config = CConfigManger::Instance();
    // The pieces keep pointers to these array elements, and a repeated Create loads into the same
    // elements, so the pointers stay good.
    m_bitmaps = {config.LoadBitmap(kImageLeft), config.LoadBitmap(kImageMiddle),
                 config.LoadBitmap(kImageRight)};
    return Create(&m_bitmaps[0], &m_bitmaps[1], &m_bitmaps[2]);
}

bool CXETip::Create(const QImage *left, const QImage *middle, const QImage *right)
{
    // Only missing windows are made, so calling this again just exchanges the images.
    if (!m_left)
        m_left = new CXETipWndBase(CXETipWndBase::LeftCap);
    if (!m_middle)
        m_middle = new CXETipMidWnd;
    if (!m_right)
        m_right = new CXETipWndBase(CXETipWndBase::RightCap);
    m_left->CreateTip(left);
    m_middle->CreateTip(middle);
    m_right->CreateTip(right);
    return m_left && m_middle && m_right;
}

int CXETip::GetTextExtent(const QString &text)
{
    return QFontMetrics(ToolkitTheme::DefaultFont()).horizontalAdvance(text);
}

void CXETip::Show(int x, int y, const QString &text)
{
    // An empty text does not hide a hint that is already showing.
    if (text.isEmpty() || !m_left || !m_middle || !m_right)
        return;
    // Must be read before the show calls below, which would make it true.
    const bool wasVisible = IsVisible();
    const XETipLayout layout = XETipLayout::Compute(QPoint(x, y), GetTextExtent(text));
    m_left->setGeometry(layout.left);
    m_left->show();
    m_middle->setGeometry(layout.middle);
    m_middle->SetText(text);
    m_middle->show();
    m_right->setGeometry(layout.right);
    m_right->show();
    // SetText only stores the text and show() does nothing on a visible window, so pieces already
    // on screen are told to repaint.
    if (wasVisible) {
        m_left->update();
        m_middle->update();
        m_right->update();
    }
}

void CXETip::Hide()
{
    for (QWidget *piece : {static_cast<QWidget *>(m_left.data()),
                           static_cast<QWidget *>(m_middle.data()),
                           static_cast<QWidget *>(m_right.data())}) {
        if (!piece)
            continue;
        piece->hide();
        piece->setGeometry(0, 0, 0, 0);
    }
    if (m_middle)
        m_middle->SetText(QString());
}

bool CXETip::IsVisible() const
{
    // The left piece answers for all three, since Show and Hide treat them together.
    return m_left && m_left->isVisible();
}

CXETipWndBase *CXETip::LeftWnd() const
{
    return m_left.data();
}

CXETipMidWnd *CXETip::MiddleWnd() const
{
    return m_middle.data();
}

CXETipWndBase *CXETip::RightWnd() const
{
    return m_right.data();
}
