/*
 * Builds the settings page on a tall content widget that slides up and down inside the visible
 * page, and stores each change as soon as it is made. Controls are kept by id in m_controls, which
 * the handlers index without a test, so Build must have created them all. Bar, wheel, finger and
 * section buttons all scroll through ApplyPosition. Handlers write the setting first and then tell
 * the room, if there is one. Refresh and FillFitModes set m_bFilling so that their own changes to
 * the combo boxes are not taken for the user's.
 */
#include "login/DlgSysSetChild.h"

#include "login/ISysSetRoom.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "login/FrontDialogKit.h"
#include "login/SysSetTexts.h"
#include "platform/Profile.h"
#include "ui/ComboBoxXP.h"
#include "ui/ControlNotify.h"
#include "ui/EditXP.h"
#include "ui/QvPngButton.h"
#include "ui/ShellOpen.h"
#include "ui/SkinScrollBar.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

using namespace SysSetOptions;

namespace {

constexpr int kPageWidth = 566;
// Scroll codes of the bar's two ends.
constexpr int kScrollTop = 6;
constexpr int kScrollBottom = 7;

// A row of the layout tables below. Build creates the control from it, and UpdateTexts later finds
// the control by id to set its text again; rows with text 0 get theirs composed in UpdateTexts.
struct Place
{
    int id;
    unsigned text; // 0: no text of its own
    int x, y, w, h;
};

// Headings and labels of the page, in page coordinates before scaling. Headings take the
// room up to the settings column so that the longer translations fit.
const Place kHeadings[] = {
    {CDlgSysSetChild::IdMediaHeading, SysSetTexts::MediaSection, 32, 21, 76, 20},
    {CDlgSysSetChild::IdPathHeading, SysSetTexts::PathSection, 32, 103, 76, 20},
    {CDlgSysSetChild::IdCaptionHeading, SysSetTexts::CaptionSection, 32, 301, 76, 20},
    {CDlgSysSetChild::IdLanguageHeading, SysSetTexts::LanguageSection, 32, 408, 76, 20},
    {CDlgSysSetChild::IdPasswordHeading, SysSetTexts::PasswordSection, 32, 465, 76, 20},
    {CDlgSysSetChild::IdAboutHeading, SysSetTexts::About, 32, 562, 76, 20},
};
const Place kLabels[] = {
    {CDlgSysSetChild::IdHdLabel, SysSetTexts::HdEncode, 290, 46, 200, 20},
    {CDlgSysSetChild::IdRecordLabel, SysSetTexts::RecordFolder, 112, 103, 318, 20},
    {CDlgSysSetChild::IdPhotoLabel, SysSetTexts::SnapshotFolder, 112, 173, 118, 20},
    {CDlgSysSetChild::IdShowNamesLabel, SysSetTexts::ShowNames, 130, 300, 344, 20},
    {CDlgSysSetChild::IdColourLabel, SysSetTexts::CaptionColour, 112, 326, 116, 20},
    {CDlgSysSetChild::IdFitLabel, SysSetTexts::FitMode, 112, 352, 120, 20},
    {CDlgSysSetChild::IdPasswordHint, SysSetTexts::PasswordHint, 112, 465, 361, 20},
    {CDlgSysSetChild::IdVersion, 0, 112, 562, 123, 20},
    {CDlgSysSetChild::IdHotLine, 0, 112, 597, 220, 20},
};
// Each id needs an entry in the actions map of Build, where at() throws for a missing one. The
// width is also the one handed to FitWidthToText, and x is the leftmost place UpdateTexts gives
// the second button of a row.
const Place kButtons[] = {
    {CDlgSysSetChild::IdAvTest, SysSetTexts::AvTest, 112, 46, 70, 20},
    {CDlgSysSetChild::IdDevices, SysSetTexts::Devices, 192, 46, 70, 20},
    {CDlgSysSetChild::IdRecordBrowse, SysSetTexts::Browse, 318, 138, 70, 20},
    {CDlgSysSetChild::IdRecordOpen, SysSetTexts::Open, 398, 138, 70, 20},
    {CDlgSysSetChild::IdPhotoBrowse, SysSetTexts::Browse, 318, 208, 70, 20},
    {CDlgSysSetChild::IdPhotoOpen, SysSetTexts::Open, 398, 208, 70, 20},
    {CDlgSysSetChild::IdChangePassword, SysSetTexts::ChangePassword, 112, 500, 90, 20},
    {CDlgSysSetChild::IdFeedback, SysSetTexts::Feedback, 112, 632, 90, 20},
    {CDlgSysSetChild::IdNotices, SysSetTexts::Notices, 212, 632, 90, 20},
};
// The swatches from x 230, 21 pixels apart.
constexpr int kSwatchOrder[] = {1242, 1238, 1384, 1239, 1240, 1241, 1244, 1243};

QRect ScaledRect(const Place &p)
{
    return QRect(Scaled(p.x), Scaled(p.y), Scaled(p.w), Scaled(p.h));
}

} // namespace

