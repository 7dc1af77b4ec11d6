/*
 * Runs the page that books a new conference or edits a booked one; m_editConfId decides which, as
 * 0 creates and another id modifies. CreateControls enters the controls in m_controls by id, and
 * the typed lookups read them from there. On submit, Input reads the controls, the Booking
 * functions check the texts and convert them into m_form, and the result goes out through
 * g_pWebManager. The chosen people are kept in m_members, and their ids follow in two further
 * calls once the conference itself is accepted. ResetForm returns the page to an empty booking,
 * the state LoadConference builds on.
 */
#include "web/DlgEstablishConf.h"

#include "conference/ProcessModules.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/IWebManager.h"
#include "interfaces/RecordText.h"
#include "platform/Colorref.h"
#include "ui/ComboBoxXP.h"
#include "ui/ControlNotify.h"
#include "ui/DlgPopMsg.h"
#include "ui/EditXP.h"
#include "ui/QVDateTimeCtrl.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitMessages.h"
#include "ui/TransparentStatic.h"
#include "web/DlgSelectUser.h"
#include "web/DlgWebConfList.h"
#include "web/IWebPortalHost.h"
#include "web/WebConfTexts.h"
#include "web/WebListRefresher.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kRed = RGB(227, 50, 50);
constexpr COLORREF kGrey = RGB(221, 221, 221);
constexpr int kMaxName = 31;
constexpr int kMaxDesc = 2000;
constexpr int kDescScrollLines = 4;
constexpr qint64 kYearDays = 365;

// Field rectangles of the checks (unscaled).
const QRect kNameRect(131, 52, 340, 25);
const QRect kConfPwdRect(131, 320, 340, 25);
const QRect kChairPwdRect(133, 357, 340, 25);

QRect ScaledRect(const QRect &r)
{
    return QRect(Scaled(r.x()), Scaled(r.y()), Scaled(r.width()), Scaled(r.height()));
}

// Labels drawn on the background: text id, x, y.
constexpr struct
{
    // Rows with x below 200 are the captions left of the fields. Layout measures them and
    // paintEvent widens them; the others are moved right with the fields instead.
    unsigned text;
    int x;
    int y;
} kLabels[] = {
    {5135, 39, 54},  {5138, 39, 94},  {10433, 39, 134}, {5150, 39, 167}, {10436, 39, 199},
    {5069, 39, 283}, {5171, 39, 320}, {5162, 39, 360},  {10439, 39, 395}, {10442, 497, 319},
    {10445, 219, 135}, {10448, 349, 135},
};
// Each y is a caption's y plus 4: 58 marks the caption at 54. The conference password, captioned
// at 320, has no mark because it may stay empty.
constexpr int kRequiredRows[] = {58, 98, 138, 287, 364};

// A block is a paragraph, so a long line that wraps still counts as one.
int DescLines(const QPlainTextEdit *edit)
{
    return edit->document()->blockCount();
}

} // namespace

// The order matters: Layout places the controls that CreateControls made, and ResetForm also calls
// the picker, so both must exist before it. Without an explicit parent the list becomes the parent
// widget, which then owns the page.
CDlgEstablishConf::CDlgEstablishConf(CDlgWebConfList *list, IWebPortalHost *host,
                                     QWidget *parent)
    : CWndT<QWidget>(parent ? parent : static_cast<QWidget *>(list))
    , m_list(list)
    , m_host(host)
    , m_show([this](const QString &caption, const QString &text) {
        CDlgPopMsg box(caption, text, 0, 0, this, true);
        box.DoModal();
    })
    , m_ask([this](const QString &caption, const QString &text) {
        CDlgPopMsg box(caption, text, 0, 1, this, true);
        box.SetTexts(GetLangString(10466), GetLangString(10469));
        box.SetDefaultText();
        return box.DoModal();
    })
{
    setGeometry(0, 0, Scaled(700), Scaled(468));
    CreateControls();
    m_picker = std::make_unique<CDlgSelectUser>(this);
    Layout();
    // The weekday text and the time range depend on the date, so both are worked out again when
    // the calendar closes.
    OnMessage(WM_DTP_CLOSEUP, [this](const Message &) {
        OnCalendarClosed();
        return LRESULT(1);
    });
    ResetForm();
    m_picker->SetOwnUserFlags(true);
    Label(IdWarning)->hide();
}

CDlgEstablishConf::~CDlgEstablishConf()
{
    QV_LOG_DEBUG("CDlgEstablishConf析构，销毁子窗口CDlgSelectUser");
}

