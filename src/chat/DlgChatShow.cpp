/*
 * Draws the scrolling history of chat lines and notices and takes in large crowds of them without
 * holding up the window. A new entry is measured and appended at once when the view is visible and
 * nothing waits; otherwise it queues, a pool thread measures its text and the UI thread appends it
 * in small steps. Entries are placed by a running total of heights plus one offset, m_nTop, which
 * is 0 or negative and which the scroll bar shows with its sign reversed. Measuring and painting
 * rely on the same scaled sizes and must be changed together.
 */
#include "chat/DlgChatShow.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "ui/DlgCommon.h"

#include <QKeyEvent>
#include <QPainter>
#include <QCoreApplication>
#include <QScrollBar>
#include <QThreadPool>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <tuple>

namespace {

constexpr unsigned kImgOwnBubble = 148;
constexpr unsigned kImgOtherBubble = 150;
const QColor kBackground(0xF3, 0xF3, 0xF3);
const QColor kDarkGrey(74, 74, 74);
const QColor kBlue(0, 0, 255);

double Sc()
{
    return g_fExchangePW;
}

int S(double px)
{
    return int(px * Sc());
}

} // namespace

CDlgChatShow::CDlgChatShow(QWidget *parent)
    : QAbstractScrollArea(parent), m_self(std::make_shared<CDlgChatShow *>(this))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    CConfigManger &config = CConfigManger::Instance();
    // When an image cannot be loaded the member stays null, and PaintBubble draws a plain rounded
    // box instead.
    if (const QImage *own = config.LoadPNGForDpi(kImgOwnBubble))
        m_ownBubble = *own;
    if (const QImage *other = config.LoadPNGForDpi(kImgOtherBubble))
        m_otherBubble = *other;
}

CDlgChatShow::~CDlgChatShow() = default;

void CDlgChatShow::SetHeaderWords(const QString &privateWord, const QString &joinWord,
                                  const QString &you)
{
    m_strPrivate = privateWord;
    m_strJoin = joinWord;
    m_strYou = you;
    // The words are used in painting only and do not enter any measured size, so a repaint is
    // enough.
    viewport()->update();
}

int CDlgChatShow::EntryWidth()
{
    // The width depends on the display scale and not on the widget's own width, so resizing never
    // calls for measuring again. At scale 1 it is 320 - 48 - 2 - 24 = 246.
    return int(320 * Sc() - 2 * (30 * Sc() * 0.8) - 2 - 24);
}

QString CDlgChatShow::ShortenName(const QString &name)
{
    if (name.size() <= 15)
        return name;
    // Longer names come out at 18 characters: the first 10, three dots and the last 5.
    return name.left(10) + QStringLiteral("...") + name.right(5);
}

std::pair<int, int> CDlgChatShow::MeasureNotice(int textWidth, int width)
{
    // At scale 1 and width 246, 213 px are available. A text of 100 px gives one line, 36 high and
    // 128 wide; one of 500 px gives 500 / 213 + 1 = 3 lines, 36 + 2 * 18 = 72 high and 213 wide.
    const int available = int(width - 10 - 23 * Sc());
    if (textWidth <= available)
        return {S(36), int(textWidth + 23 * Sc() + 5)};
    const int lines = available > 0 ? textWidth / available + 1 : 1;
    return {S(36) + (lines - 1) * S(18), available};
}

std::pair<int, int> CDlgChatShow::MeasureMessage(int textWidth, int width)
{
    // As for notices, but 60 px are left free at the side and a header row of 36 is added on top.
    // At scale 1 and width 246, 163 px are available: a text of 100 px is 72 high, one of 400 px
    // takes 3 lines and is 108 high. PaintMessage recognises a single line by the height 2 *
    // S(36), so the two must agree.
    const int available = int(width - 60 * Sc() - 23 * Sc());
    if (textWidth <= available)
        return {2 * S(36), int(textWidth + 23 * Sc() + 5)};
    const int lines = available > 0 ? textWidth / available + 1 : 1;
    return {S(36) + S(36) + (lines - 1) * S(18), available};
}

QFont CDlgChatShow::NoticeFont() const
{
    QFont notice = font();
    // setPixelSize needs a value above 0, which a very small scale would not give.
    notice.setPixelSize(std::max(1, S(11)));
    return notice;
}