CDlgSysSetChild::CDlgSysSetChild(QWidget *parent) : QWidget(parent)
{
    // Default hooks for what leaves the page; the owner can replace them through GetHooks. The
    // message and password dialog hooks are not set here but by CDlgSysSet.
    m_hooks.pickFolder = [this](const QString &title, const QString &start) {
        return QFileDialog::getExistingDirectory(this, title, start, QFileDialog::ShowDirsOnly);
    };
    m_hooks.openFolder = [](const QString &path) { return ShellOpen::OpenFolder(path); };
    m_hooks.openAddress = [](const QString &address) {
        return ShellOpen::OpenWebAddress(address);
    };
    // OnOpenFolder calls the probe's exists and create without testing them, so a replacement has
    // to supply both.
    m_hooks.probe = DefaultProbe();
    // Touch arrives as touch events (no gesture recogniser: it would outlive the page).
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Has to run before the animation is made, which takes the content widget as its target.
    Build();
    m_pSpringBack = new QPropertyAnimation(m_pContent, "pos", this);
    m_pSpringBack->setDuration(200);
    m_pSpringBack->setEasingCurve(QEasingCurve::OutCubic);
}

QString CDlgSysSetChild::ClientIni() const
{
    return CConfigManger::Instance().GetClientIniPath();
}

QString CDlgSysSetChild::DataDir() const
{
    return CConfigManger::Instance().GetDataDir();
}

