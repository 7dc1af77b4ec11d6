/*
 * Wraps a skinned vertical slider in a small frameless window: the slider reports its moves by
 * WM_SLIDER_POS, and the window passes the position on to the owner given by SetOwner, or drops it
 * while there is none.
 */
#include "room/DlgVolumeControl.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/QVBitSlider.h"
#include "ui/ToolkitMessages.h"

#include <QPainter>

CDlgVolumeControl::CDlgVolumeControl(QWidget *parent) : CWndT<QWidget>(parent)
{
    // The pop-up stays above other windows and takes no keyboard focus, so the window being worked
    // in keeps it while the volume is changed.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_pSlider = new CQVBitSlider(Qt::Vertical, this);
    m_pSlider->SetDlgCtrlID(kSliderId);
    m_pSlider->SetRange(0, 100);
    CConfigManger &config = CConfigManger::Instance();
    // The strip behind the pop-up (908) belongs to the frame panel; the slider takes its track
    // and thumb.
    config.LoadPNG(908);
    m_pSlider->SetBitmaps(config.LoadPNG(906), nullptr, config.LoadPNG(910));
    OnMessage(WM_SLIDER_POS, &CDlgVolumeControl::OnSliderPos);
    resize(Scaled(kWidth), Scaled(kHeight));
}

void CDlgVolumeControl::SetOwner(HWND owner, int id)
{
    m_hOwner = owner;
    m_nId = id;
}

void CDlgVolumeControl::SetPos(int position)
{
    m_pSlider->SetPos(position);
    m_pSlider->update();
}

int CDlgVolumeControl::GetPos() const
{
    return m_pSlider->GetPos();
}

LRESULT CDlgVolumeControl::OnSliderPos(WPARAM, LPARAM)
{
    // Posted, not sent: the owner handles the move later, from its message queue.
    if (m_hOwner)
        ::PostMessage(m_hOwner, WM_VOLUME_POS, WPARAM(m_nId), LPARAM(m_pSlider->GetPos()));
    m_pSlider->update();
    return 0;
}

void CDlgVolumeControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

void CDlgVolumeControl::resizeEvent(QResizeEvent *)
{
    m_pSlider->setGeometry(rect());
}