void CDlgChatShow::AddChatEntry(const QString &text, const QString &header, bool own,
                                uint16_t senderId, bool privateToMe)
{
    Entry entry;
    entry.text = text;
    entry.header = header;
    entry.own = own;
    // Own lines carry no sender id; NameRect gives them no clickable name either.
    entry.senderId = own ? 0 : senderId;
    entry.privateToMe = privateToMe;
    Add(std::move(entry));
}

void CDlgChatShow::AddChatMsg(const QString &text)
{
    Entry entry;
    entry.text = text;
    entry.notice = true;
    Add(std::move(entry));
    QV_LOG_DEBUG("CDlgChatShow::AddChatMsg m_dwHeight:%d left:%d right:%d top:%d bottom:%d",
                 m_nHeight, 0, EntryWidth(), m_nTop, m_nTop + m_nHeight);
}

void CDlgChatShow::Measure(Entry &entry) const
{
    const QFontMetrics metrics(entry.notice ? NoticeFont() : font());
    Place(entry, metrics.horizontalAdvance(entry.text));
}

// Holds the arithmetic apart from the text shaping, so that a width measured on the pool thread
// gives the same layout as one measured here.
void CDlgChatShow::Place(Entry &entry, int textWidth)
{
    std::tie(entry.height, entry.bubbleWidth) = entry.notice
                                                    ? MeasureNotice(textWidth, EntryWidth())
                                                    : MeasureMessage(textWidth, EntryWidth());
}

void CDlgChatShow::Add(Entry entry)
{
    // Once something waits, later entries must queue behind it even in a visible view, or they
    // would overtake it.
    if (!isVisible() || !m_waiting.empty()) {
        Step step;
        step.entry = std::move(entry);
        step.serial = m_nextSerial++;
        m_waiting.push_back(std::move(step));
        MeasureLater();
        SettleLater();
        return;
    }
    Measure(entry);
    Append(std::move(entry));
}

void CDlgChatShow::ResetIfTall()
{
    // The height is not known until the waiting lines ahead are added, so the check queues among
    // them and is made when its turn comes.
    if (!m_waiting.empty()) {
        Step step;
        step.resetCheck = true;
        step.serial = m_nextSerial++;
        m_waiting.push_back(std::move(step));
    } else if (m_nHeight > kResetHeight) {
        Reset();
    }
}

void CDlgChatShow::MeasureLater()
{
    // One job runs at a time; TakeWidths clears the flag and starts the next batch.
    if (m_bMeasuring)
        return;
    // The texts of a crowd's lines are measured on a thread of the pool (a few milliseconds of
    // text shaping for a thousand lines), a batch at a time; the UI thread only adds them.
    constexpr std::size_t kBatch = 256;
    std::vector<std::pair<std::uint64_t, QString>> texts;
    std::vector<bool> notices;
    for (const Step &step : m_waiting) {
        // Reset checks have no text, and a width of 0 or more means the step has been measured
        // already.
        if (step.resetCheck || step.textWidth >= 0)
            continue;
        texts.emplace_back(step.serial, step.entry.text);
        notices.push_back(step.entry.notice);
        if (texts.size() == kBatch)
            break;
    }
    if (texts.empty())
        return;
    m_bMeasuring = true;
    // The job works on its own copies of fonts and texts, as the widget must not be touched from
    // another thread.
    Widths widths;
    widths.messageFont = font();
    widths.noticeFont = NoticeFont();
    // The weak pointer expires when the view is destroyed, so a result that arrives later is
    // dropped. It is locked on the UI thread, where the view cannot go away during the call.
    std::weak_ptr<CDlgChatShow *> self = m_self;
    QThreadPool::globalInstance()->start(
        [texts = std::move(texts), notices = std::move(notices), widths = std::move(widths),
         self = std::move(self)]() mutable {
            const QFontMetrics message(widths.messageFont);
            const QFontMetrics notice(widths.noticeFont);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const QFontMetrics &metrics = notices[i] ? notice : message;
                widths.bySerial.emplace_back(texts[i].first,
                                             metrics.horizontalAdvance(texts[i].second));
            }
            // Back on the UI thread, where the view may have gone meanwhile.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [widths = std::move(widths), self = std::move(self)] {
                    if (const std::shared_ptr<CDlgChatShow *> view = self.lock())
                        (*view)->TakeWidths(widths);
                },
                Qt::QueuedConnection);
        });
}

