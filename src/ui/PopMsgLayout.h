#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// How the message box looks for each of its 24 kinds: which buttons show, where, with which
// caption and look, and where the texts go. Positions are before scaling. Kept apart from the
// window so that every kind can be checked without one.
namespace PopMsg {

constexpr unsigned kKindCount = 24;

// Language texts the box names itself (the captions of each kind are in BuildLayout).
enum TextId : unsigned {
    TextOk = 4,
    TextCancel = 7,
    TextCountdownCancel = 3289,   // the Cancel caption that counts down (kind 14)
    TextDefaultExtra = 5336,      // SetDefaultText
    TextSecondsLeft = 5462,       // the counting extra line (kind 23)
};

struct Button
{
    bool visible = true;
    QRect rect;
    unsigned textId = 0;   // 0: the custom caption in text
    QString text;
    bool primaryLook = false;
    bool countdownCaption = false;   // caption shown as "%s(%uS)" while counting
};

struct Layout
{
    QSize box{300, 150};
    QRect title{16, 7, 210, 21};
    QRect message{25, 32, 250, 73};
    QRect close{276, 9, 16, 15};
    bool controlsShown = true;   // false: nothing but the painted caption and message
    Button ok{true, QRect(145, 106, 60, 24), TextOk, {}, true, false};
    Button cancel{true, QRect(215, 106, 60, 24), TextCancel, {}, false, false};
    int messageFontDelta = 0;
    bool extraShown = false;
    QRect extra;
    int extraWeight = 400;
    int extraFontDelta = 0;
    bool extraCountsDown = false;   // the extra line is text 5462 with the seconds left
    bool topmost = false;
    unsigned watchTimer = 0;        // 102 or 103: the companion watch of kinds 7 and 8
    int companionSlot = -1;         // 0 or 1: the room slot the box records itself in
};

struct Params
{
    unsigned kind = 0;
    unsigned countdown = 0;
    QString okCaption{};
    QString cancelCaption{};
    QString extraText{};
    int languageIndex = 0;
};

Layout BuildLayout(const Params &params);

// What the texts of a box need, before scaling: the message's width on one line and the height
// of one of its lines, and each button's width for its caption.
struct TextNeeds
{
    int messageWidth = 0;
    int messageLineHeight = 0;
    int okWidth = 0;
    int cancelWidth = 0;
};

// Makes room for texts that would be cut: a button grows to its left (the OK button moves
// along with a grown Cancel), and a message whose place holds a single line gets it whole;
// what does not fit widens the box, the right-hand parts moving with its edge.
void FitTexts(Layout &layout, const TextNeeds &needs);

// "%s(%uS)"
QString CountdownCaption(const QString &caption, unsigned seconds);
// The language text with the seconds put in for its number placeholder (%d, %u, %ld, %lu,
// %i or %1); a text without one is shown as it is.
QString FormatSeconds(const QString &format, unsigned seconds);

// What OK does besides ending the box.
enum class OkAction {
    None,
    OpenPhotoFolder,     // kind 3
    OpenDownloadPage,    // kind 6
    CloseSecondCompanion,// kind 7
    CloseFirstCompanion, // kind 8
    OpenFeedbackPage,    // kind 11
    OpenOfficialSite,    // kinds 14, 16, 17
};
OkAction OkActionFor(unsigned kind);

// The count-down: one tick a second.
class Countdown
{
public:
    enum class Step { Continue, EndOk, EndCancel };

    Countdown(unsigned kind, unsigned seconds) : m_kind(kind), m_seconds(seconds) {}

    unsigned Seconds() const { return m_seconds; }
    bool Running() const { return m_seconds > 0; }
    // One second went by: the seconds go down by one; at zero the box ends (kind 14 as
    // Cancel, every other kind with IDOK and without its OK action).
    Step Tick();
    void Stop() { m_seconds = 0; }

private:
    unsigned m_kind;
    unsigned m_seconds;
};

} // namespace PopMsg