// Every control is entered in m_controls under its id, since Layout, the typed lookups and the
// button wiring at the end all work from that map.
void CDlgEstablishConf::CreateControls()
{
    auto *back = new CQvPngButton(this, IdBack);
    back->SetExpandOnMove(false);
    back->SetShowText(true);
    back->SetTextColors(0x666666, 0x666666, 0x666666, 0x9B9B9B);
    back->SetImages(CConfigManger::Instance().LoadPNG(1210), CConfigManger::Instance().LoadPNG(1212));
    m_controls[IdBack] = back;

    for (int id : {IdName, IdConfPwd, IdChairPwd}) {
        auto *edit = new CEditXP(this, id);
        edit->SetBorderColor(kGrey);
        edit->installEventFilter(this);
        m_controls[id] = edit;
    }
    Edit(IdName)->setMaxLength(kMaxName);
    Edit(IdConfPwd)->setMaxLength(Booking::kMaxPwd);
    Edit(IdChairPwd)->setMaxLength(Booking::kMaxPwd);
    Edit(IdConfPwd)->SetCueText(GetLangString(10472));
    Edit(IdChairPwd)->SetCueText(GetLangString(10472));
    QObject::connect(Edit(IdName), &QLineEdit::textChanged, this,
                     [this](const QString &text) { Control(IdClearName)->setVisible(!text.isEmpty()); });

    auto *clear = new CQvPngButton(this, IdClearName);
    clear->SetExpandOnMove(false);
    clear->SetShowText(true);
    clear->SetWindowText(QStringLiteral("X"));
    clear->SetTextColors(0x9B9B9B, 0x666666, 0x666666, 0x9B9B9B);
    m_controls[IdClearName] = clear;

    auto *date = new CQVDateTimeCtrl(this);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    date->SetTextColor(QColor(51, 51, 51));
    m_controls[IdDate] = date;
    auto *time = new CQVDateTimeCtrl(this);
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    time->SetTextColor(QColor(51, 51, 51));
    m_controls[IdTime] = time;

    auto *hours = new CComboBoxXP(this, IdHours);
    // Entries 0 to 23 stand at the index equal to their number, which lets ResetForm pick 2 hours
    // by index 2.
    for (int h = 0; h < 24; ++h)
        hours->addItem(QString::number(h));
    auto *minutes = new CComboBoxXP(this, IdMinutes);
    // Minutes go in steps of ten, so an index is the minutes divided by ten: index 3 is 30.
    for (int m = 0; m < 60; m += 10)
        minutes->addItem(QString::number(m));
    m_controls[IdHours] = hours;
    m_controls[IdMinutes] = minutes;
    // activated is emitted for a choice by the user, not for setCurrentIndex, so the two
    // corrections do not trigger each other and loading a conference does not start them.
    QObject::connect(hours, &QComboBox::activated, this, [this] { OnHoursChanged(); });
    QObject::connect(minutes, &QComboBox::activated, this, [this] { OnMinutesChanged(); });

    for (int id : {IdWeekly, IdNoConfPwd}) {
        auto *check = new CQvPngButton(this, id);
        check->SetExpandOnMove(false);
        m_controls[id] = check;
    }

    for (int id : {IdWeekday, IdParticipants, IdAdmins, IdWarning}) {
        auto *label = new CTransparentStatic(this, id);
        label->SetAlignLeft();
        label->m_nVAlign = 1;
        label->SetTextColor(RGB(51, 51, 51));
        m_controls[id] = label;
    }
    Label(IdParticipants)->SetMaxTextLength(0);
    Label(IdAdmins)->SetMaxTextLength(0);
    Label(IdWarning)->SetTextColor(kRed);

    m_desc = new QPlainTextEdit(this);
    SetDlgCtrlID(m_desc, IdDesc);
    m_desc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_desc->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #dddddd; color: #333333; }"));
    m_controls[IdDesc] = m_desc;
    QObject::connect(m_desc, &QPlainTextEdit::textChanged, this, [this] {
        // Setting the shortened text emits textChanged again; the nested call finds 2000
        // characters, within the limit, and goes no deeper. The cursor is put at the end because
        // replacing the text would otherwise move it to the start.
        if (m_desc->toPlainText().size() > kMaxDesc) {
            QTextCursor cursor = m_desc->textCursor();
            m_desc->setPlainText(m_desc->toPlainText().left(kMaxDesc));
            cursor.movePosition(QTextCursor::End);
            m_desc->setTextCursor(cursor);
        }
        if (DescLines(m_desc) >= kDescScrollLines)
            m_desc->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    });

    for (int id : {IdChooseParticipants, IdChooseAdmins}) {
        auto *button = new CQvPngButton(this, id);
        button->SetExpandOnMove(false);
        button->SetShowText(true);
        button->SetWindowText(GetLangString(10454));
        button->SetTextColors(RGB(51, 133, 237), 0xFFFFFF, 0xFFFFFF, 0x9B9B9B);
        button->m_clrHoverFill = QColor(51, 133, 237);
        button->m_bHoverFill = true;
        button->m_clrBorder = QColor(51, 133, 237);
        m_controls[id] = button;
    }
    auto *submit = new CQvPngButton(this, IdSubmit);
    submit->SetExpandOnMove(false);
    submit->SetShowText(true);
    submit->m_clrBackground = RGB(51, 133, 237);
    submit->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xDDDDDD);
    m_controls[IdSubmit] = submit;

    // Wiring comes last so that it reaches each button already in the map; a button entered after
    // this loop would do nothing when clicked. The id is copied into the lambda because the lambda
    // outlives the loop.
    for (const auto &[id, control] : m_controls) {
        if (auto *button = dynamic_cast<CQvPngButton *>(control)) {
            QObject::connect(button, &QAbstractButton::clicked, this,
                             [this, id = id] { OnCommand(id); });
        }
    }
}