void CDlgSysSetChild::Build()
{
    using namespace FrontDialogKit;
    // A starting size; CDlgSysSet sets the final geometry. Qt holds back the resize event of a
    // hidden widget until it is shown, so resizeEvent does not meet a null m_pContent here.
    resize(Scaled(kPageWidth), Scaled(512) - ToolkitTheme::TitleHeight());
    m_pContent = new QWidget(this);
    // The content is taller than the page, which clips it; scrolling moves it to a negative y.
    m_pContent->setGeometry(0, 0, width(), Scaled(kScrollMax + 20));

    for (const Place &p : kHeadings) {
        CTransparentStatic *label = AddText(m_pContent, GetLangString(p.text), ScaledRect(p));
        label->SetTextColor(0x9B9B9B);
        m_controls[p.id] = label;
    }
    for (const Place &p : kLabels) {
        CTransparentStatic *label =
            AddText(m_pContent, p.text ? GetLangString(p.text) : QString(), ScaledRect(p));
        label->SetTextColor(0x333333);
        m_controls[p.id] = label;
    }
    const std::map<int, std::function<void()>> actions = {
        {IdAvTest, [this] { OnAvTest(); }},
        {IdDevices, [this] { OnDevices(); }},
        {IdRecordBrowse, [this] { OnBrowse(Folder::Recording); }},
        {IdRecordOpen, [this] { OnOpenFolder(Folder::Recording); }},
        {IdPhotoBrowse, [this] { OnBrowse(Folder::Snapshot); }},
        {IdPhotoOpen, [this] { OnOpenFolder(Folder::Snapshot); }},
        {IdChangePassword, [this] { OnChangePassword(); }},
        {IdFeedback, [this] { OnFeedback(); }},
        {IdNotices, [this] { OnNotices(); }},
    };
    for (const Place &p : kButtons) {
        CQvPngButton *button = AddButton(m_pContent, p.id, GetLangString(p.text), false,
                                         ScaledRect(p), actions.at(p.id));
        button->SetTextColors(0x333333, 0x333333, 0x333333, 0xAAAAAA);
        m_controls[p.id] = button;
    }
    auto addCheck = [this](int id, const QRect &rect, std::function<void()> onClick) {
        auto *check = new QCheckBox(m_pContent);
        check->setGeometry(rect);
        SetDlgCtrlID(check, id);
        // The handler toggles the box itself.
        QObject::connect(check, &QCheckBox::clicked, this, [check, onClick](bool) {
            // Qt has already toggled the box when clicked arrives. Undoing that lets the handler
            // flip it exactly once, and lets the handler work the same when called without a
            // click. setChecked does not emit clicked, so this does not call itself.
            check->setChecked(!check->isChecked());
            onClick();
        });
        m_controls[id] = check;
    };
    addCheck(IdHdEncode, QRect(Scaled(272), Scaled(46), Scaled(16), Scaled(16)),
             [this] { OnHdEncode(); });
    addCheck(IdShowNames, QRect(Scaled(112), Scaled(301), Scaled(16), Scaled(16)),
             [this] { OnShowNames(); });
    // Read here once; Refresh does not read this setting again.
    static_cast<QCheckBox *>(m_controls[IdHdEncode])->setChecked(ReadHdEncode(DataDir()));

    auto addEdit = [this](int id, int y) {
        auto *edit = new CEditXP(m_pContent, id);
        edit->setReadOnly(true);
        edit->setGeometry(Scaled(112), Scaled(y), Scaled(196), Scaled(20));
        m_controls[id] = edit;
    };
    addEdit(IdRecordEdit, 138);
    addEdit(IdPhotoEdit, 208);

    int x = 230;
    for (int id : kSwatchOrder) {
        CQvPngButton *swatch = AddButton(m_pContent, id, QString(), false,
                                         QRect(Scaled(x), Scaled(324), Scaled(16), Scaled(16)),
                                         [this, id] { OnSwatch(id); });
        // Each id in kSwatchOrder must be known to FindSwatch, as the result is used without a
        // test. The eight swatches run from x 230 to 230 + 7 * 21 = 377.
        swatch->m_clrBackground = FindSwatch(id)->applied;
        swatch->m_clrBorder = QColor(0xBB, 0xBB, 0xBB);
        m_controls[id] = swatch;
        x += 21;
    }

    auto *fit = new CComboBoxXP(m_pContent, IdFitMode);
    fit->setObjectName(QStringLiteral("FitMode"));
    fit->m_bListOnly = true;
    fit->setGeometry(Scaled(250), Scaled(351), Scaled(120), Scaled(20));
    m_controls[IdFitMode] = fit;
    FillFitModes();
    // currentIndexChanged also fires when the program sets the index, so m_bFilling tells a refill
    // from a choice.
    QObject::connect(fit, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_bFilling)
            OnFitMode(index);
    });
    auto *language = new CComboBoxXP(m_pContent, IdLanguage);
    language->m_bListOnly = true;
    language->setGeometry(Scaled(112), Scaled(408), Scaled(160), Scaled(20));
    // The order matters: the index is the language number given to SetLanguage and compared with
    // GetUiValue. The items are added before the signal is connected, because the first one added
    // becomes current and would otherwise count as a choice. Each name is in its own language, so
    // UpdateTexts leaves the list alone.
    language->addItems({QStringLiteral("简体中文"), QStringLiteral("English"),
                        QStringLiteral("繁體中文")});
    m_controls[IdLanguage] = language;
    QObject::connect(language, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_bFilling)
            OnLanguage(index);
    });
    fit->installEventFilter(this);
    language->installEventFilter(this);

    // The feedback address is not offered on the page; the notices take its place.
    m_controls[IdFeedback]->hide();
    // The place lasts, since UpdateTexts moves just the second buttons of its three rows.
    m_controls[IdNotices]->move(Scaled(112), Scaled(632));
    // Comes last because it looks up the controls made above without testing them.
    UpdateTexts();
}

