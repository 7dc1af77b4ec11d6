#include "room/DlgStatusBar.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"

CDlgStatusBar::CDlgStatusBar(QWidget *parent) : CRoomPanel(kTemplateId, 0, Kind::Docked, parent)
{
    m_pNet = new CTransparentStatic(this, IdNet);
    m_pNet->SetAlignLeft();
    m_pNet->m_nVAlign = 1;
    m_pMic = AddTextButton(QString(), IdMic);
    m_pRecord = AddTextButton(QString(), IdRecord);
    QObject::connect(m_pRecord, &QAbstractButton::clicked, this, [this] {
        if (m_isRecording && m_isRecording())
            StopLocalRecord();
        else
            StartLocalRecord();
    });
    m_pAvTest = AddTextButton(QString(), IdAvTest);
    QObject::connect(m_pAvTest, &QAbstractButton::clicked, this, [this] {
        if (m_commandSink)
            m_commandSink(IdAvTest);
    });
    UpdateTexts();
}

void CDlgStatusBar::SetRecordCalls(std::function<void(bool)> startStop,
                                   std::function<bool()> isRecording)
{
    m_recordStartStop = std::move(startStop);
    m_isRecording = std::move(isRecording);
}

void CDlgStatusBar::StartLocalRecord()
{
    if (m_recordStartStop)
        m_recordStartStop(true);
    UpdateRecordState();
}

void CDlgStatusBar::StopLocalRecord()
{
    if (m_recordStartStop)
        m_recordStartStop(false);
    UpdateRecordState();
}

void CDlgStatusBar::StopRecordIfActive()
{
    if (m_isRecording && m_isRecording())
        StopLocalRecord();
}

void CDlgStatusBar::PauseRecord()
{
    if (m_isRecording && m_isRecording()) {
        StopLocalRecord();
        m_bRecordPaused = true;
    }
}

void CDlgStatusBar::ResumeRecord()
{
    if (!m_bRecordPaused)
        return;
    m_bRecordPaused = false;
    StartLocalRecord();
}

void CDlgStatusBar::UpdateRecordState()
{
    const bool on = m_isRecording && m_isRecording();
    m_pRecord->SetWindowText(GetLangString(on ? 7924 : 7921));
    // Anchored at the right: it grows to the left with a longer caption.
    m_pRecord->FitWidthToText(Scaled(110));
    m_pRecord->move(width() - m_pRecord->width() - Scaled(10), m_pRecord->y());
}

void CDlgStatusBar::ShowRecordPanel(int showCommand)
{
    m_bRecordPanel = showCommand != 0;
}

void CDlgStatusBar::SetNetState(uint16_t grade)
{
    m_nNetState = grade;
    static const char *const kNames[] = {"●○○", "●●○", "●●●"};
    m_pNet->SetWindowText(GetLangString(7918) + QLatin1Char(' ')
                          + QString::fromUtf8(kNames[grade > 2 ? 2 : grade]));
}

void CDlgStatusBar::SetMicState(uint32_t state)
{
    m_nMicState = state;
    m_pMic->SetWindowText(GetLangString(state == 1 ? 7909 : state == 2 ? 7912 : 7915));
}

void CDlgStatusBar::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    if (!m_pRecord)
        return;
    SetNetState(m_nNetState);
    SetMicState(m_nMicState);
    UpdateRecordState();
    if (m_pAvTest) {
        m_pAvTest->SetWindowText(GetLangString(2647));
        m_pAvTest->FitWidthToText(Scaled(120));
    }
}

void CDlgStatusBar::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    const int h = m_pMic->height();
    m_pNet->setGeometry(Scaled(10), 0, Scaled(120), height());
    m_pMic->move(Scaled(140), (height() - h) / 2);
    if (m_pAvTest) {
        m_pAvTest->FitWidthToText(Scaled(120));
        m_pAvTest->move(m_pMic->geometry().right() + Scaled(10), (height() - h) / 2);
    }
    m_pRecord->FitWidthToText(Scaled(110));
    m_pRecord->move(width() - m_pRecord->width() - Scaled(10), (height() - h) / 2);
}