void CDlgEstablishConf::Layout()
{
    const struct
    {
        int id;
        int x, y, w, h;
    } places[] = {
        {IdBack, 11, 6, 80, 22},          {IdName, 131, 48, 340, 30},
        {IdClearName, 472, 56, 13, 13},   {IdDate, 131, 88, 180, 22},
        {IdTime, 321, 88, 150, 22},       {IdHours, 131, 130, 80, 25},
        {IdMinutes, 258, 130, 80, 25},    {IdWeekly, 132, 169, 13, 13},
        {IdWeekday, 152, 165, 100, 18},   {IdDesc, 131, 200, 340, 70},
        {IdParticipants, 131, 284, 380, 20}, {IdChooseParticipants, 516, 278, 48, 24},
        {IdConfPwd, 131, 314, 340, 30},   {IdNoConfPwd, 481, 321, 13, 13},
        {IdChairPwd, 131, 354, 340, 30},  {IdAdmins, 131, 395, 380, 20},
        {IdChooseAdmins, 516, 391, 48, 24}, {IdSubmit, 270, 429, 100, 30},
    };
    // The captions' column takes the widest caption (English captions are much wider than
    // Chinese ones); the fields right of it move over by as much.
    int widest = 0;
    const QFontMetrics metrics(font());
    for (const auto &label : kLabels) {
        if (label.x < 200)
            widest = std::max(widest, metrics.horizontalAdvance(GetLangString(label.text)));
    }
    // The division brings the measured width back to unscaled units. A widest caption of 120 gives
    // 120 + 6 - 92 = 34, so the fields at 131 start at 165; up to 86 the shift stays 0, and it
    // ends at 200.
    m_nCaptionShift = std::clamp(int(std::ceil(widest / g_fExchangePW)) + 6 - 92, 0, 200);
    for (const auto &p : places) {
        const int x = p.x >= 131 ? p.x + m_nCaptionShift : p.x;
        Control(p.id)->setGeometry(Scaled(x), Scaled(p.y), Scaled(p.w), Scaled(p.h));
    }
    Button(IdBack)->SetImagePos(0, Scaled(3), Scaled(16), Scaled(16));
    Button(IdBack)->SetTextOffset(Scaled(10), 0);
    // The back button carries the page's title: as wide as the title needs.
    Button(IdBack)->FitWidthToText(Scaled(80));
}