// Refills the list in the current language and selects the mode in use. Clearing and adding change
// the current index, and without m_bFilling OnFitMode would store those passing values as the
// setting. A mode above 2 shows as the third entry.
void CDlgSysSetChild::FillFitModes()
{
    auto *fit = static_cast<CComboBoxXP *>(m_controls[IdFitMode]);
    m_bFilling = true;
    fit->clear();
    fit->addItems({GetLangString(SysSetTexts::FitMode0), GetLangString(SysSetTexts::FitMode1),
                   GetLangString(SysSetTexts::FitMode2)});
    fit->setCurrentIndex(std::min<int>(g_AppInfo.bAutoScreen, 2));
    m_bFilling = false;
}

// Uses find rather than operator[], which would add a null entry for an unknown id; such an id
// gives nullptr.
QWidget *CDlgSysSetChild::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

void CDlgSysSetChild::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width follows the page; the height stays as Build set it, because it does not depend on
    // how much of the content is visible.
    m_pContent->resize(width(), m_pContent->height());
}

void CDlgSysSetChild::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::white);
}

// Moves the page to a position in scaled pixels from the top: position 120 puts the content at y
// -120. Callers may pass values beyond either end, as the clamp comes first. If the clamped
// position is the current one nothing happens, so pushing on at an end sends no further messages.
// With report set, the parent learns the section now in view and lights its button.
void CDlgSysSetChild::ApplyPosition(int position, bool report)
{
    const int clamped = ClampPosition(position, g_fExchangePW);
    if (clamped == m_nPosition)
        return;
    m_nPosition = clamped;
    m_pContent->move(0, -clamped);
    MirrorScrollBar();
    if (report)
        NotifyParent(this, WM_SYSSET_PAGE, WPARAM(SectionAt(clamped, g_fExchangePW)), 0);
}

void CDlgSysSetChild::SetScrollBar(CSkinScrollBar *bar)
{
    m_pScroll = bar;
    MirrorScrollBar();
}

// Gives the bar the range, page size and position, all in the same scaled pixels as m_nPosition.
// Until SetScrollBar has been called there is no bar and the page scrolls without one.
void CDlgSysSetChild::MirrorScrollBar()
{
    if (!m_pScroll)
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = int(kScrollMax * g_fExchangePW);
    info.nPage = UINT(kScrollPage * g_fExchangePW);
    info.nPos = m_nPosition;
    m_pScroll->SetScrollInfo(info);
}

// Turns a scroll code of the bar into a target and leaves the limits to ApplyPosition, so a step
// may overshoot and INT_MAX stands for the bottom. Codes not listed, such as the end of a scroll,
// change nothing and do not take the focus.
void CDlgSysSetChild::OnVScroll(int code, int position)
{
    const int page = int(kScrollPage * g_fExchangePW);
    int target = m_nPosition;
    switch (code) {
    case SB_LINEUP:
        target -= Scaled(kLineStep);
        break;
    case SB_LINEDOWN:
        target += Scaled(kLineStep);
        break;
    case SB_PAGEUP:
        target -= page;
        break;
    case SB_PAGEDOWN:
        target += page;
        break;
    case SB_THUMBPOSITION:
        target = position;
        break;
    case SB_THUMBTRACK: {
        // The bar's own track position: the message carries only 16 bits of it.
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        if (m_pScroll)
            m_pScroll->GetScrollInfo(info);
        // Without a bar, or with a negative track position, the page goes to the top.
        target = m_pScroll && info.nTrackPos >= 0 ? info.nTrackPos : 0;
        break;
    }
    case kScrollTop:
        target = 0;
        break;
    case kScrollBottom:
        target = INT_MAX;
        break;
    default:
        return;
    }
    ApplyPosition(target, true);
    setFocus();
}

// For a caller that sets the section itself: the parent gets no message, which could otherwise
// name another section when the position is clamped.
void CDlgSysSetChild::ScrollTo(int position)
{
    ApplyPosition(position, false);
}

void CDlgSysSetChild::ScrollBy(int delta)
{
    ApplyPosition(m_nPosition + delta, true);
}

void CDlgSysSetChild::wheelEvent(QWheelEvent *event)
{
    // Just the sign counts: a delta of 120 and one of 240 both move one step. A purely horizontal
    // turn has y 0 and scrolls nothing, but is accepted as well, so it does not go on to the
    // parent.
    const int delta = event->angleDelta().y();
    if (delta > 0)
        ScrollBy(-Scaled(kWheelStep));
    else if (delta < 0)
        ScrollBy(Scaled(kWheelStep));
    event->accept();
}