void CDlgChatShow::TakeWidths(const Widths &widths)
{
    m_bMeasuring = false;
    // Measured in fonts that have changed since are measured again.
    if (widths.messageFont == font() && widths.noticeFont == NoticeFont()
        && !m_waiting.empty()) {
        // Serials in the queue are consecutive, as steps are added at the back and taken from the
        // front or cleared together, so the distance from the first is the index. With 10 in
        // front, serial 12 is at index 2, while serial 9 has already been settled and is skipped.
        const std::uint64_t first = m_waiting.front().serial;
        for (const auto &[serial, width] : widths.bySerial) {
            if (serial < first || serial - first >= m_waiting.size())
                continue;
            Step &step = m_waiting[std::size_t(serial - first)];
            if (step.serial == serial)
                step.textWidth = width;
        }
    }
    // Goes on with steps that the last batch did not reach, and with those whose widths were just
    // refused because a font changed.
    MeasureLater();
    SettleLater();
}

void CDlgChatShow::SettleLater()
{
    // One queued call is enough however many entries come in before it runs.
    if (m_bSettleQueued)
        return;
    m_bSettleQueued = true;
    // A step of a few at a time keeps the window answering while a crowd's lines are added.
    QTimer::singleShot(0, this, [this] {
        m_bSettleQueued = false;
        // Takes at most 64 steps and stops at the first unmeasured text, so that no text is
        // measured on the UI thread here. If it stops for that reason, TakeWidths queues the next
        // pass.
        Settle(64, true);
        // The rest when the texts that wait first are measured.
        if (!m_waiting.empty()
            && (m_waiting.front().resetCheck || m_waiting.front().textWidth >= 0))
            SettleLater();
    });
}

void CDlgChatShow::Settle(std::size_t limit, bool measuredOnly)
{
    if (m_waiting.empty())
        return;
    // The scroll bar is set once, after the last of them.
    ++m_nBatch;
    for (std::size_t done = 0; done < limit && !m_waiting.empty(); ++done) {
        // Stops instead of skipping ahead, since the entries must keep their order.
        if (measuredOnly && !m_waiting.front().resetCheck && m_waiting.front().textWidth < 0)
            break;
        Step step = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (step.resetCheck) {
            // Only the entries shown so far are cleared. Reset would also empty the queue and lose
            // the lines that wait behind this check.
            if (m_nHeight > kResetHeight)
                ClearEntries();
            continue;
        }
        // A caller that cannot wait for the pool gets the missing widths measured on the spot.
        if (step.textWidth >= 0)
            Place(step.entry, step.textWidth);
        else
            Measure(step.entry);
        Append(std::move(step.entry));
    }
    --m_nBatch;
    // Inside an outer batch the scroll bar is left to EndBatch.
    if (m_nBatch == 0)
        UpdateScrollBar();
    viewport()->update();
}

int CDlgChatShow::GetHeight()
{
    // The waiting steps are worked in before the height is read, so this getter can change the
    // view.
    Settle();
    return m_nHeight;
}

int CDlgChatShow::CanvasTop()
{
    Settle();
    return m_nTop;
}

const std::vector<CDlgChatShow::Entry> &CDlgChatShow::Entries()
{
    // The reference is to the live vector: an entry added later may move its elements, and a reset
    // empties it.
    Settle();
    return m_entries;
}

void CDlgChatShow::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Entries added while the view was hidden are waiting in the queue and are taken in now.
    Settle();
}