QWidget *CDlgEstablishConf::Control(int id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// The typed lookups give null when the id is missing or its control is of another class. Callers
// use the result at once, so an id must be created with the class its lookup expects.
CEditXP *CDlgEstablishConf::Edit(int id) const { return dynamic_cast<CEditXP *>(Control(id)); }
CQvPngButton *CDlgEstablishConf::Button(int id) const
{
    return dynamic_cast<CQvPngButton *>(Control(id));
}
CTransparentStatic *CDlgEstablishConf::Label(int id) const
{
    return dynamic_cast<CTransparentStatic *>(Control(id));
}
CComboBoxXP *CDlgEstablishConf::Combo(int id) const
{
    return dynamic_cast<CComboBoxXP *>(Control(id));
}
CQVDateTimeCtrl *CDlgEstablishConf::DateTime(int id) const
{
    return dynamic_cast<CQVDateTimeCtrl *>(Control(id));
}

std::vector<ST_WEB_CONTACT> CDlgEstablishConf::Contacts() const
{
    return m_host ? m_host->WebLists().AddressBook() : std::vector<ST_WEB_CONTACT>{};
}

uint32_t CDlgEstablishConf::OwnWebId() const
{
    return m_host ? m_host->OwnWebUserId() : 0;
}

QString CDlgEstablishConf::OwnName() const
{
    return m_host ? RecordText::Wide(m_host->WebLists().OwnEntry().displayName) : QString();
}

void CDlgEstablishConf::ShowMessage(const QString &text)
{
    if (m_show)
        m_show(GetLangString(1), text);
}

void CDlgEstablishConf::OnCommand(int id)
{
    switch (id) {
    case IdBack:
        ClosePage();
        break;
    case IdChooseParticipants:
        OpenPicker(CDlgSelectUser::ModeParticipants);
        break;
    case IdChooseAdmins:
        OpenPicker(CDlgSelectUser::ModeAdmins);
        break;
    case IdSubmit:
        OnSubmit();
        break;
    case IdClearName:
        Edit(IdName)->clear();
        break;
    // The tick is painted by the page and not by the button, so the page itself has to be redrawn.
    case IdWeekly:
        Button(IdWeekly)->SetCheck(Button(IdWeekly)->GetCheck() ? 0 : 1);
        update();
        break;
    // Either way the typed password is dropped. With the switch on, the edit is empty and
    // disabled, so CheckFields passes it and MakeForm reports 2 for the password state.
    case IdNoConfPwd: {
        HideFieldWarning();
        const bool on = !Button(IdNoConfPwd)->GetCheck();
        Button(IdNoConfPwd)->SetCheck(on ? 1 : 0);
        Edit(IdConfPwd)->clear();
        Edit(IdConfPwd)->setEnabled(!on);
        update();
        break;
    }
    default:
        break;
    }
}

// Both choose buttons are disabled before the picker opens, so the other mode cannot be started
// over it; EnablePickerButtons turns them on again. The mode is set before Refresh, as in
// ApplyOwnUserDefaults.
void CDlgEstablishConf::OpenPicker(int mode)
{
    Control(IdChooseParticipants)->setEnabled(false);
    Control(IdChooseAdmins)->setEnabled(false);
    const bool admins = mode == CDlgSelectUser::ModeAdmins;
    m_picker->SetTitle(GetLangString(admins ? 10457 : 5363));
    m_picker->SetParticipantsLabel(GetLangString(10460));
    m_picker->SetAdminsLabel(GetLangString(10463));
    m_picker->SetMode(mode);
    m_picker->Refresh();
    m_picker->show();
    m_picker->raise();
}

void CDlgEstablishConf::EnablePickerButtons()
{
    Control(IdChooseParticipants)->setEnabled(true);
    Control(IdChooseAdmins)->setEnabled(true);
}

// Zero hours selects 10 minutes, whatever was chosen before: 2 hours 30 becomes 0 hours 10. This
// keeps the duration above zero.
void CDlgEstablishConf::OnHoursChanged()
{
    if (SelectedNumber(IdHours) == 0)
        Combo(IdMinutes)->setCurrentIndex(1);
}

void CDlgEstablishConf::OnMinutesChanged()
{
    // Only a duration of nothing at all is corrected; the chosen hours stay.
    if (SelectedNumber(IdMinutes) == 0 && SelectedNumber(IdHours) == 0)
        Combo(IdHours)->setCurrentIndex(1);
}

int CDlgEstablishConf::SelectedNumber(int comboId) const
{
    const CComboBoxXP *combo = Combo(comboId);
    return combo->currentIndex() < 0 ? 0 : combo->currentText().toInt();
}

// 30 hours, not in the list, is inserted behind 23 and before a 48 added earlier. Entries 0 to 23
// then keep their index, so selecting by index elsewhere still works; added entries stay in the
// list.
void CDlgEstablishConf::SelectHours(int hours)
{
    CComboBoxXP *combo = Combo(IdHours);
    int at = combo->findText(QString::number(hours));
    if (at < 0) {
        // A duration of a day or more gets its own entry, kept in order.
        at = combo->count();
        while (at > 0 && combo->itemText(at - 1).toInt() > hours)
            --at;
        combo->insertItem(at, QString::number(hours));
    }
    combo->setCurrentIndex(at);
}

// A weekday of 0 means that it is taken from the date; with an invalid date as well it stays 0 and
// the text is emptied. LoadConference passes an invalid date so that an unreadable plan stays 0.
void CDlgEstablishConf::SetWeekday(int weekday, const QDate &date)
{
    m_weekday = weekday == 0 && date.isValid() ? Booking::WeekdayOf(date) : weekday;
    if (m_weekday >= 1 && m_weekday <= 7) {
        // The names stand in the order of the plan's digits, from Monday.
        const QStringList names = WebConfTexts::WeekdayNames();
        QString text = GetLangString(10451);
        text.replace(QLatin1String("%s"), names.value(Booking::PlanDigit(m_weekday)));
        Label(IdWeekday)->SetWindowText(text);
    } else {
        Label(IdWeekday)->SetWindowText(QString());
    }
}

// The time control holds a full date and time, though Input takes only its time. At 10:00, a day
// three days ahead starts 62 hours from now, so the range opens to a year both ways; for today,
// midnight lies 10 hours back, so the time is set to now and cannot go below it.
void CDlgEstablishConf::OnCalendarClosed()
{
    const QDate d = DateTime(IdDate)->date();
    SetWeekday(0, d);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime chosen(d, QTime(0, 0));
    CQVDateTimeCtrl *time = DateTime(IdTime);
    if (now.secsTo(chosen) >= 21 * 3600) {
        time->setDateTimeRange(chosen.addDays(-kYearDays), chosen.addDays(kYearDays));
    } else {
        // The range goes first, because a value outside the range in force would be pulled to its
        // edge.
        time->setDateTimeRange(now, chosen.addDays(kYearDays));
        time->setDateTime(now);
    }
}

// Names are cut by TruncateWithEllipsis and joined with an ideographic comma. Once more than
// kNamesShown people are in the set, shown gets the first kNamesShown names and the count of the
// whole set, not of the rest; an empty set gives an empty text.
QString CDlgEstablishConf::NamesText(const SelectUserSet &users, QString *shown) const
{
    QString text;
    QString firstFive;
    int count = 0;
    for (const auto &[id, user] : users) {
        text += TruncateWithEllipsis(user->name, 3) + QChar(0x3001);
        if (++count == kNamesShown)
            firstFive = text;
    }
    if (count > kNamesShown) {
        firstFive.chop(1);
        *shown = firstFive + GetLangString(5234).replace(QLatin1String("%d"), QString::number(count));
    } else {
        text.chop(1);
        *shown = text;
    }
    return text;
}

// Whoever is listed in removed is taken out of the admins too. The list is emptied at the end so
// that the same removal is not applied on the next call, when the person may have been chosen
// again.
void CDlgEstablishConf::UpdateParticipantsText()
{
    QString shown;
    m_participantsText = NamesText(m_members.participants, &shown);
    Label(IdParticipants)->SetWindowText(shown);
    for (const auto &[id, user] : m_members.removed)
        m_members.admins.erase(id);
    if (!m_members.removed.empty())
        UpdateAdminsText();
    m_members.removed.clear();
}

void CDlgEstablishConf::UpdateAdminsText()
{
    QString shown;
    m_adminsText = NamesText(m_members.admins, &shown);
    Label(IdAdmins)->SetWindowText(shown);
}

// The labels show the user's own name while both member sets are empty; ApplyOwnUserDefaults has
// the picker supply the defaults on submit, which m_defaultsPending allows. m_editConfId is left
// alone, so leaving an edit goes through Finish, which clears it first.
void CDlgEstablishConf::ResetForm()
{
    m_picker->SetOwnUserFlags(true);
    m_defaultsPending = true;
    m_members.admins.clear();
    m_members.participants.clear();
    Label(IdParticipants)->SetWindowText(OwnName());
    Label(IdAdmins)->SetWindowText(OwnName());
    m_participantsText.clear();
    m_adminsText.clear();
    Edit(IdChairPwd)->clear();
    m_desc->clear();
    m_desc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Edit(IdName)->clear();
    Control(IdClearName)->hide();
    Edit(IdConfPwd)->clear();
    Combo(IdHours)->setCurrentIndex(2);
    Combo(IdMinutes)->setCurrentIndex(0);
    const QDateTime now = QDateTime::currentDateTime();
    // The ranges are set anew before the values because a loaded conference may have moved them to
    // other days.
    DateTime(IdDate)->setDateRange(now.date(), now.date().addDays(kYearDays));
    DateTime(IdDate)->setDate(now.date());
    DateTime(IdTime)->setDateTimeRange(now, now.addDays(kYearDays));
    DateTime(IdTime)->setDateTime(now.addSecs(3600));
    SetWeekday(0, now.addSecs(3600).date());
    Button(IdWeekly)->SetCheck(0);
    Button(IdNoConfPwd)->SetCheck(0);
    Edit(IdConfPwd)->setEnabled(true);
    Button(IdSubmit)->SetWindowText(GetLangString(10421));
    Button(IdBack)->SetWindowText(GetLangString(10415));
    Button(IdBack)->FitWidthToText(Scaled(80));
}

// Expects a page in the state ResetForm leaves: the branches below set what differs, and a
// disabled password edit or its switch is not put back here. Setting m_editConfId turns the next
// submit into a change of that conference, and clearing m_defaultsPending keeps
// ApplyOwnUserDefaults from touching its members.
void CDlgEstablishConf::LoadConference(const ST_WEB_CONF_INFO &record,
                                       const QString &participantsText,
                                       const std::vector<ST_WEB_CONF_MEMBER> &members)
{
    Button(IdSubmit)->SetWindowText(GetLangString(622));
    Button(IdBack)->SetWindowText(GetLangString(10418));
    Button(IdBack)->FitWidthToText(Scaled(80));
    m_picker->SetOwnUserFlags(false);
    m_defaultsPending = false;
    m_editConfId = record.confId;
    Edit(IdName)->setText(RecordText::Wide(record.confName));

    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QString startText = RecordText::Wide(record.startTime);
    if (startText.contains(QLatin1Char(' '))) {
        const QDateTime start = QDateTime::fromString(startText, format);
        // A booked date may lie before today, below the range of a new booking.
        DateTime(IdDate)->setDateRange(start.date().addDays(-kYearDays),
                                       start.date().addDays(kYearDays));
        DateTime(IdDate)->setDate(start.date());
        DateTime(IdTime)->setDateTimeRange(start.addDays(-kYearDays), start.addDays(kYearDays));
        DateTime(IdTime)->setDateTime(start);
        if (record.confType == 1)
            SetWeekday(0, start.date());
    }
    if (record.confType == 1) {
        Button(IdWeekly)->SetCheck(0);
        const QDateTime start = QDateTime::fromString(startText, format);
        const QDateTime end = QDateTime::fromString(RecordText::Wide(record.endTime), format);
        const qint64 span = start.isValid() && end.isValid() ? start.secsTo(end) : 0;
        // 10:00 to 12:30 is 9000 seconds: 2 hours, and 150 minutes modulo 60 is 30, so index 3.
        // Minutes between the steps are rounded down, 25 to 20.
        SelectHours(int(span / 3600));
        Combo(IdMinutes)->setCurrentIndex(int((span / 60) % 60 / 10));
    } else if (record.confType == 2) {
        const QByteArray plan = RecordText::Narrow(record.plan);
        // This reverses PlanDigit: 7 is Sunday and becomes 1, while 1 to 6 become 2 to 7.
        if (plan.size() == 1 && plan[0] >= '1' && plan[0] <= '7') {
            m_weekday = plan[0] == '7' ? 1 : plan[0] - '0' + 1;
        } else {
            QV_LOG_WARN("收到的周期会议不正确 plan=%s", plan.constData());
            m_weekday = 0;
        }
        SetWeekday(m_weekday, QDate());
        Button(IdWeekly)->SetCheck(1);
        const QDate today = QDate::currentDate();
        // On a Wednesday (4) a plan for Monday (2) gives two days ago, and one for Friday (6) two
        // days ahead.
        if (m_weekday != 0) {
            // The day of this week with that weekday, which may be before today.
            const QDate day = today.addDays(m_weekday - Booking::WeekdayOf(today));
            DateTime(IdDate)->setDateRange(day.addDays(-kYearDays), day.addDays(kYearDays));
            DateTime(IdDate)->setDate(day);
        }
        const QTime begin = QTime::fromString(RecordText::Wide(record.beginTime), QStringLiteral("H:m"));
        const QTime over = QTime::fromString(RecordText::Wide(record.overTime), QStringLiteral("H:m"));
        int span = begin.isValid() && over.isValid() ? begin.secsTo(over) : 0;
        // A meeting past midnight gives a negative span: 23:00 to 01:00 is -79200, and a day more
        // makes 7200, 2 hours. Equal times become 24 hours, an entry that SelectHours adds.
        if (span <= 0)
            span += 86400;
        if (begin.isValid()) {
            DateTime(IdTime)->setDateTimeRange(QDateTime(DateTime(IdDate)->date(), begin).addDays(-kYearDays),
                                               QDateTime(DateTime(IdDate)->date(), begin).addDays(kYearDays));
            DateTime(IdTime)->setDateTime(QDateTime(DateTime(IdDate)->date(), begin));
        }
        SelectHours(span / 3600);
        Combo(IdMinutes)->setCurrentIndex(span / 60 % 60 / 10);
    }
    m_desc->setPlainText(RecordText::Wide(record.confDesc));
    Edit(IdChairPwd)->setText(RecordText::Wide(record.chairPwd));
    // These are the values MakeForm writes: 1 for no password typed, 2 for the no-password switch,
    // and the rest for a typed password.
    if (record.isPublic == 1) {
        Edit(IdConfPwd)->clear();
    } else if (record.isPublic == 2) {
        Edit(IdConfPwd)->clear();
        Edit(IdConfPwd)->setEnabled(false);
        Button(IdNoConfPwd)->SetCheck(1);
    } else {
        Edit(IdConfPwd)->setText(RecordText::Wide(record.confPwd));
    }

    m_participantsText = participantsText;
    m_members.participants.clear();
    m_members.admins.clear();
    m_adminsText.clear();
    int adminNames = 0;
    for (const ST_WEB_CONF_MEMBER &member : members) {
        auto user = std::make_shared<SelectUserInfo>(
            SelectUserInfo{RecordText::Wide(member.displayName), member.userId});
        m_members.participants[member.userId] = user;
        if (member.isAdmin == 1) {
            m_members.admins[member.userId] = user;
            if (adminNames++ < kNamesShown)
                m_adminsText += TruncateWithEllipsis(user->name, 3) + QChar(0x3001);
        }
    }
    Label(IdParticipants)->SetWindowText(m_participantsText);
    QString admins = m_adminsText;
    admins.chop(1);
    Label(IdAdmins)->SetWindowText(admins);
}

// rect is already scaled, and kind is the field number of a BookingFault. For the passwords an
// empty text means that the fixed prompt is shown and the border turns red, while a given text
// replaces the prompt and leaves the border alone. The name has just the one prompt.
void CDlgEstablishConf::ShowFieldWarning(const QRect &rect, int kind, const QString &text)
{
    CTransparentStatic *label = Label(IdWarning);
    label->SetTextColor(kRed);
    QFont font = label->font();
    switch (kind) {
    case FieldName:
        Edit(IdName)->SetBorderColor(kRed);
        Edit(IdName)->update();
        label->SetWindowText(GetLangString(10406));
        label->setGeometry(rect.x() + rect.width() + Scaled(20), rect.y(), Scaled(220), Scaled(25));
        break;
    case FieldConfPwd:
        if (text.isEmpty()) {
            Edit(IdConfPwd)->SetBorderColor(kRed);
            label->SetWindowText(GetLangString(10409));
        } else {
            label->SetWindowText(text);
        }
        // The label lies over the right part of the edit, from 180 to 330 of its 340 units, so it
        // has to be raised above it.
        label->setGeometry(rect.x() + Scaled(180), rect.y() + Scaled(3), Scaled(150), Scaled(19));
        break;
    default:
        if (text.isEmpty()) {
            Edit(IdChairPwd)->SetBorderColor(kRed);
            label->SetWindowText(GetLangString(10412));
        } else {
            label->SetWindowText(text);
        }
        label->setGeometry(rect.x() + rect.width(), rect.y(), Scaled(220), Scaled(25));
        break;
    }
    label->show();
    label->raise();
}

// One label serves three fields, and the field it was shown for is not recorded, so all three
// borders go back to grey.
void CDlgEstablishConf::HideFieldWarning()
{
    Label(IdWarning)->hide();
    for (int id : {IdName, IdConfPwd, IdChairPwd}) {
        Edit(id)->SetBorderColor(kGrey);
        Edit(id)->update();
    }
}

// Only the border of the field that gets the focus is reset. The event is passed on afterwards, so
// the edit still handles it.
bool CDlgEstablishConf::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn
        && (watched == Control(IdName) || watched == Control(IdConfPwd)
            || watched == Control(IdChairPwd))) {
        Label(IdWarning)->hide();
        static_cast<CEditXP *>(watched)->SetBorderColor(kGrey);
    }
    return CWndT<QWidget>::eventFilter(watched, event);
}