// Routes a one-finger touch to PanBegin, PanMove and PanEnd. Touch events are accepted in each
// case, since Qt sends no updates for a touch whose begin was refused. A cancelled touch ends like
// a lifted finger, so the content is not left out of place.
bool CDlgSysSetChild::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // Two fingers (zoom, rotate, tap) are taken and do nothing.
        if (touch->points().size() == 1) {
            // Measured against the page, which stays still while the content moves under the
            // finger; otherwise the content's own movement would enter the next delta.
            const int y = qRound(mapFromGlobal(touch->points().front().globalPosition()).y());
            if (event->type() == QEvent::TouchBegin)
                PanBegin(y);
            else if (event->type() == QEvent::TouchUpdate)
                PanMove(y);
            else
                PanEnd();
        } else if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel) {
            PanEnd();
        }
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

// Stops a spring-back still running, which would go on moving the content against the finger, and
// puts the content at its resting place at once.
void CDlgSysSetChild::PanBegin(int y)
{
    m_pSpringBack->stop();
    m_nPanY = y;
    m_nOverPan = 0;
    ShowOverPan(0);
}

// Scrolls by a fifth of the finger's way: a finger moving up 50 pixels gives delta -50 and takes
// position 200 to 210. The whole way since PanBegin is summed in m_nOverPan and shown as a shift
// of the content while the page is at its top or bottom.
void CDlgSysSetChild::PanMove(int y)
{
    const int delta = y - m_nPanY;
    m_nPanY = y;
    m_nOverPan += delta;
    ApplyPosition(m_nPosition - delta / 5, true);
    // Tested after the scroll, so the move that reaches an end already shows the shift. Away from
    // the ends the shift is 0.
    const bool atEnd = m_nPosition == 0 || m_nPosition == ClampPosition(INT_MAX, g_fExchangePW);
    ShowOverPan(atEnd ? m_nOverPan : 0);
}

// m_nPosition is already right when the finger lifts; just the content's shift is taken back. The
// animation moves the widget alone, so neither the bar nor the parent hears of it. Without a shift
// there is nothing to animate.
void CDlgSysSetChild::PanEnd()
{
    m_nOverPan = 0;
    const QPoint rest(0, -m_nPosition);
    if (m_pContent->pos() == rest)
        return;
    m_pSpringBack->stop();
    m_pSpringBack->setStartValue(m_pContent->pos());
    m_pSpringBack->setEndValue(rest);
    m_pSpringBack->start();
}

void CDlgSysSetChild::ShowOverPan(int overPan)
{
    // Shown up to a quarter of the page: the content follows the finger, the page stays.
    const int limit = height() / 4;
    // With a page height of 400 the limit is 100: at position 0 an over-pan of 250 puts the
    // content at y 100, and PanEnd brings it back to 0.
    m_pContent->move(0, -m_nPosition + std::clamp(overPan, -limit, limit));
}

// Taken from where the content really is, so it also holds during the spring-back: y -170 at
// position 200 gives 30.
int CDlgSysSetChild::ShownOverPan() const
{
    return m_pContent->y() + m_nPosition;
}

bool CDlgSysSetChild::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel over a combo box changes nothing.
    if (event->type() == QEvent::Wheel && dynamic_cast<CComboBoxXP *>(watched))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Brings folders, the names box and both combo boxes up to date and then shows the page, which its
// owner keeps hidden until the first call. The combo boxes need m_bFilling, while the check box
// does not: its handler hangs on clicked, which setChecked does not emit.
void CDlgSysSetChild::Refresh()
{
    static_cast<CEditXP *>(m_controls[IdRecordEdit])
        ->setText(ShownFolder(Folder::Recording, DataDir()));
    static_cast<CEditXP *>(m_controls[IdPhotoEdit])
        ->setText(ShownFolder(Folder::Snapshot, DataDir()));
    static_cast<QCheckBox *>(m_controls[IdShowNames])->setChecked(g_AppInfo.nShowDefault != 0);
    m_bFilling = true;
    static_cast<CComboBoxXP *>(m_controls[IdFitMode])
        ->setCurrentIndex(std::min<int>(g_AppInfo.bAutoScreen, 2));
    static_cast<CComboBoxXP *>(m_controls[IdLanguage])
        ->setCurrentIndex(CConfigManger::Instance().GetUiValue());
    m_bFilling = false;
    setFocus();
    show();
}