void CDlgChatShow::Append(Entry entry)
{
    // Follow the new entry unless the user has scrolled up: the choice is his, whatever size
    // the view had meanwhile (a hidden or collapsed pane is no scrolling up).
    const int view = viewport()->height();
    // The old total is the new entry's top. Heights of 36 and 72 give the tops 0 and 36 and a
    // total of 108. m_tops and m_entries must grow and be cleared together, as EntryRect reads
    // both with one index.
    m_tops.push_back(m_nHeight);
    m_nHeight += entry.height;
    m_entries.push_back(std::move(entry));
    // Brings the bottom of the history to the bottom of the view: with a view of 300 and a height
    // of 500 the top becomes -200.
    if (m_bFollow && m_nHeight > view)
        m_nTop = view - m_nHeight;
    if (m_nBatch == 0)
        UpdateScrollBar();
    viewport()->update();
}

void CDlgChatShow::EndBatch()
{
    // An EndBatch without a matching begin is ignored, so the count does not drop below 0.
    if (m_nBatch == 0 || --m_nBatch > 0)
        return;
    UpdateScrollBar();
}

void CDlgChatShow::ClearEntries()
{
    m_entries.clear();
    m_tops.clear();
    m_nHeight = 0;
    m_nTop = 0;
    // An emptied history follows new entries again, even if the user had scrolled up before.
    m_bFollow = true;
}

void CDlgChatShow::Reset()
{
    // Unlike ClearEntries this drops the waiting steps too. Widths still being measured for them
    // are ignored on arrival, because serials are not started over.
    m_waiting.clear();
    ClearEntries();
    UpdateScrollBar();
    viewport()->update();
}

void CDlgChatShow::SetTop(int top)
{
    const int view = viewport()->height();
    // A history that fits stays at 0; otherwise the top lies between view - height and 0, for
    // example -200 to 0 for a height of 500 in a view of 300.
    if (m_nHeight <= view)
        top = 0;
    else
        top = std::clamp(top, view - m_nHeight, 0);
    // The user's scrolling: at the bottom the view follows new entries again.
    m_bFollow = top <= view - m_nHeight;
    // The follow flag is already updated at this point, so it is right even when the position does
    // not change.
    if (top == m_nTop)
        return;
    m_nTop = top;
    UpdateScrollBar();
    viewport()->update();
}

void CDlgChatShow::ScrollStep(bool up)
{
    // Waiting entries are added first, as they decide whether there is anything to scroll.
    Settle();
    if (m_nHeight <= viewport()->height())
        return;
    // The top is negative, so scrolling up adds to it. SetTop limits the result at both ends.
    SetTop(m_nTop + (up ? S(36) : -S(36)));
}

void CDlgChatShow::UpdateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const int view = viewport()->height();
    // Changing the range or value makes Qt call scrollContentsBy. Without the flag that would run
    // SetTop as if the user had scrolled, and could switch off following.
    m_bSettingBar = true;
    if (m_nHeight <= view) {
        m_nTop = 0;
        bar->setRange(0, 0);
        bar->setPageStep(std::max(1, view));
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        bar->setRange(0, m_nHeight - view);
        bar->setPageStep(view);
        bar->setSingleStep(S(36));
        // The bar counts down from the top of the history, so a top of -200 is the value 200.
        bar->setValue(-m_nTop);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    m_bSettingBar = false;
}

void CDlgChatShow::scrollContentsBy(int, int)
{
    // Only movements that do not come from UpdateScrollBar are passed on as scrolling.
    if (!m_bSettingBar)
        SetTop(-verticalScrollBar()->value());
}

void CDlgChatShow::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int view = viewport()->height();
    // Keep the newest entries at the bottom when the history is taller than the view, unless
    // the user scrolled up.
    if (m_nHeight <= view)
        m_nTop = 0;
    else
        m_nTop = m_bFollow ? view - m_nHeight : std::clamp(m_nTop, view - m_nHeight, 0);
    UpdateScrollBar();
}

void CDlgChatShow::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // One wheel event moves one step whatever the size of its delta; a purely horizontal one moves
    // nothing.
    if (delta != 0)
        ScrollStep(delta > 0);
    event->accept();
}

