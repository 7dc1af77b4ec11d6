#include "video/DlgCycleSet.h"

#include "video/CycleSettings.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "platform/CenterWindow.h"
#include "platform/WndCore.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr unsigned kTextRotationSettings = 6730;
constexpr unsigned kTextPageTurn = 6733;
constexpr unsigned kTextSettings = 6736;
constexpr unsigned kTextFilter = 6739;
constexpr unsigned kTextInterval = 6748;
constexpr unsigned kTextCount = 6751;
constexpr unsigned kTextOk = 4;

} // namespace

CDlgCycleSet::CDlgCycleSet(HWND room)
    : CDlgCommon(kTemplateId, nullptr),
      m_hRoom(room),
      m_pTitle(new QLabel(this)),
      m_pIntervalLabel(new QLabel(this)),
      m_pInterval(new QComboBox(this)),
      m_pCountLabel(new QLabel(this)),
      m_pCount(new QComboBox(this)),
      m_pFilter(new QPushButton(this)),
      m_pOk(new QPushButton(this)),
      m_pClose(new QPushButton(QStringLiteral("×"), this))
{
    m_nKeySwallow = 1;
    m_pTitle->setStyleSheet(QStringLiteral("color: white;"));
    m_pIntervalLabel->setStyleSheet(QStringLiteral("color: black;"));
    m_pCountLabel->setStyleSheet(QStringLiteral("color: black;"));
    // The count stays hidden in both modes; it still carries the value that OK saves.
    m_pCountLabel->hide();
    m_pCount->hide();
    QObject::connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(m_pFilter, &QPushButton::clicked, this, [this] { OnFilter(); });
    QObject::connect(m_pClose, &QPushButton::clicked, this, [this] { hide(); });
}

void CDlgCycleSet::SetMode(int mode)
{
    m_nMode = mode;
    const bool rotation = mode == CycleSettings::kModeRotation;
    m_pFilter->setVisible(rotation);
    m_pInterval->clear();
    m_pInterval->addItems(CycleSettings::IntervalItems(mode));
    m_pInterval->setCurrentIndex(CycleSettings::IntervalIndex(
        mode, rotation ? g_AppInfo.nCycleInterval : int(g_AppInfo.bWatchAutoTime)));
    m_pCount->clear();
    m_pCount->addItems(CycleSettings::CountItems());
    m_pCount->setCurrentIndex(CycleSettings::CountIndex(g_AppInfo.nCycleCount));
    if (rotation) {
        m_pTitle->setText(GetLangString(kTextRotationSettings));
        m_pOk->setText(GetLangString(kTextOk));
        m_pFilter->setText(GetLangString(kTextFilter));
    } else {
        m_pTitle->setText(GetLangString(kTextPageTurn) + GetLangString(kTextSettings));
        m_pOk->setText(GetLangString(kTextOk));
    }
    m_pIntervalLabel->setText(GetLangString(kTextInterval));
    m_pCountLabel->setText(GetLangString(kTextCount));

    const int w = Scaled(300);
    const int h = Scaled(150);
    InitDialog();
    resize(w, h);
    m_pTitle->setGeometry(Scaled(10), 0, w - Scaled(50), Scaled(32));
    m_pClose->setGeometry(w - Scaled(32), Scaled(4), Scaled(24), Scaled(24));
    m_pIntervalLabel->setGeometry(Scaled(20), Scaled(50), Scaled(90), Scaled(24));
    m_pInterval->setGeometry(Scaled(115), Scaled(50), Scaled(110), Scaled(24));
    m_pCountLabel->setGeometry(Scaled(20), Scaled(80), Scaled(90), Scaled(24));
    m_pCount->setGeometry(Scaled(115), Scaled(80), Scaled(110), Scaled(24));
    m_pFilter->setGeometry(Scaled(20), h - Scaled(40), Scaled(110), Scaled(28));
    m_pOk->setGeometry(w - Scaled(110), h - Scaled(40), Scaled(90), Scaled(28));
    CenterWindow(*this);
    show();
    raise();
}

void CDlgCycleSet::OnOK()
{
    hide();
    const int ms = CycleSettings::Save(m_nMode, m_pInterval->currentIndex(),
                                       m_pCount->currentIndex(),
                                       CConfigManger::Instance().GetClientIniPath());
    if (m_nMode == CycleSettings::kModeRotation) {
        if (ms > 0 && m_intervalSink)
            m_intervalSink(ms);
        PostToRoom(kCommandRotation);
    } else {
        PostToRoom(kCommandPageTurn);
    }
}

void CDlgCycleSet::OnFilter()
{
    PostToRoom(kCommandFilter);
}

void CDlgCycleSet::PostToRoom(UINT command)
{
    if (m_hRoom)
        ::PostMessage(m_hRoom, WM_COMMAND, MAKEWPARAM(WORD(command), 1), 0);
}