BookingInput CDlgEstablishConf::Input() const
{
    BookingInput input;
    input.name = Edit(IdName)->text();
    input.confPwd = Edit(IdConfPwd)->text();
    input.chairPwd = Edit(IdChairPwd)->text();
    input.description = m_desc->toPlainText();
    input.noConfPwd = Button(IdNoConfPwd)->GetCheck() != 0;
    input.weekly = Button(IdWeekly)->GetCheck() != 0;
    input.date = DateTime(IdDate)->date();
    input.time = DateTime(IdTime)->time();
    input.hours = SelectedNumber(IdHours);
    input.minutes = SelectedNumber(IdMinutes);
    input.weekday = m_weekday;
    input.maxUserCount = m_host ? m_host->WebLists().AccountInfo().maxUserCount : 0;
    return input;
}

// Refreshes the picker in each mode without showing it, so that a form submitted without choosing
// people can get its default members. m_defaultsPending limits this to once per fresh form, and it
// is off for a loaded conference.
void CDlgEstablishConf::ApplyOwnUserDefaults()
{
    if (!m_defaultsPending || (!m_members.participants.empty() && !m_members.admins.empty()))
        return;
    m_defaultsPending = false;
    if (m_members.admins.empty()) {
        m_picker->SetMode(CDlgSelectUser::ModeParticipants);
        m_picker->Refresh();
        UpdateParticipantsText();
    }
    if (m_members.admins.empty()) {
        m_picker->SetMode(CDlgSelectUser::ModeAdmins);
        m_picker->Refresh();
        UpdateAdminsText();
    }
    m_picker->EmptyLists();
}

