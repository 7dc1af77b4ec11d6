/*
 * Shows a message box whose buttons, texts, sizes and timers follow from its kind. The constructor
 * and the setters just store values; OnInitDialog turns them into a layout, fits it to the texts,
 * places the controls and starts the timers. Buttons, Enter, WM_CLOSE, the countdown and the watch
 * timers lead to EndDialog and so to done(), which stops the timers and gives up the box's slot in
 * the room. An accepted box then runs the action of its kind, but a countdown that runs out does
 * not.
 */
#include "ui/DlgPopMsg.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "platform/Colorref.h"
#include "platform/Profile.h"
#include "ui/PopMsgRoom.h"
#include "ui/QvPngButton.h"
#include "ui/ShellOpen.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

// Shared by all boxes and never deleted here; it is null until SetRoom is called, so each use
// tests it.
IPopMsgRoom *g_pPopMsgRoom = nullptr;

// Skin images of the box.
enum ImageIndex { CloseNormal, CloseHover, PrimaryNormal, PrimaryHover, SecondaryNormal,
                  SecondaryHover };
// Indexed by ImageIndex: the two orders must stay the same.
constexpr unsigned kImageIds[6] = {162, 160, 178, 176, 650, 652};

constexpr COLORREF kSecondaryCaption = 0x888888;
constexpr COLORREF kWhite = 0xFFFFFF;

// The publisher's download page (kind 6) and the office suite's site, the default of
// [WPSwebsite] officialURL (kinds 14, 16 and 17).
const char kDownloadPage[] = "https://www.morvanti.com/download";
const char kOfficialSite[] = "https://www.wps.com/";

QRect ScaledRect(const QRect &r)
{
    return QRect(Scaled(r.x()), Scaled(r.y()), Scaled(r.width()), Scaled(r.height()));
}

} // namespace

CDlgPopMsg::CDlgPopMsg(const QString &caption, const QString &message, unsigned countdown,
                       unsigned kind, QWidget *parent, bool onTop)
    : CDlgCommon(kTemplateId, parent),
      m_pTitle(new CTransparentStatic(this, IdTitle)),
      m_pMessage(new CTransparentStatic(this, IdMessage)),
      m_pExtra(new CTransparentStatic(this, IdExtra)),
      m_pOk(new CQvPngButton(this, IDOK)),
      m_pCancel(new CQvPngButton(this, IDCANCEL)),
      m_pClose(new CQvPngButton(this, IdClose)),
      m_countdown(kind, countdown),
      m_nKind(kind),
      m_strCaption(caption),
      m_strMessage(message),
      m_bOnTop(onTop)
{
    // Esc, Enter and Space are kept from the controls; this class's eventFilter picks out Enter
    // first and turns it into an answer.
    m_nKeySwallow = 1;
    m_pExtra->hide();
    // Lets another window close the box by message, which counts as Cancel.
    OnMessage(WM_CLOSE, &CDlgPopMsg::OnCloseMessage);
    connect(m_pOk, &QAbstractButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
    connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnCancel(); });
}

CDlgPopMsg::~CDlgPopMsg() = default;

void CDlgPopMsg::SetRoom(IPopMsgRoom *room)
{
    g_pPopMsgRoom = room;
}

IPopMsgRoom *CDlgPopMsg::GetRoom()
{
    return g_pPopMsgRoom;
}

void CDlgPopMsg::SetTexts(const QString &okCaption, const QString &cancelCaption)
{
    // Takes effect when OnInitDialog builds the layout, which happens once, so call it before the
    // box is run or shown.
    m_strOkCaption = okCaption;
    m_strCancelCaption = cancelCaption;
}

void CDlgPopMsg::SetDefaultText()
{
    // Like SetTexts, this has to come before the layout is built.
    m_strExtra = GetLangString(PopMsg::TextDefaultExtra);
}

void CDlgPopMsg::LoadImages()
{
    CConfigManger &config = CConfigManger::Instance();
    for (int i = 0; i < 6; ++i) {
        if (!m_images[i])
            m_images[i] = config.LoadPNG(kImageIds[i]);
    }
}

QString CDlgPopMsg::ButtonCaption(const PopMsg::Button &plan) const
{
    // A text id of 0 means that the plan carries the caption itself.
    const QString caption = plan.textId ? GetLangString(plan.textId) : plan.text;
    // The seconds are added just while the countdown runs, so a box without one shows the bare
    // caption.
    if (plan.countdownCaption && m_countdown.Running())
        return PopMsg::CountdownCaption(caption, m_countdown.Seconds());
    return caption;
}

