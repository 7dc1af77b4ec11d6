/*
 * Decides how a message box looks and behaves from its kind number, without touching a window.
 * BuildLayout picks the texts and places for a kind, and FitTexts then enlarges that layout to the
 * measured text widths, so it must run second. The countdown helpers produce captions and say when
 * and how the box ends by itself. The kind numbers are shared by BuildLayout, OkActionFor and
 * Countdown, so a new kind has to be considered in all three.
 */
#include "ui/PopMsgLayout.h"

#include <QRegularExpression>

#include <algorithm>

namespace PopMsg {

namespace {

void SetTall(Layout &l)
{
    // Kinds with a taller box and a larger message.
    l.messageFontDelta = 2;
    l.box = QSize(300, 170);
    l.message = QRect(25, 32, 250, 85);
}

} // namespace

Layout BuildLayout(const Params &p)
{
    // Starts from the defaults of Layout; a case sets only what differs, so changing a default
    // affects every kind that does not override it.
    Layout l;
    switch (p.kind) {
    case 0:
        l.ok.textId = 760;
        l.ok.rect = QRect(215, 106, 60, 24);
        l.cancel.visible = false;
        break;
    case 1:
        // A caption given by the caller wins: the text id is then 0 and the text is set. Without
        // one the id is used and the text stays empty.
        l.ok.textId = p.okCaption.isEmpty() ? 760 : 0;
        l.ok.text = p.okCaption;
        l.cancel.textId = p.cancelCaption.isEmpty() ? 763 : 0;
        l.cancel.text = p.cancelCaption;
        if (!p.extraText.isEmpty()) {
            l.extraShown = true;
            l.extraWeight = 700;
            l.extraFontDelta = 4;
            // The message moves down to make room for the extra line above it, which starts at 45.
            l.message = QRect(105, 65, 250, 23);
            l.extra = p.languageIndex == 1 ? QRect(23, 45, 300, 23) : QRect(93, 45, 250, 23);
        }
        break;
    case 2:
    case 7:
    case 8:
        l.ok.textId = 766;
        l.cancel.textId = 769;
        if (p.kind == 7) {
            l.watchTimer = 102;
            l.companionSlot = 0;
        } else if (p.kind == 8) {
            l.watchTimer = 103;
            l.companionSlot = 1;
        }
        break;
    case 3:
        l.ok.rect = QRect(131, 106, 74, 24);
        l.ok.textId = 1261;
        l.cancel.textId = 13;
        break;
    case 4:
        // Also stops FitTexts from widening the message of this kind.
        l.controlsShown = false;
        l.ok.visible = false;
        l.cancel.visible = false;
        break;
    case 5:
    case 9:
        l.ok.textId = TextOk;
        l.cancel.textId = TextCancel;
        break;
    case 10:
        l.ok.textId = 973;
        l.ok.rect = QRect(201, 106, 74, 24);
        l.cancel.visible = false;
        break;
    case 11:
        l.ok.textId = 2461;
        l.ok.rect = QRect(118, 106, 90, 24);
        l.cancel.textId = TextOk;
        break;
    case 12:
        l.ok.rect = QRect(131, 106, 74, 24);
        l.ok.textId = 3187;
        l.cancel.textId = 760;
        break;
    case 13:
        l.messageFontDelta = 2;
        l.ok.textId = 973;
        l.ok.rect = QRect(201, 106, 74, 24);
        l.cancel.visible = false;
        break;
    case 14:
        SetTall(l);
        l.ok.textId = 3292;
        l.ok.rect = QRect(45, 126, 80, 24);
        l.cancel.primaryLook = true;
        l.cancel.textId = TextCountdownCancel;
        // With a countdown the button is 8 pixels wider, 88 instead of 80, and still starts at
        // 175.
        l.cancel.countdownCaption = p.countdown > 0;
        l.cancel.rect = QRect(175, 126, p.countdown > 0 ? 88 : 80, 24);
        break;
    case 15:
        l.cancel.primaryLook = true;
        l.cancel.textId = 3298;
        l.cancel.rect = QRect(45, 106, 90, 24);
        l.ok.textId = 241;
        l.ok.rect = QRect(175, 106, 90, 24);
        l.topmost = true;
        break;
    case 16:
        SetTall(l);
        l.ok.textId = 3292;
        l.ok.rect = QRect(45, 126, 80, 24);
        l.cancel.primaryLook = true;
        l.cancel.textId = 2899;
        l.cancel.rect = QRect(175, 126, 80, 24);
        break;
    case 17:
        SetTall(l);
        l.ok.textId = 3292;
        l.ok.rect = QRect(175, 126, 80, 24);
        l.cancel.visible = false;
        break;
    case 18:
        l.ok.textId = 5048;
        l.ok.rect = QRect(215, 106, 60, 24);
        l.cancel.visible = false;
        break;
    case 20:
        l.ok.textId = 5057;
        l.ok.rect = QRect(215, 106, 60, 24);
        l.cancel.visible = false;
        break;
    case 21:
        l.ok.visible = false;
        l.cancel.primaryLook = true;
        l.cancel.textId = 3298;
        l.cancel.rect = QRect(175, 106, 90, 24);
        break;
    case 22:
        l.ok.textId = 5429;
        l.cancel.textId = TextCancel;
        break;
    case 23:
        l.extraShown = true;
        l.extraCountsDown = true;
        l.message = QRect(5, 42, 290, 30);
        l.extra = QRect(100, 70, 250, 23);
        l.ok.textId = 3094;
        l.cancel.textId = 5459;
        break;
    default:   // 6, 19 and unknown kinds keep the default layout
        break;
    }
    return l;
}

// Works in three steps: widen the buttons to the left, find how much the box must grow, then shift
// or stretch everything by that amount. QRect::right() is left + width - 1, hence the corrections
// by 1.
void FitTexts(Layout &l, const TextNeeds &needs)
{
    constexpr int kMargin = 25;
    constexpr int kButtonGap = 10;
    int grow = 0;
    // A place of several lines wraps its message; a single line is widened.
    const bool singleLine = needs.messageLineHeight > 0
                            && l.message.height() < 2 * needs.messageLineHeight;
    const bool widenMessage = l.controlsShown && singleLine;
    // A message at 5 that needs 300 pixels in a box 300 wide gives 5 + 300 + 25 - 300, so the box
    // grows by 30.
    if (widenMessage)
        grow = std::max(0, l.message.left() + needs.messageWidth + kMargin - l.box.width());

    const auto widenLeft = [](Button &button, int width) {
        // The right edge stays put: a button at 45, 80 wide, that needs 100 then starts at 25.
        if (button.visible && width > button.rect.width())
            button.rect.setLeft(button.rect.right() + 1 - width);
    };
    widenLeft(l.cancel, needs.cancelWidth);
    widenLeft(l.ok, needs.okWidth);
    // Applies only when OK stands left of Cancel. With OK at 45 to 124 and Cancel widened to start
    // at 115, the overlap is 124 + 10 - 115 + 1 = 20, so OK moves to 25 to 104 and 10 pixels stay
    // free between them.
    if (l.ok.visible && l.cancel.visible && l.ok.rect.left() < l.cancel.rect.left()) {
        const int overlap = l.ok.rect.right() + kButtonGap - l.cancel.rect.left() + 1;
        if (overlap > 0)
            l.ok.rect.translate(-overlap, 0);
    }
    for (const Button *button : {&l.ok, &l.cancel}) {
        // Widening can push a button past the left margin: one starting at 15 asks for 10 more.
        // The largest need wins, as growth shifts both buttons right.
        if (button->visible && button->rect.left() < kMargin)
            grow = std::max(grow, kMargin - button->rect.left());
    }
    if (grow > 0) {
        l.box.setWidth(l.box.width() + grow);
        l.title.setWidth(l.title.width() + grow);
        l.close.translate(grow, 0);
        l.ok.rect.translate(grow, 0);
        l.cancel.rect.translate(grow, 0);
    }
    // A one-line message reaches the right margin, no further (its place could run out of
    // the box); a wrapped one widens with the box.
    if (widenMessage)
        l.message.setRight(l.box.width() - kMargin - 1);
    else
        l.message.setWidth(l.message.width() + grow);
    if (grow <= 0)
        return;
    if (l.extraShown)
        l.extra.setWidth(l.extra.width() + grow);
}

// "Close" with 5 seconds becomes "Close(5S)".
QString CountdownCaption(const QString &caption, unsigned seconds)
{
    return QStringLiteral("%1(%2S)").arg(caption).arg(seconds);
}

QString FormatSeconds(const QString &format, unsigned seconds)
{
    // Accepts printf-style %d, %u and %i, these with an l, and Qt's %1. Only the first match is
    // replaced; a format without one comes back unchanged.
    static const QRegularExpression placeholder(QStringLiteral("%(l?[dui]|1)"));
    const QRegularExpressionMatch match = placeholder.match(format);
    if (!match.hasMatch())
        return format;
    QString text = format;
    text.replace(match.capturedStart(), match.capturedLength(), QString::number(seconds));
    return text;
}

OkAction OkActionFor(unsigned kind)
{
    switch (kind) {
    case 3:
        return OkAction::OpenPhotoFolder;
    case 6:
        return OkAction::OpenDownloadPage;
    case 7:
        return OkAction::CloseSecondCompanion;
    case 8:
        return OkAction::CloseFirstCompanion;
    case 11:
        return OkAction::OpenFeedbackPage;
    case 14:
    case 16:
    case 17:
        return OkAction::OpenOfficialSite;
    default:
        return OkAction::None;
    }
}

Countdown::Step Countdown::Tick()
{
    // At zero the countdown is idle, so the end is reported once: from 2 the ticks give Continue,
    // the end step, then Continue again.
    if (m_seconds == 0)
        return Step::Continue;
    --m_seconds;
    if (m_seconds > 0)
        return Step::Continue;
    // Running out counts as Cancel for kind 14 and as OK for the others.
    return m_kind == 14 ? Step::EndCancel : Step::EndOk;
}

} // namespace PopMsg