// m_form and the record are filled before the members are checked, so they hold new values even
// when this returns false for missing members. The defaults come before that check, or an
// untouched form would fail it.
bool CDlgEstablishConf::ValidateForm(ST_WEB_CONF_INFO *record)
{
    const BookingInput input = Input();
    const BookingFault fault = Booking::CheckFields(input);
    if (fault.Failed()) {
        // Ordered as BookingFault counts its fields, since field is the index.
        const QRect rects[] = {kNameRect, kConfPwdRect, kChairPwdRect};
        ShowFieldWarning(ScaledRect(rects[fault.field]), fault.field,
                         fault.textId ? GetLangString(fault.textId) : QString());
        return false;
    }
    m_form = Booking::MakeForm(input, record);
    ApplyOwnUserDefaults();
    if (m_members.participants.empty()) {
        ShowMessage(GetLangString(5360));
        return false;
    }
    if (m_members.admins.empty()) {
        ShowMessage(GetLangString(5366));
        return false;
    }
    return true;
}

void CDlgEstablishConf::OnSubmit()
{
    if (m_editConfId == 0)
        SubmitNew();
    else
        SubmitEdit();
}

namespace {

// A person in both sets is sent once: participants 5 and 9 with admins 9 and 2 give 2, 5, 9.
std::vector<uint32_t> IdsOf(const SelectUserSet &a, const SelectUserSet *b = nullptr)
{
    std::vector<uint32_t> ids;
    for (const auto &[id, user] : a)
        ids.push_back(id);
    if (b) {
        for (const auto &[id, user] : *b)
            ids.push_back(id);
    }
    return Booking::SortedIds(std::move(ids));
}

} // namespace

