/*
 * Shows one web conference and carries out the commands on it. SetConfInfo fetches the members,
 * hands everything to the model, copies the model's texts into the labels and calls Layout, which
 * decides by kind and administrator rights which rows appear. Controls live in a map keyed by
 * control id, and button clicks arrive in OnCommand with that id. Cancelling is asynchronous: the
 * pane disables itself and polls on a timer until the list has been fetched again, then closes and
 * tells the parent page by a posted message.
 */
#include "web/DlgWebConfDetail.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "interfaces/IWebManager.h"
#include "conference/ProcessModules.h"
#include "platform/Colorref.h"
#include "ui/DlgPopMsg.h"
#include "ui/DlgShowManyMsg.h"
#include "ui/DlgUserlistMsg.h"
#include "ui/QvPngButton.h"
#include "ui/TransparentStatic.h"
#include "web/DlgWebConfDetailUser.h"
#include "web/IWebPortalHost.h"
#include "web/WebConfTexts.h"
#include "web/WebListRefresher.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Collects the language texts the model needs, so that it can build its strings without looking
// them up. The loop stops at eight names or at the end of the list, whichever comes first.
WebConfDetailModel::Texts DetailTexts()
{
    WebConfDetailModel::Texts texts;
    const QStringList names = WebConfTexts::WeekdayNames();
    for (int i = 0; i < 8 && i < names.size(); ++i)
        texts.weekdayNames[i] = names.at(i);
    texts.durationFormat = GetLangString(5375);
    texts.notSet = GetLangString(5141);
    texts.memberCount = GetLangString(5234);
    return texts;
}

// Caption id -> language text.
constexpr std::pair<int, unsigned> kCaptions[] = {
    {CDlgWebConfDetail::IdIdCaption, 5204},     {CDlgWebConfDetail::IdNameCaption, 5135},
    {CDlgWebConfDetail::IdTimeCaption, 5138},   {CDlgWebConfDetail::IdWeekCaption, 5150},
    {CDlgWebConfDetail::IdDescCaption, 5153},   {CDlgWebConfDetail::IdMemberCaption, 5069},
    {CDlgWebConfDetail::IdChairCaption, 5162},  {CDlgWebConfDetail::IdPwdCaption, 5171},
    {CDlgWebConfDetail::IdDurationCaption, 0},
};
// The ids here get a dark label each in the constructor. SetConfInfo and Layout use Label and
// Control on them without a null test, so a value that is used there has to be listed here.
constexpr int kValues[] = {
    CDlgWebConfDetail::IdIdValue,     CDlgWebConfDetail::IdNameValue,
    CDlgWebConfDetail::IdTimeValue,   CDlgWebConfDetail::IdWeekValue,
    CDlgWebConfDetail::IdDescValue,   CDlgWebConfDetail::IdMemberValue,
    CDlgWebConfDetail::IdChairValue,  CDlgWebConfDetail::IdPwdValue,
    CDlgWebConfDetail::IdDurationValue,
};

} // namespace

// Creates every control before the first Layout call, because Layout dereferences the map's
// entries directly. The model is still without a conference then; SetConfInfo lays the pane out
// again for the real one.
CDlgWebConfDetail::CDlgWebConfDetail(QWidget *parent)
    : CWndT<QWidget>(parent), m_model(DetailTexts())
{
    for (const auto &[id, text] : kCaptions) {
        auto *label = new CTransparentStatic(this, id);
        label->SetAlignLeft();
        label->m_nVAlign = 1;
        label->SetTextColor(0x9B9B9B);
        // Text id 0 means an empty label. Only the duration caption has it, and Layout keeps that
        // one hidden.
        label->SetWindowText(text ? GetLangString(text) : QString());
        m_controls[id] = label;
    }
    for (int id : kValues) {
        auto *label = new CTransparentStatic(this, id);
        label->SetAlignLeft();
        label->m_nVAlign = 1;
        label->SetTextColor(0x333333);
        m_controls[id] = label;
    }
    // The same text the model receives as notSet, shown until SetConfInfo supplies a duration.
    Label(IdDurationValue)->SetWindowText(GetLangString(5141));
    const std::pair<int, unsigned> buttons[] = {{IdJoin, 3091},  {IdMembers, 5318},
                                                {IdFullDesc, 5318}, {IdEdit, 5321},
                                                {IdCancel, 5324}, {IdClose, 7321}};
    for (const auto &[id, text] : buttons) {
        auto *button = new CQvPngButton(this, id);
        button->SetExpandOnMove(false);
        button->SetShowText(true);
        button->SetWindowText(GetLangString(text));
        const bool join = id == IdJoin;
        button->m_clrBackground = join ? 0xED8533 : 0xFFFFFF;
        button->m_clrBorder = join ? QColor(0, 0, 0, 0) : QColor(0xCC, 0xCC, 0xCC);
        const COLORREF color = join ? 0xFFFFFF : 0x666666;
        button->SetTextColors(color, color, color, 0x9B9B9B);
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id = id] { OnCommand(id); });
        m_controls[id] = button;
    }
    Label(IdMemberValue)->SetMaxTextLength(0);
    // Values that may be longer than their row: cut to it, whole in their tooltip.
    for (int id : {IdNameValue, IdWeekValue, IdDescValue, IdMemberValue})
        Label(id)->SetCutOnPurpose();
    Control(IdClose)->setGeometry(Scaled(700 - 110), Scaled(4), Scaled(90), Scaled(26));
    static_cast<CQvPngButton *>(Control(IdEdit))->m_bDropMark = true;
    Control(IdCancel)->hide();
    // Default question and message boxes. SetQuestion and SetMessage can replace them, so Cancel
    // calls them through the members and tests them for null first.
    m_ask = [this](const QString &caption, const QString &text) {
        CDlgPopMsg box(caption, text, 0, 1, this, true);
        return box.DoModal();
    };
    m_show = [this](const QString &caption, const QString &text) {
        CDlgPopMsg box(caption, text, 0, 0, this, true);
        box.DoModal();
    };
    Layout();
}