// Works in an order that matters: captions first, then the button widths that depend on them, then
// the places of the second buttons that depend on those widths.
void CDlgSysSetChild::UpdateTexts()
{
    for (const Place &p : kHeadings)
        static_cast<CTransparentStatic *>(m_controls[p.id])->SetWindowText(GetLangString(p.text));
    for (const Place &p : kLabels) {
        if (p.text)
            static_cast<CTransparentStatic *>(m_controls[p.id])
                ->SetWindowText(GetLangString(p.text));
    }
    for (const Place &p : kButtons)
        static_cast<CQvPngButton *>(m_controls[p.id])->SetWindowText(GetLangString(p.text));
    // Buttons grow with their captions; the second button of a row keeps its gap after the
    // first.
    for (const Place &p : kButtons)
        static_cast<CQvPngButton *>(m_controls[p.id])->FitWidthToText(Scaled(p.w));
    const std::pair<int, int> rows[] = {
        {IdAvTest, IdDevices}, {IdRecordBrowse, IdRecordOpen}, {IdPhotoBrowse, IdPhotoOpen}};
    for (const auto &[first, second] : rows) {
        const auto place = std::find_if(std::begin(kButtons), std::end(kButtons),
                                        [id = second](const Place &p) { return p.id == id; });
        // right() is the last pixel inside, so adding 1 gives the first free one. Unscaled, the
        // first button at 112 with width 70 ends at 181, and 182 + 10 = 192 is just the table's x
        // of its neighbour; grown to 90 it pushes the neighbour to 212. Comparing with the table's
        // x, not the current one, lets the button return when the next language is shorter.
        const int after = m_controls[first]->geometry().right() + 1 + Scaled(10);
        m_controls[second]->move(std::max(Scaled(place->x), after), m_controls[second]->y());
    }
    static_cast<CTransparentStatic *>(m_controls[IdVersion])
        ->SetWindowText(QStringLiteral("%1 %2").arg(GetLangString(SysSetTexts::Version),
                                                    g_AppInfo.strClientVersion));
    auto *hotLine = static_cast<CTransparentStatic *>(m_controls[IdHotLine]);
    hotLine->SetWindowText(QStringLiteral("%1：%2").arg(GetLangString(SysSetTexts::HotLine),
                                                       g_AppInfo.strHotLine));
    hotLine->setVisible(!g_AppInfo.strHotLine.isEmpty());
    // The entries are translated texts, so the list is built anew and the mode selected again.
    FillFitModes();
}

void CDlgSysSetChild::Message(unsigned textId)
{
    if (m_hooks.message)
        m_hooks.message(GetLangString(1), GetLangString(textId));
}

// Flips the box first and then stores what it shows, so box and setting agree.
void CDlgSysSetChild::OnHdEncode()
{
    auto *check = static_cast<QCheckBox *>(m_controls[IdHdEncode]);
    setEnabled(false);
    check->setChecked(!check->isChecked());
    WriteHdEncode(DataDir(), check->isChecked());
    setEnabled(true);
}

void CDlgSysSetChild::OnBrowse(Folder which)
{
    if (!m_hooks.pickFolder)
        return;
    // The result is passed on untested; a cancelled QFileDialog gives an empty path, which
    // ChooseFolder has to handle. The edit field takes the new path just when it was stored and
    // otherwise keeps the old one.
    const QString path =
        m_hooks.pickFolder(GetLangString(SysSetTexts::SelectFolder), ShownFolder(which, DataDir()));
    switch (ChooseFolder(which, path, ClientIni(), m_hooks.probe)) {
    case FolderResult::Unchanged:
        break;
    case FolderResult::NoRights:
        Message(SysSetTexts::NoRights);
        break;
    case FolderResult::CannotCreate:
        Message(SysSetTexts::CannotCreate);
        break;
    case FolderResult::Stored:
        static_cast<CEditXP *>(
            m_controls[which == Folder::Recording ? IdRecordEdit : IdPhotoEdit])
            ->setText(path);
        break;
    }
}