// The conference is created first, because both member calls need its id. A failure in those calls
// does not undo it, so the page tells of it and closes; a failed creation leaves the typed values
// in place for another try.
void CDlgEstablishConf::SubmitNew()
{
    QElapsedTimer timer;
    timer.start();
    if (!ValidateForm(nullptr))
        return;
    CQvPngButton *submit = Button(IdSubmit);
    submit->SetWindowText(GetLangString(10424));
    submit->setEnabled(false);
    const std::string query = Booking::QueryText(m_form).toStdString();
    uint32_t confId = 0;
    const int result =
        g_pWebManager ? g_pWebManager->CreateConf(&confId, m_form.confName.toStdString(),
                                                  m_form.confPwd.toStdString(),
                                                  m_form.chairPwd.toStdString(),
                                                  m_form.maxUserCount,
                                                  m_form.isPublic.toStdString(),
                                                  m_form.isReservedConf.toStdString(),
                                                  m_form.isOnOff.toStdString(), &query)
                      : -1;
    submit->SetWindowText(GetLangString(10421));
    submit->setEnabled(true);
    // A result of 0 also means that g_pWebManager is set, since without it the result is -1.
    if (result == 0 && confId != 0) {
        bool membersSet = true;
        // Everyone is assigned, admins included, and the second call names the admins alone. It is
        // made even if the first one failed.
        if (g_pWebManager->AssignConfUsers(confId, IdsOf(m_members.participants, &m_members.admins), 1) != 0) {
            QV_LOG_WARN("预约会议分配参会用户失败");
            membersSet = false;
        }
        if (g_pWebManager->EditConfUsers(confId, IdsOf(m_members.admins), 1) != 0) {
            QV_LOG_WARN("预约会议编辑参会用户失败");
            membersSet = false;
        }
        if (m_host)
            m_host->WebLists().SignalConfList();
        QV_LOG_DEBUG("预约会议times=%dms", int(timer.elapsed()));
        if (!membersSet) {
            // The conference exists but not as chosen: say so rather than report success.
            ShowMessage(GetLangString(10484));
            ClosePage();
            return;
        }
        const QString message = GetLangString(10427) + QString::number(confId);
        if (m_ask && m_ask(GetLangString(1), message) == IDOK)
            ClosePage();
        else
            ResetForm();
        return;
    }
    // Two results have their own texts; the others, a missing manager and a zero id included,
    // share one.
    const unsigned text = result == 27 ? 5051 : result == 31 ? 5054 : 10430;
    ShowMessage(GetLangString(text));
    QV_LOG_DEBUG("预约会议times=%dms", int(timer.elapsed()));
}

