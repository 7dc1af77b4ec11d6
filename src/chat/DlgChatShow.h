#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// The chat history: one painted list of entries stacked top to bottom, a message bubble under
// its sender's header or a centred notice pill (time lines and notices). Each entry is measured
// once: when it is added while the list is shown; a hidden list measures its new entries a few at
// a time when the event loop is idle, or at once when it is shown or read (a crowd's lines cost
// the drain that brings them no text measuring). The list scrolls in steps of 36 px
// and follows new entries while it is shown at its bottom. Texts are drawn as plain text, never
// as markup.
class CDlgChatShow : public QAbstractScrollArea
{
public:
    // The history is started afresh before an entry when it has grown beyond this height.
    static constexpr int kResetHeight = 20000;

    struct Entry
    {
        QString text;
        QString header;
        bool own = false;
        bool privateToMe = false;
        bool notice = false;
        uint16_t senderId = 0;
        int height = 0;
        int bubbleWidth = 0;
    };

    explicit CDlgChatShow(QWidget *parent = nullptr);
    ~CDlgChatShow() override;

    // The words of a private header ("<private> <to> <target>") and of a line to the own user.
    void SetHeaderWords(const QString &privateWord, const QString &joinWord, const QString &you);
    // A click on a received entry's sender name.
    void SetNameClick(std::function<void(uint16_t)> onClick) { m_onNameClick = std::move(onClick); }

    void AddChatEntry(const QString &text, const QString &header, bool own, uint16_t senderId,
                      bool privateToMe);
    void AddChatMsg(const QString &text);
    // The total height of the entries.
    int GetHeight();
    // Entries given while hidden still wait to be measured or added.
    bool IsSettling() const { return !m_waiting.empty(); }
    // Drops every entry (the history grew too tall).
    void Reset();
    // Starts the history afresh when it has grown beyond kResetHeight; for entries still to
    // be measured, at this point among them.
    void ResetIfTall();
    // Between the two, added entries set the scroll bar once, at the end of the outermost
    // pair.
    void BeginBatch() { ++m_nBatch; }
    void EndBatch();
    void ScrollStep(bool up);
    // The canvas's top against the view (0 or negative).
    int CanvasTop();
    const std::vector<Entry> &Entries();
    // The rectangle of an entry in view coordinates (of a shown list).
    QRect EntryRect(int index) const;
    // Where a received entry's sender name lies, in view coordinates (empty for others).
    QRect NameRect(int index) const;

    // The width every entry is laid out in.
    static int EntryWidth();
    // A name longer than 15 characters: its first 10, "..." and its last 5.
    static QString ShortenName(const QString &name);
    // Entry height and bubble width of a notice or a message of the given single-line text width.
    static std::pair<int, int> MeasureNotice(int textWidth, int width);
    static std::pair<int, int> MeasureMessage(int textWidth, int width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // An entry to add, or the point of a ResetIfTall among them.
    struct Step
    {
        Entry entry;
        bool resetCheck = false;
        std::uint64_t serial = 0;
        int textWidth = -1;     // the text's width on one line, once measured
    };
    // The text widths of waiting entries, measured on a thread of the pool.
    struct Widths
    {
        std::vector<std::pair<std::uint64_t, int>> bySerial;
        QFont messageFont;
        QFont noticeFont;
    };
    void Add(Entry entry);
    void Measure(Entry &entry) const;
    // The entry's height and bubble width for its text's width.
    static void Place(Entry &entry, int textWidth);
    // Adds the entries that wait, measuring those not measured yet: all of them, or at most
    // `limit`; with `measuredOnly`, up to the first that is not measured yet.
    void Settle(std::size_t limit = SIZE_MAX, bool measuredOnly = false);
    // Measures the waiting entries' texts off the UI thread and adds them in idle steps.
    void SettleLater();
    void MeasureLater();
    void TakeWidths(const Widths &widths);
    void Append(Entry entry);
    // Drops the measured entries (what waits stays).
    void ClearEntries();
    void UpdateScrollBar();
    void SetTop(int top);
    void PaintNotice(QPainter &painter, const Entry &entry, const QRect &rect) const;
    void PaintMessage(QPainter &painter, const Entry &entry, const QRect &rect) const;
    void PaintHeader(QPainter &painter, const Entry &entry, const QRect &rect) const;
    void PaintBubble(QPainter &painter, const QImage &image, const QRect &bubble, bool tailRight) const;
    QFont NoticeFont() const;

    std::vector<Entry> m_entries;
    std::deque<Step> m_waiting;
    std::uint64_t m_nextSerial = 0;
    bool m_bSettleQueued = false;
    bool m_bMeasuring = false;
    // Lives as long as this view: a measuring that ends later finds it gone.
    std::shared_ptr<CDlgChatShow *> m_self;
    std::vector<int> m_tops;
    int m_nHeight = 0;
    int m_nTop = 0;
    bool m_bFollow = true; // the newest entries stay in view: the user has not scrolled up
    bool m_bSettingBar = false;
    int m_nBatch = 0;
    QString m_strPrivate;
    QString m_strJoin;
    QString m_strYou;
    QImage m_ownBubble;
    QImage m_otherBubble;
    std::function<void(uint16_t)> m_onNameClick;
};
