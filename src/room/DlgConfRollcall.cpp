/*
 * Shows who of a conference's members is present and writes that list to a text file. Each showing
 * runs RefreshList, which reads the members through the host's conference manager, lets
 * RollCallList match them with the users in the room and keeps the result in m_records with its
 * two counts. FillList then derives m_shown from those records for the chosen filter, without
 * asking the server again. The export writes m_shown, so it follows the filter too. The host has
 * to be set before the first showing for a query to succeed.
 */
#include "room/DlgConfRollcall.h"

#include "room/ChairDialogHost.h"

#include "conference/XConfManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "login/FrontDialogKit.h"
#include "ui/ComboBoxXP.h"
#include "ui/IconListBox.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr unsigned kTextTitle = 9421;
constexpr unsigned kTextPresent = 10024;
constexpr unsigned kTextAbsent = 10027;
constexpr unsigned kTextAll = 2812;
constexpr unsigned kTextExport = 10030;
constexpr unsigned kTextRecordName = 10033;
constexpr unsigned kTextFailed = 10036;
constexpr unsigned kTextAnonymous = 10039;
constexpr unsigned kTextChairPresent = 10042;
constexpr unsigned kTextChairAbsent = 10045;
constexpr unsigned kTextOtherPresent = 10048;
constexpr unsigned kTextOtherAbsent = 10051;
constexpr unsigned kTextNotWritten = 10054;

// The list's name of an anonymous participant who is in the room.
const QString kNicknameSuffix = QStringLiteral("(昵称)");

} // namespace

CDlgConfRollcall::CDlgConfRollcall(QWidget *parent)
    : CRoomPanel(kTemplateId, kTextTitle, Kind::Popup, parent),
      m_pAttendance(new CTransparentStatic(this, IdAttendance)),
      m_pAbsence(new CTransparentStatic(this, IdAbsence)),
      m_pFilter(new CComboBoxXP(this, IdFilter)),
      m_pList(new CIconListBox(this, IdList))
{
    m_bDrag = false;
    m_pClose = FrontDialogKit::AddCloseBox(this, [this] { hide(); });
    m_pExport = FrontDialogKit::AddButton(this, IdExport, QString(), true, QRect(),
                                          [this] { ExportRecords(); });
    for (CTransparentStatic *label : {m_pAttendance, m_pAbsence}) {
        label->SetAlignLeft();
        label->m_nVAlign = 1;
        label->SetTextColor(ToolkitTheme::DarkTextColor());
    }
    m_pList->SetItemHeight(Scaled(24));
    m_pList->setFrameShape(QFrame::NoFrame);
    m_pFilter->m_clrBorder = ToolkitTheme::DialogBorderColor();
    // The three empty entries have to exist before UpdateTexts, which merely renames entries 0 to
    // 2. The signal is connected after the first selection, so building the dialog does not fill
    // the list.
    m_pFilter->addItems({QString(), QString(), QString()});
    m_pFilter->setCurrentIndex(0);
    QObject::connect(m_pFilter, &QComboBox::currentIndexChanged, this,
                     [this](int index) { FillList(index); });
    m_chooser = [](const QString &defaultName) {
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save as"), defaultName,
                                            QStringLiteral("文本文件(*.txt);;所有文件(*.*)"));
    };
    UpdateTexts();
    Layout();
    m_nKeySwallow = 1;
}

void CDlgConfRollcall::Layout()
{
    resize(Scaled(320), Scaled(468));
    const int title = ToolkitTheme::TitleHeight();
    m_pClose->setGeometry(width() - title, 0, title, title);
    m_pFilter->setGeometry(Scaled(13), Scaled(62), Scaled(130), Scaled(24));
    m_pAttendance->setGeometry(Scaled(155), Scaled(48), Scaled(152), Scaled(17));
    const bool english = CConfigManger::Instance().GetUiValue() == 1;
    m_pAbsence->setGeometry(Scaled(english ? 155 : 185), Scaled(66), Scaled(english ? 152 : 102),
                            Scaled(17));
    // With UI value 1 both count labels keep the wide place, 152 from x 155; in the other
    // languages both move to x 185 with a width of 102.
    if (!english)
        m_pAttendance->setGeometry(Scaled(185), Scaled(48), Scaled(102), Scaled(17));
    m_pList->setGeometry(Scaled(13), Scaled(96), Scaled(294), Scaled(316));
    m_pExport->setGeometry(Scaled(227), Scaled(426), Scaled(80), Scaled(28));
}

void CDlgConfRollcall::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    m_pExport->SetWindowText(GetLangString(kTextExport));
    // The order fixes the index that the filter box hands to FillList: 0 all, 1 present, 2 absent.
    const unsigned filters[] = {kTextAll, kTextPresent, kTextAbsent};
    for (int i = 0; i < 3; ++i)
        m_pFilter->setItemText(i, GetLangString(filters[i]));
    UpdateCounts();
}