void CDlgEstablishConf::SubmitEdit()
{
    QElapsedTimer timer;
    timer.start();
    auto record = std::make_unique<ST_WEB_CONF_INFO>();
    // MakeForm writes just one of the two pairs of times, so the rest has to start as zero.
    std::memset(record.get(), 0, sizeof(ST_WEB_CONF_INFO));
    if (!ValidateForm(record.get()))
        return;
    CQvPngButton *submit = Button(IdSubmit);
    submit->setEnabled(false);
    const std::string query = Booking::QueryText(m_form).toStdString();
    int result = g_pWebManager
                     ? g_pWebManager->ModifyConf(m_editConfId, m_form.confName.toStdString(),
                                                 m_form.confPwd.toStdString(),
                                                 m_form.chairPwd.toStdString(),
                                                 m_form.maxUserCount,
                                                 m_form.isPublic.toStdString(),
                                                 m_form.isReservedConf.toStdString(),
                                                 m_form.isOnOff.toStdString(), &query)
                     : -1;
    unsigned failure = result != 0 ? 10481 : 0;
    if (result == 0) {
        const int assigned = g_pWebManager->AssignConfUsers(
            m_editConfId, IdsOf(m_members.participants, &m_members.admins), 1);
        const int edited = g_pWebManager->EditConfUsers(m_editConfId, IdsOf(m_members.admins), 1);
        if (assigned != 0 || edited != 0)
            failure = 10484;
    }
    submit->setEnabled(true);
    QV_LOG_DEBUG("修改会议室times=%dms", int(timer.elapsed()));
    if (failure != 0) {
        // Nothing or only part was changed: the page stays for another try.
        ShowMessage(GetLangString(failure));
        return;
    }
    hide();
    // The id is copied before Finish sets m_editConfId to 0. The list is refreshed last, from the
    // record rather than the emptied controls.
    record->confId = m_editConfId;
    record->maxUserCount = uint32_t(m_form.maxUserCount);
    Finish();
    if (m_list)
        m_list->RefreshView(*record);
}

void CDlgEstablishConf::ClosePage()
{
    HideFieldWarning();
    hide();
    m_picker->hide();
    if (m_list)
        m_list->PostMessage(WM_USER + 2);
    if (m_editConfId != 0)
        Finish();
    else
        ResetForm();
}

// The id has to go to 0, or the next submit from the emptied form would still change the old
// conference.
void CDlgEstablishConf::Finish()
{
    m_picker->ClearAll();
    QV_LOG_DEBUG("CDlgEstablishConf::OnDestroy confID=%d", int(m_editConfId));
    m_editConfId = 0;
    ResetForm();
}

void CDlgEstablishConf::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, Scaled(31), width(), 1), QColor(238, 238, 238));
    painter.setFont(font());
    painter.setPen(QColor(102, 102, 102));
    for (const auto &label : kLabels) {
        // A caption keeps its x and gets the added width; the texts right of the fields move by
        // it.
        const bool caption = label.x < 200;
        const int x = caption ? label.x : label.x + m_nCaptionShift;
        painter.drawText(QRect(Scaled(x), Scaled(label.y), Scaled(caption ? 88 + m_nCaptionShift : 120),
                               Scaled(20)),
                         Qt::AlignLeft | Qt::AlignTop, GetLangString(label.text));
    }
    // The two check boxes are drawn under their (transparent) buttons.
    for (int id : {IdWeekly, IdNoConfPwd}) {
        // Drawn with a thin pen, a rectangle covers one pixel more than its size, so it is made
        // one smaller to stay inside the button.
        const QRect box = Control(id)->geometry().adjusted(0, 0, -1, -1);
        painter.setPen(QColor(153, 153, 153));
        painter.setBrush(Qt::white);
        painter.drawRect(box);
        if (Button(id)->GetCheck()) {
            painter.setPen(QPen(QColor(51, 133, 237), 2));
            painter.drawPolyline(QPolygon({box.topLeft() + QPoint(2, box.height() / 2),
                                           QPoint(box.left() + box.width() / 2 - 1, box.bottom() - 2),
                                           QPoint(box.right() - 2, box.top() + 2)}));
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(227, 50, 50));
    // The point given to drawText lies on the baseline; half the ascent below the row's y puts the
    // mark about level with it.
    for (int y : kRequiredRows)
        painter.drawText(QPoint(Scaled(27), Scaled(y) + painter.fontMetrics().ascent() / 2), QStringLiteral("*"));
}