void CDlgPopMsg::ApplyButton(CQvPngButton &button, const PopMsg::Button &plan)
{
    // A layout without controls hides the button even if its own plan says visible.
    button.setVisible(plan.visible && m_layout.controlsShown);
    if (plan.primaryLook) {
        button.SetImages(m_images[PrimaryNormal], m_images[PrimaryHover], m_images[PrimaryHover]);
        button.SetTextColors(kWhite, kWhite, kWhite, kWhite);
    } else {
        button.SetImages(m_images[SecondaryNormal], m_images[SecondaryHover],
                         m_images[SecondaryHover]);
        button.SetTextColors(kSecondaryCaption, kSecondaryCaption, kSecondaryCaption,
                             kSecondaryCaption);
    }
    button.SetShowText(true);
    button.SetWindowText(ButtonCaption(plan));
    // The plan's rectangle is in unscaled units and is scaled as it is applied.
    button.MoveWindow(ScaledRect(plan.rect));
}

void CDlgPopMsg::FitTexts()
{
    // The widths in the layout's own units, rounded up.
    const auto unscaled = [](int px) {
        // At a scale of 1.25, 101 pixels are 80.8 units and become 81; rounding down could cut off
        // the text. A scale of 0 leaves the value as it is instead of dividing by it.
        return g_fExchangePW > 0 ? int(std::ceil(px / g_fExchangePW)) : px;
    };
    const QFontMetrics message(m_pMessage->GetLabelFont());
    PopMsg::TextNeeds needs;
    // One average character is added as slack, so the message does not fill its label to the last
    // pixel.
    needs.messageWidth = unscaled(message.horizontalAdvance(m_strMessage) + message.averageCharWidth());
    needs.messageLineHeight = unscaled(message.height());
    const auto buttonNeeds = [&](CQvPngButton &button, const PopMsg::Button &plan) {
        // The caption has to be on the button before its width is asked for; ApplyButton sets it
        // for good after the layout is fitted.
        button.SetShowText(true);
        button.SetWindowText(ButtonCaption(plan));
        return unscaled(button.PreferredWidth(true));
    };
    needs.okWidth = buttonNeeds(*m_pOk, m_layout.ok);
    needs.cancelWidth = buttonNeeds(*m_pCancel, m_layout.cancel);
    // Hands the measured needs to the layout, whose message, button and box rectangles are read
    // after this.
    PopMsg::FitTexts(m_layout, needs);
}