void CDlgChatShow::keyPressEvent(QKeyEvent *event)
{
    if (CDlgCommon::IsSwallowedKey(event->key())) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

QRect CDlgChatShow::EntryRect(int index) const
{
    if (index < 0 || index >= int(m_entries.size()))
        return {};
    return QRect(0, m_nTop + m_tops[size_t(index)], EntryWidth(), m_entries[size_t(index)].height);
}

QRect CDlgChatShow::NameRect(int index) const
{
    const QRect rect = EntryRect(index);
    if (rect.isEmpty())
        return {};
    const Entry &entry = m_entries[size_t(index)];
    // Only the names of other senders can be clicked, so notices and own lines give an empty
    // rectangle, which contains no point.
    if (entry.notice || entry.own)
        return {};
    // At scale 1 a name 60 px wide gives 85 px. For a private line it gives 65, since PaintHeader
    // starts the words after the name there and they must not count as part of it.
    const int width = fontMetrics().horizontalAdvance(ShortenName(entry.header)) + 5 +
                      (entry.privateToMe ? 0 : 20);
    return QRect(rect.left(), rect.top() + S(36) - S(20), width, S(20));
}

void CDlgChatShow::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < int(m_entries.size()); ++i) {
        // Entries do not overlap, so the search ends at the first name that is hit.
        if (NameRect(i).contains(event->position().toPoint())) {
            if (m_onNameClick)
                m_onNameClick(m_entries[size_t(i)].senderId);
            break;
        }
    }
    event->accept();
}

// ---- Painting ------------------------------------------------------------------------------

void CDlgChatShow::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), kBackground);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect visible = viewport()->rect();
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const QRect rect = EntryRect(i);
        if (!rect.intersects(visible))
            continue;
        const Entry &entry = m_entries[size_t(i)];
        // An entry without text keeps its place in the history but is not drawn, and neither is
        // its header.
        if (entry.text.isEmpty())
            continue;
        if (entry.notice)
            PaintNotice(painter, entry, rect);
        else
            PaintMessage(painter, entry, rect);
    }
}

void CDlgChatShow::PaintBubble(QPainter &painter, const QImage &image, const QRect &bubble,
                               bool tailRight) const
{
    if (image.isNull() || bubble.width() < 2 || bubble.height() < 2) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tailRight ? QColor(0xB8, 0xE0, 0xFF) : Qt::white);
        painter.drawRoundedRect(bubble, 4, 4);
        return;
    }
    // Nine slices: corners 10 px high, 5 px wide on the plain side and 20 px on the tail side;
    // edges and centre stretched.
    const int iw = image.width();
    const int ih = image.height();
    const int lw = tailRight ? 5 : 20;
    const int rw = tailRight ? 20 : 5;
    const int ch = std::min(10, ih / 2);
    // In a narrow bubble the corners are squeezed so that they do not overlap. With the tail on
    // the right and 8 px of width, both sides get 4 and the middle column is empty.
    const int dl = std::min(lw, bubble.width() / 2);
    const int dr = std::min(rw, bubble.width() - dl);
    const int dh = std::min(ch, bubble.height() / 2);
    const int xs[4] = {0, lw, iw - rw, iw};
    const int ys[4] = {0, ch, ih - ch, ih};
    const int xd[4] = {bubble.left(), bubble.left() + dl, bubble.right() + 1 - dr, bubble.right() + 1};
    const int yd[4] = {bubble.top(), bubble.top() + dh, bubble.bottom() + 1 - dh, bubble.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // A QRect made from two points includes both of them, hence the - 1 here and the + 1
            // on right() and bottom() above. Empty slices come out invalid and are skipped.
            const QRect target(QPoint(xd[col], yd[row]), QPoint(xd[col + 1] - 1, yd[row + 1] - 1));
            const QRect source(QPoint(xs[col], ys[row]), QPoint(xs[col + 1] - 1, ys[row + 1] - 1));
            if (target.isValid() && source.isValid())
                painter.drawImage(target, image, source);
        }
    }
}

void CDlgChatShow::PaintNotice(QPainter &painter, const Entry &entry, const QRect &rect) const
{
    // Centres the pill: in an entry 246 wide a bubble of 128 starts at 59. S(9) stays free above
    // and below, so at scale 1 a one-line notice has a pill 18 high.
    const int left = rect.left() + (rect.width() - entry.bubbleWidth) / 2;
    const QRect pill(left, rect.top() + S(9), entry.bubbleWidth, rect.height() - S(18));
    PaintBubble(painter, m_otherBubble, pill, false);
    painter.setFont(NoticeFont());
    painter.setPen(kDarkGrey);
    const QRect text(pill.left() + S(14), pill.top(), std::max(1, rect.right() - S(23) - pill.left() - S(14)),
                     pill.height());
    painter.drawText(text.intersected(pill.adjusted(0, 0, -2, 0)),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, entry.text);
}