CDlgWebConfDetail::~CDlgWebConfDetail() = default;

// Until a host is given, SetConfInfo passes 0 for the user id and the account type, and Cancel
// closes the pane without waiting for a list refresh.
void CDlgWebConfDetail::SetHost(IWebPortalHost *host, OpenConference open)
{
    m_host = host;
    m_open = std::move(open);
}

QWidget *CDlgWebConfDetail::Control(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// Gives null for an unknown id and also for a button, since the cast checks the real type. The
// callers in this class use the result unchecked and so must pass caption or value ids.
CTransparentStatic *CDlgWebConfDetail::Label(int id) const
{
    return dynamic_cast<CTransparentStatic *>(Control(id));
}

void CDlgWebConfDetail::SetConfInfo(const ST_WEB_CONF_INFO &info)
{
    // Without a web manager the member list stays empty. A failed fetch is only logged, and the
    // conference is still shown with whatever the call left in the vector.
    std::vector<ST_WEB_CONF_MEMBER> members;
    if (g_pWebManager && g_pWebManager->GetConfDetail(info.confId, members) != 0)
        QV_LOG_WARN("the members of web conference %u could not be fetched", info.confId);
    // The model has to be filled before the labels are set, because each text below is read from
    // it. It also supplies the kind and the administrator flag that Layout uses at the end.
    m_model.SetConfInfo(info, std::move(members), m_host ? m_host->OwnWebUserId() : 0,
                        m_host ? m_host->OwnAccountType() : 0);
    Label(IdIdValue)->SetWindowText(m_model.IdText());
    Label(IdNameValue)->SetWindowText(m_model.NameText());
    Label(IdTimeValue)->SetWindowText(m_model.TimeText());
    Label(IdWeekValue)->SetWindowText(m_model.WeekdayText());
    Label(IdDescValue)->SetWindowText(m_model.DescText());
    Label(IdMemberValue)->SetWindowText(m_model.MemberText());
    Label(IdChairValue)->SetWindowText(m_model.ChairPwdText());
    Label(IdPwdValue)->SetWindowText(m_model.ConfPwdText());
    Label(IdDurationValue)->SetWindowText(m_model.DurationText());
    Layout();
}

// Takes unscaled coordinates and also shows the control. Layout relies on this: it hides the
// optional rows first, and placing a row is what brings it back.
void CDlgWebConfDetail::Place(int id, int x, int y, int w, int h)
{
    if (QWidget *control = Control(id)) {
        control->setGeometry(Scaled(x), Scaled(y), Scaled(w), Scaled(h));
        control->show();
    }
}

int CDlgWebConfDetail::CaptionShift()
{
    int widest = 0;
    for (int id : {IdIdCaption, IdNameCaption, IdTimeCaption, IdWeekCaption, IdChairCaption,
                   IdPwdCaption, IdDescCaption, IdMemberCaption})
        widest = std::max(widest, Label(id)->GetTextWidth());
    // In unscaled units: the caption's room is 95 before the values' column.
    const int needed = int(std::ceil(widest / g_fExchangePW)) + 6;
    return std::clamp(needed - 95, 0, 200);
}

void CDlgWebConfDetail::Layout()
{
    // The drop-down hangs below the edit button, which may be hidden or placed anew further down,
    // so it is closed first.
    Control(IdCancel)->hide();
    // The captions' column is as wide as its widest caption needs (English and Chinese
    // captions differ much); the values move right by as much.
    const int dx = CaptionShift();
    Place(IdIdCaption, 33, 50, 100 + dx, 22);
    Place(IdIdValue, 128 + dx, 51, 540 - dx, 22);
    Place(IdNameCaption, 33, 88, 100 + dx, 22);
    Place(IdNameValue, 128 + dx, 89, 540 - dx, 22);
    const int kind = m_model.Kind();
    const int scheduleRows[] = {IdTimeCaption, IdTimeValue, IdWeekCaption, IdWeekValue,
                                IdDescCaption, IdDescValue, IdFullDesc, IdChairCaption,
                                IdChairValue, IdPwdCaption, IdPwdValue, IdDurationCaption,
                                IdDurationValue, IdEdit};
    // Rows left from the conference shown before must not remain when the kind or the rights
    // differ. The id, name, member and join controls are not in the list because each kind places
    // them.
    for (int id : scheduleRows)
        Control(id)->hide();
    // Kinds 0, 3 and 4 have a short fixed form without description, duration, passwords or edit
    // button, even for an administrator. Kind 0 has no time row either; for 3 and 4 that row
    // pushes the members down by 35, from 126 to 161.
    if (kind == 0 || kind == 3 || kind == 4) {
        const int down = kind == 0 ? 0 : 35;
        if (kind != 0) {
            Place(IdTimeCaption, 33, 126, 100 + dx, 22);
            Place(IdTimeValue, 128 + dx, 127, 540 - dx, 22);
        }
        Place(IdMemberCaption, 33, 126 + down, 100 + dx, 22);
        Place(IdMemberValue, 128 + dx, 127 + down, 540 - dx, 22);
        Place(IdMembers, 128 + dx, 151 + down, 64, 26);
        Place(IdJoin, 34, kind == 0 ? 192 : 245, 100, 30);
        return;
    }
    // One-off and weekly conferences: time, (weekdays), duration, passwords for
    // administrators, description, members.
    int y = 126;
    Place(IdTimeCaption, 33, y, 100 + dx, 22);
    Place(IdTimeValue, 128 + dx, y + 1, 200, 22);
    // The duration has no caption of its own: it follows the time on its row.
    Place(IdDurationValue, 340 + dx, y + 1, 200, 22);
    y += 38;
    // From here y is the top of the next free row, so an optional row moves all that follow. A
    // weekly conference seen by an administrator has weekdays at 164, passwords at 202 and 240,
    // description at 278, members at 316 and the join button at 358. A one-off one seen by others
    // has the description at 164, members at 202 and the join button at 244.
    if (kind == 2) {
        Place(IdWeekCaption, 33, y, 100 + dx, 22);
        Place(IdWeekValue, 128 + dx, y + 1, 540 - dx, 22);
        y += 38;
    }
    if (m_model.IsAdmin()) {
        Place(IdChairCaption, 33, y, 100 + dx, 22);
        Place(IdChairValue, 128 + dx, y + 1, 200, 22);
        y += 38;
        Place(IdPwdCaption, 33, y, 100 + dx, 22);
        Place(IdPwdValue, 128 + dx, y + 1, 200, 22);
        y += 38;
        // The edit button sits in the top bar, not in the rows, and so does not advance y. It
        // spans 495 to 580, just left of the close button at 590.
        Place(IdEdit, 700 - 205, 4, 85, 26);
    }
    Place(IdDescCaption, 33, y, 100 + dx, 22);
    Place(IdDescValue, 128 + dx, y + 1, 400 - dx, 22);
    Place(IdFullDesc, 540, y - 1, 64, 26);
    y += 38;
    Place(IdMemberCaption, 33, y, 100 + dx, 22);
    Place(IdMemberValue, 128 + dx, y + 1, 400 - dx, 22);
    Place(IdMembers, 540, y - 1, 64, 26);
    y += 42;
    Place(IdJoin, 34, y, 100, 30);
}

void CDlgWebConfDetail::OnCommand(int id)
{
    switch (id) {
    case IdClose:
        Close();
        break;
    case IdMembers: {
        // The dialog keeps a reference to the vector it is given and reads it when it is
        // initialised, so the members have to stay in place while it runs.
        CDlgWebConfDetailUser dialog(m_model.Members(), this);
        dialog.DoModal();
        break;
    }
    case IdJoin:
        if (m_open)
            m_open(m_model.ConfId(), uint8_t(m_model.Kind()));
        break;
    case IdFullDesc: {
        Control(IdCancel)->hide();
        CDlgShowManyMsg box(m_model.DescText(), this);
        box.DoModal();
        break;
    }
    case IdEdit:
        // The clicked signal carries no position, so the pointer is mapped into the button to find
        // which part was hit.
        OnEditButton(Control(IdEdit)->mapFromGlobal(QCursor::pos()).x());
        break;
    case IdCancel:
        Cancel();
        break;
    default:
        break;
    }
}

void CDlgWebConfDetail::OnEditButton(int x)
{
    // The button is 85 wide and its last 24 units are the drop-down part, so the split is at 61.
    // At scale 1, x = 70 toggles the cancel command and x = 40 starts editing.
    if (x > Scaled(85 - 2 * 12)) {
        Control(IdCancel)->setGeometry(Control(IdEdit)->x(), Control(IdEdit)->y()
                                                                 + Control(IdEdit)->height(),
                                       Control(IdEdit)->width() + Scaled(20),
                                       Control(IdEdit)->height());
        Control(IdCancel)->setVisible(!Control(IdCancel)->isVisible());
        // The drop-down lies over the rows below the top bar and has to be above their labels to
        // be seen and clicked.
        Control(IdCancel)->raise();
        return;
    }
    Control(IdCancel)->hide();
    hide();
    if (m_edit)
        m_edit(m_model.Info(), m_model.MemberText(), m_model.Members());
}

// Stopping the timer first keeps a running cancel wait from closing the pane a second time. The
// message is posted, not sent, so the page reacts after the current handler has returned. A parent
// that is no CWndCore gets no message.
void CDlgWebConfDetail::Close()
{
    KillTimer(kCancelWaitTimer);
    Control(IdCancel)->hide();
    hide();
    if (QWidget *page = parentWidget()) {
        if (auto *window = dynamic_cast<CWndCore *>(page))
            window->PostMessage(WM_USER + 2);
    }
}

void CDlgWebConfDetail::Cancel()
{
    Control(IdCancel)->hide();
    QString question = GetLangString(5060);
    question.replace(QLatin1String("%s"), m_model.NameText());
    // With no question function set, nothing is cancelled: a missing answer counts as a refusal.
    if (!m_ask || m_ask(GetLangString(1), question) != IDOK)
        return;
    const int result = g_pWebManager ? g_pWebManager->CancelConf(m_model.ConfId()) : -1;
    if (result != 0) {
        QV_LOG_WARN("取消会议失败，会议ID=%d", int(m_model.ConfId()));
        if (m_show)
            m_show(GetLangString(1), GetLangString(5324) + QLatin1Char(0x20) + GetLangString(307));
    }
    if (!m_host) {
        Close();
        return;
    }
    // The window closes once the list thread has fetched the list again (or after 5 s).
    m_host->WebLists().SignalConfList();
    m_cancelChecks = 0;
    // Disabled so that the user cannot join, edit or close during the wait. OnTimer must enable
    // the pane again, because the same object is shown for later conferences.
    setEnabled(false);
    SetTimer(kCancelWaitTimer, 50);
}

void CDlgWebConfDetail::OnTimer(UINT_PTR id)
{
    if (id != kCancelWaitTimer)
        return;
    ++m_cancelChecks;
    // The limit ends the wait even if the fetch hangs: checks 1 to 99 may return here, check 100
    // goes on. Without a host the first tick closes the pane.
    if (m_host && !m_host->WebLists().IsConfListDone() && m_cancelChecks < kCancelWaitChecks)
        return;
    KillTimer(kCancelWaitTimer);
    setEnabled(true);
    Close();
}

void CDlgWebConfDetail::ShowTipText()
{
    // The tip window is created on first use and kept. Only its text and position are set again on
    // each call.
    if (!m_tip) {
        m_tip = std::make_unique<CDlgUserlistMsg>(this);
        m_tip->SetImageId(1108);
        m_tip->Create();
    }
    m_tip->SetText(GetLangString(5369));
    // The text's size plus a margin of 40 by 16. At scale 1 a text of 120 x 16 gives a tip of 160
    // x 32, which starts 80 left of and 16 above the pane's centre.
    const QSize size = QFontMetrics(font()).size(0, m_tip->GetText()) + QSize(Scaled(40), Scaled(16));
    const QPoint centre = mapToGlobal(rect().center());
    m_tip->MoveWindow(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                      size.height());
    m_tip->ShowTip(0);
}

void CDlgWebConfDetail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, Scaled(34), width(), 1), QColor(238, 238, 238));
}

// A press that reaches the pane itself, outside its buttons, closes the open drop-down.
void CDlgWebConfDetail::mousePressEvent(QMouseEvent *event)
{
    Control(IdCancel)->hide();
    CWndT<QWidget>::mousePressEvent(event);
}