void CDlgSysSetChild::OnOpenFolder(Folder which)
{
    const QString path = ShownFolder(which, DataDir());
    // Creation is tried when the folder does not exist yet, and the message comes when that fails
    // too.
    if (!m_hooks.probe.exists(path) && !m_hooks.probe.create(path)) {
        Message(SysSetTexts::NotAvailable);
        return;
    }
    if (m_hooks.openFolder)
        m_hooks.openFolder(path);
}

void CDlgSysSetChild::OnShowNames()
{
    auto *check = static_cast<QCheckBox *>(m_controls[IdShowNames]);
    check->setChecked(!check->isChecked());
    const bool on = check->isChecked();
    WriteShowNames(ClientIni(), on);
    if (m_pRoom)
        m_pRoom->SetAllCaptionFlag(on);
    // The first time names are switched on without a colour picked, the stored colour is applied
    // as if its swatch had been clicked. OnSwatch sets m_bColourChosen, so later switching does
    // not repeat this. A stored colour that matches no swatch is skipped.
    if (on && !m_bColourChosen) {
        if (const Swatch *swatch = SwatchForStored(ReadStoredColour(ClientIni())))
            OnSwatch(swatch->controlId);
    }
}

void CDlgSysSetChild::OnSwatch(int controlId)
{
    const Swatch *swatch = FindSwatch(controlId);
    if (!swatch)
        return;
    m_bColourChosen = true;
    // The room gets the colour that WriteSwatch returns, not one read from the swatch here.
    const COLORREF colour = WriteSwatch(ClientIni(), *swatch);
    if (m_pRoom)
        m_pRoom->SetAllCaptionOption(colour);
}

void CDlgSysSetChild::OnFitMode(int index)
{
    // A mode that was not written stops here, so neither the changed flag nor the room sees it.
    if (!WriteFitMode(ClientIni(), index))
        return;
    m_bFitModeChanged = true;
    QV_LOG_INFO("remote screen fit mode %d", index);
    // A remote screen on view changes at once; a view opened later starts with the setting.
    if (m_pRoom)
        m_pRoom->SetScreenFitMode(uint8_t(index));
}

void CDlgSysSetChild::OnLanguage(int index)
{
    CConfigManger &config = CConfigManger::Instance();
    // An index of -1 means no entry is selected. Choosing the language already in use does
    // nothing, which spares an open device dialog from being closed.
    if (index < 0 || index == config.GetUiValue())
        return;
    // Has to precede the updates below, which would otherwise fetch texts of the old language.
    config.SetLanguage(index);
    if (m_pRoom) {
        // An open device dialog closes: it is not re-texted under the user's hands.
        m_pRoom->HideDeviceSettings();
        m_pRoom->UpdateTitle();
    } else {
        UpdateTexts();
    }
}

void CDlgSysSetChild::OnChangePassword()
{
    if (m_hooks.runPasswordDialog)
        m_hooks.runPasswordDialog();
}

// The address comes from the client's settings file, and the conference id is 0 when no room is
// set. Build hides the button for this but keeps it connected.
void CDlgSysSetChild::OnFeedback()
{
    const QString url = Profile::GetPrivateProfileString(QStringLiteral("feedback"),
                                                         QStringLiteral("url"), QString(),
                                                         ClientIni());
    const uint32_t confId = m_pRoom ? m_pRoom->GetConfId() : 0;
    if (m_hooks.openAddress)
        m_hooks.openAddress(FeedbackAddress(url, confId));
}

// Like the two handlers below, needs a room to show its window and just logs when there is none;
// the page's other settings can be changed without one.
void CDlgSysSetChild::OnAvTest()
{
    if (!m_pRoom) {
        QV_LOG_INFO("audio/video test: no room open");
        return;
    }
    m_pRoom->ShowAudioVideoTest();
}

void CDlgSysSetChild::OnDevices()
{
    if (!m_pRoom) {
        QV_LOG_INFO("device settings: no room open");
        return;
    }
    m_pRoom->ShowDeviceSettings();
}

void CDlgSysSetChild::OnNotices()
{
    if (!m_pRoom) {
        QV_LOG_INFO("system notices: no room open");
        return;
    }
    m_pRoom->ShowSystemNotices();
}