void CDlgConfRollcall::UpdateCounts()
{
    m_pAttendance->SetWindowText(
        QStringLiteral("%1:%2").arg(GetLangString(kTextPresent)).arg(m_nAttendance));
    m_pAbsence->SetWindowText(
        QStringLiteral("%1:%2").arg(GetLangString(kTextAbsent)).arg(m_nAbsence));
}

void CDlgConfRollcall::showEvent(QShowEvent *event)
{
    CRoomPanel::showEvent(event);
    RefreshList(m_pFilter->currentIndex());
    UpdateCounts();
}

void CDlgConfRollcall::RefreshList(int filter)
{
    m_pList->clear();
    m_shown.clear();
    XConfManager *conf = m_pHost ? m_pHost->GetConfManager() : nullptr;
    const ST_ROLLCALL_ITEM *items = nullptr;
    int count = 0;
    // Starts as a failure, so a missing host or conference manager takes the same way out as a
    // query the manager refuses. Past that check the status was 0, which also proves that m_pHost
    // is set.
    int status = -1;
    if (conf) {
        // Held in a local because the call gets bare pointers into its name and password, which
        // must stay valid until it returns.
        const IChairDialogHost::RollCallLogin login = m_pHost->GetRollCallLogin();
        status = conf->ReadUserData(login.userName.constData(), login.password.constData(),
                                    login.confId, &items, &count);
    }
    if (status != 0) {
        QV_LOG_WARN("roll call failed: %d", status);
        if (m_pHost)
            m_pHost->ShowMessageBox(GetLangString(1), GetLangString(kTextFailed), 0);
        return;
    }
    const std::vector<ST_USER_ITEM_DEPT> users = m_pHost->GetUsers();
    QV_LOG_INFO("roll call: %d in the room, %d from the server", int(users.size()), count);
    const RollCallList::Result result =
        RollCallList::Build(items, count, users, kNicknameSuffix);
    m_records = result.records;
    m_nAttendance = result.attendance;
    m_nAbsence = result.absence;
    FillList(filter);
}

// Works from the records of the last successful query. The row number that AddString returns, not
// the loop's own count, takes the presence flag.
void CDlgConfRollcall::FillList(int filter)
{
    m_pList->clear();
    m_shown = RollCallList::Filter(m_records, filter);
    for (const ST_ROLLCALL_ITEM &record : m_shown) {
        const int row = m_pList->AddString(RollCallList::DisplayName(record));
        m_pList->SetItemFlag(row, record.present != 0);
    }
}

// Index 0 holds the plain present and absent texts, 1 the chair's and 2 the third pair; the export
// picks its wording from them.
RollCallList::StatusTexts CDlgConfRollcall::Statuses() const
{
    RollCallList::StatusTexts texts;
    texts.present[0] = GetLangString(kTextPresent);
    texts.absent[0] = GetLangString(kTextAbsent);
    texts.present[1] = GetLangString(kTextChairPresent);
    texts.absent[1] = GetLangString(kTextChairAbsent);
    texts.present[2] = GetLangString(kTextOtherPresent);
    texts.absent[2] = GetLangString(kTextOtherAbsent);
    return texts;
}

void CDlgConfRollcall::ExportRecords()
{
    // With no row shown the user is not even asked for a file name.
    if (m_shown.empty())
        return;
    const QString fileName =
        m_chooser ? m_chooser(GetLangString(kTextRecordName) + QStringLiteral(".txt")) : QString();
    if (fileName.isEmpty())
        return;
    // Built after the name was chosen, so the time handed over is that of the export, not that of
    // opening the file dialog.
    const QByteArray bytes = RollCallList::ExportBytes(
        m_shown, QDateTime::currentDateTime(), GetLangString(kTextAnonymous), Statuses());
    QFile file(fileName);
    // A write that takes fewer bytes than given counts as a failure, just like a file that cannot
    // be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        QV_LOG_WARN("roll call export not written: %s", qPrintable(file.errorString()));
        if (m_pHost)
            m_pHost->ShowMessageBox(GetLangString(1),
                                    GetLangString(kTextNotWritten).replace(QStringLiteral("%s"), fileName),
                                    0);
    }
}

void CDlgConfRollcall::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = m_pList->verticalScrollBar();
    // One line per notch, within the list's range.
    const int step = event->angleDelta().y() >= 1 ? -1 : 1;
    // At the top, value 0, a turn upwards gives -1, which is held at 0.
    bar->setValue(std::clamp(bar->value() + step, bar->minimum(), bar->maximum()));
    event->accept();
}

void CDlgConfRollcall::PaintBackground(QPainter &painter)
{
    CRoomPanel::PaintBackground(painter);
    painter.setPen(QColor(0xE5, 0xE5, 0xE5));
    // drawRect's outline covers one pixel more than the rectangle's width and height, so moving
    // just the top left corner frames the list on all sides. At scale 1 the list fills columns 13
    // to 306 and the frame runs at 12 and 307.
    painter.drawRect(m_pList->geometry().adjusted(-1, -1, 0, 0));
}

CTransparentStatic *CDlgConfRollcall::CountLabel(ControlId id) const
{
    return id == IdAttendance ? m_pAttendance : id == IdAbsence ? m_pAbsence : nullptr;
}