void CDlgChatShow::PaintMessage(QPainter &painter, const Entry &entry, const QRect &rect) const
{
    PaintHeader(painter, entry, rect);
    const int headerRow = S(36);
    QRect bubble;
    // This height means a single line, whose bubble is as wide as its text needs, with own lines
    // set against the right edge. Taller entries ignore bubbleWidth and take the full width less
    // S(60), which stays free on the side away from the sender.
    if (entry.height == 2 * S(36)) {
        bubble = entry.own ? QRect(rect.right() + 1 - entry.bubbleWidth, rect.top() + headerRow,
                                   entry.bubbleWidth, entry.height - headerRow)
                           : QRect(rect.left(), rect.top() + headerRow, entry.bubbleWidth,
                                   entry.height - headerRow);
    } else {
        bubble = entry.own ? QRect(rect.left() + S(60), rect.top() + headerRow,
                                   rect.width() - S(60), entry.height - headerRow)
                           : QRect(rect.left(), rect.top() + headerRow, rect.width() - S(60),
                                   entry.height - headerRow);
    }
    PaintBubble(painter, entry.own ? m_ownBubble : m_otherBubble, bubble, entry.own);
    // Padding below the 23 s + 5 px that measuring added, so a measured line stays one line.
    const QRect text = entry.own ? bubble.adjusted(S(8), 0, -S(12), 0)
                                 : bubble.adjusted(S(12), 0, -S(8), 0);
    painter.setFont(font());
    painter.setPen(kDarkGrey);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWrapAnywhere, entry.text);
}

void CDlgChatShow::PaintHeader(QPainter &painter, const Entry &entry, const QRect &rect) const
{
    painter.setFont(font());
    const QFontMetrics metrics(font());
    // The lower S(20) of the S(36) header row, the same strip that NameRect uses for clicks.
    const QRect row(rect.left(), rect.top() + S(36) - S(20), rect.width(), S(20));
    if (entry.own) {
        // Must match the start of the header built in CDlgChat::SendChatMsg; otherwise the header
        // is drawn as one black name, shortened as a whole.
        const QString lead = m_strPrivate + QLatin1Char(' ') + m_strJoin + QLatin1Char(' ');
        if (!m_strPrivate.isEmpty() && entry.header.startsWith(lead)) {
            // Private: "<private> <to> <target>", drawn from the right.
            const QString target = ShortenName(entry.header.mid(lead.size()));
            int right = row.right();
            // Draws a piece that ends at right and moves right to its left edge, which is why the
            // pieces are called in reverse order. With right at 245 and a width of 40 the piece
            // covers 206 to 245, and the next ends at 205.
            const auto run = [&](const QString &text, const QColor &color) {
                const int w = metrics.horizontalAdvance(text);
                painter.setPen(color);
                painter.drawText(QRect(right - w + 1, row.top(), w, row.height()),
                                 Qt::AlignLeft | Qt::AlignVCenter, text);
                right -= w;
            };
            run(target, Qt::black);
            run(QLatin1Char(' ') + m_strJoin + QLatin1Char(' '), kBlue);
            run(m_strPrivate, Qt::black);
            return;
        }
        painter.setPen(Qt::black);
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, ShortenName(entry.header));
        return;
    }
    const QString name = ShortenName(entry.header);
    painter.setPen(kDarkGrey);
    painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, name);
    if (entry.privateToMe) {
        // The gap of 5 px is the one NameRect adds to the name, so the words begin where the
        // clickable part ends.
        int left = row.left() + metrics.horizontalAdvance(name) + 5;
        const QString join = m_strJoin + QLatin1Char(' ');
        painter.setPen(kBlue);
        painter.drawText(QRect(left, row.top(), row.width(), row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, join);
        left += metrics.horizontalAdvance(join);
        painter.setPen(Qt::black);
        painter.drawText(QRect(left, row.top(), row.width(), row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, m_strYou);
    }
}