void CDlgPopMsg::OnInitDialog()
{
    LoadImages();
    // Decisions that depend on the kind are mostly made here; the rest of the method carries out
    // what the layout says.
    m_layout = PopMsg::BuildLayout({m_nKind, m_countdown.Seconds(), m_strOkCaption,
                                    m_strCancelCaption, m_strExtra,
                                    CConfigManger::Instance().GetUiValue()});

    m_pTitle->SetTextColor(kWhite);
    m_pTitle->SetAlignLeft();
    m_pTitle->SetWindowText(m_strCaption);
    m_pTitle->setGeometry(ScaledRect(m_layout.title));
    m_pMessage->SetTextColor(0);
    m_pMessage->SetAlignLeft();
    if (m_layout.messageFontDelta)
        m_pMessage->ChangeFontSize(m_layout.messageFontDelta);
    m_pMessage->SetWindowText(m_strMessage);
    // Comes after the font change, because it measures with the label's font, and before the
    // message, buttons and box are placed from the layout.
    FitTexts();
    m_pMessage->setGeometry(ScaledRect(m_layout.message));

    m_pClose->SetImages(m_images[CloseNormal], m_images[CloseHover], m_images[CloseHover]);
    m_pClose->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    m_pClose->MoveWindow(ScaledRect(m_layout.close));
    ApplyButton(*m_pOk, m_layout.ok);
    ApplyButton(*m_pCancel, m_layout.cancel);

    const bool controls = m_layout.controlsShown;
    m_pTitle->setVisible(controls);
    m_pMessage->setVisible(controls);
    m_pClose->setVisible(controls);

    // The extra line was hidden in the constructor and stays so unless the layout asks for it.
    if (m_layout.extraShown) {
        m_pExtra->SetTextColor(0);
        m_pExtra->SetAlignLeft();
        if (m_layout.extraWeight != 400 || m_layout.extraFontDelta)
            m_pExtra->SetFontWeight(m_layout.extraWeight, m_layout.extraFontDelta);
        // Shows either the seconds left, which the countdown timer may rewrite, or the text stored
        // by the caller.
        m_pExtra->SetWindowText(m_layout.extraCountsDown
                                    ? PopMsg::FormatSeconds(GetLangString(PopMsg::TextSecondsLeft),
                                                            m_countdown.Seconds())
                                    : m_strExtra);
        m_pExtra->setGeometry(ScaledRect(m_layout.extra));
        m_pExtra->show();
    }

    setFixedSize(Scaled(m_layout.box.width()), Scaled(m_layout.box.height()));
    move(0, 0);

    // Shows the box shortly afterwards if it was initialised without being shown.
    SetTimer(TimerShow, 10);
    if (m_countdown.Running())
        SetTimer(TimerCountdown, 1000);

    // Enters the box in its slot of the room, so that others can find and close it, and polls ten
    // times a second whether the question still matters.
    if (m_layout.companionSlot >= 0) {
        if (g_pPopMsgRoom)
            g_pPopMsgRoom->SetPopMsgCompanion(m_layout.companionSlot, GetSafeHwnd());
        SetTimer(m_layout.watchTimer, 100);
    }

    if (m_bOnTop || m_layout.topmost)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Replaces the corner position: over a parent window at (0, 0) of 1000 by 600, whose centre is
    // (499, 299), a box of 400 by 200 goes to (299, 199).
    if (m_bOnTop) {
        const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                                          : (screen() ? screen()->availableGeometry() : QRect());
        if (area.isValid())
            move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void CDlgPopMsg::showEvent(QShowEvent *event)
{
    CDlgCommon::showEvent(event);
    // Set after the base class has made sure that OnInitDialog ran; from here on Enter can answer
    // the box.
    m_bShown = true;
    if (m_bOnTop) {
        raise();
        activateWindow();
    }
}

void CDlgPopMsg::OnTimer(UINT_PTR id)
{
    switch (id) {
    case TimerShow:
        // If the box is already on screen the first tick just stops the timer; otherwise that tick
        // shows it and the next one stops the timer.
        if (m_bShown) {
            KillTimer(TimerShow);
            return;
        }
        if (!isVisible())
            show();
        update();
        m_bShown = true;
        return;
    case TimerCountdown: {
        // Counts down first, so the texts below show the new number of seconds. Kind 14 has it on
        // the Cancel button and kind 23 in the extra line; other kinds do not rewrite a text here.
        const PopMsg::Countdown::Step step = m_countdown.Tick();
        if (m_nKind == 14)
            m_pCancel->SetWindowText(PopMsg::CountdownCaption(
                GetLangString(PopMsg::TextCountdownCancel), m_countdown.Seconds()));
        else if (m_nKind == 23)
            m_pExtra->SetWindowText(PopMsg::FormatSeconds(
                GetLangString(PopMsg::TextSecondsLeft), m_countdown.Seconds()));
        if (step == PopMsg::Countdown::Step::Continue)
            return;
        KillTimer(TimerCountdown);
        // The kind decides how an expired countdown ends: as Cancel or as a plain OK.
        if (step == PopMsg::Countdown::Step::EndCancel)
            OnCancel();
        else
            EndDialog(IDOK);   // without the kind's OK action
        return;
    }
    case TimerWatchFirst:
    case TimerWatchSecond:
        // Without a room there is nothing to judge by, and the box stays open until it is
        // answered.
        if (g_pPopMsgRoom && PopMsgQuestionMoot(m_nKind, *g_pPopMsgRoom)) {
            KillTimer(id);
            EndDialog(IDCANCEL);
        }
        return;
    default:
        return;
    }
}

bool CDlgPopMsg::eventFilter(QObject *watched, QEvent *event)
{
    // Before the box has been shown Enter answers nothing and goes to the base class, which
    // swallows it.
    if (event->type() == QEvent::KeyPress && m_bShown) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool own = widget && (widget == this || isAncestorOf(widget));
        // A held Enter repeats, and those repeats must not answer a box that opened while the key
        // was down; the base class swallows them.
        if (own && !key->isAutoRepeat()
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // OK is preferred and Cancel stands in when OK is hidden. With neither visible the key
            // is still consumed.
            if (m_pOk->isVisible())
                OnOK();
            else if (m_pCancel->isVisible())
                OnCancel();
            return true;
        }
    }
    return CDlgCommon::eventFilter(watched, event);
}

void CDlgPopMsg::OnOK()
{
    KillTimer(TimerCountdown);
    // The box ends before its action runs: done() has by then given up its own slot, so an action
    // that closes a companion does not find this box there.
    EndDialog(IDOK);
    RunOkAction();
}

void CDlgPopMsg::OnCancel()
{
    KillTimer(TimerCountdown);
    EndDialog(IDCANCEL);
}

void CDlgPopMsg::done(int result)
{
    // Stops the timers whichever way the box ends, so no later tick can end it again or change its
    // texts.
    for (UINT_PTR id : {TimerCountdown, TimerShow, TimerWatchFirst, TimerWatchSecond})
        KillTimer(id);
    // A closed question leaves its companion slot empty.
    const int slot = m_layout.companionSlot;
    // The slot is emptied just when it still holds this box; a newer box that has taken it over
    // keeps its place.
    if (slot >= 0 && g_pPopMsgRoom && g_pPopMsgRoom->GetPopMsgCompanion(slot) == GetSafeHwnd())
        g_pPopMsgRoom->SetPopMsgCompanion(slot, nullptr);
    CDlgCommon::done(result);
}

LRESULT CDlgPopMsg::OnCloseMessage(WPARAM, LPARAM)
{
    OnCancel();
    return 0;
}

void CDlgPopMsg::RunOkAction()
{
    const QString clientIni = CConfigManger::Instance().GetClientIniPath();
    switch (PopMsg::OkActionFor(m_nKind)) {
    case PopMsg::OkAction::OpenPhotoFolder:
        ShellOpen::OpenFolder(g_AppInfo.strPhotoPath);
        break;
    case PopMsg::OkAction::OpenDownloadPage:
        ShellOpen::OpenWebAddress(QString::fromLatin1(kDownloadPage));
        break;
    case PopMsg::OkAction::CloseSecondCompanion:
        // Posted, not sent, so the other box closes from its own message handling and not inside
        // this call.
        if (g_pPopMsgRoom && g_pPopMsgRoom->GetPopMsgCompanion(1))
            ::PostMessage(g_pPopMsgRoom->GetPopMsgCompanion(1), WM_CLOSE);
        break;
    case PopMsg::OkAction::CloseFirstCompanion:
        if (g_pPopMsgRoom && g_pPopMsgRoom->GetPopMsgCompanion(0))
            ::PostMessage(g_pPopMsgRoom->GetPopMsgCompanion(0), WM_CLOSE);
        break;
    case PopMsg::OkAction::OpenFeedbackPage: {
        const QString url = Profile::GetPrivateProfileString(
            QStringLiteral("feedback"), QStringLiteral("Decodeurl"), QString(), clientIni).left(260);
        // A missing address leaves the string empty, and then no page is opened. The address is
        // cut to 260 characters when read.
        if (!url.isEmpty())
            ShellOpen::OpenWebAddress(url);
        break;
    }
    case PopMsg::OkAction::OpenOfficialSite: {
        // Without an entry in the file the built-in address is used; an empty result opens
        // nothing.
        const QString url = Profile::GetPrivateProfileString(
            QStringLiteral("WPSwebsite"), QStringLiteral("officialURL"),
            QString::fromLatin1(kOfficialSite), clientIni).left(260);
        if (!url.isEmpty())
            ShellOpen::OpenWebAddress(url);
        break;
    }
    case PopMsg::OkAction::None:
        break;
    }
}

void CDlgPopMsg::PaintBackground(QPainter &painter)
{
    PaintCommonBackground(painter, rect());
    // With controls shown, the labels draw the texts, and painting them here as well would double
    // them.
    if (m_layout.controlsShown)
        return;
    // Kind 4: no controls; the caption and message are painted.
    painter.setFont(ToolkitTheme::DefaultFont());
    painter.setPen(Qt::white);
    painter.drawText(ScaledRect(m_layout.title), Qt::AlignLeft | Qt::AlignVCenter, m_strCaption);
    painter.setPen(Qt::black);
    painter.drawText(ScaledRect(m_layout.message), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     m_strMessage);
}
