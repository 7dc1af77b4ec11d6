#pragma once

#include "ui/RoomPanel.h"

#include <QTextCharFormat>

#include <deque>

class CQvPngButton;
class QTextEdit;

// The chat's pop-up of system notices: each notice under a header with the pane's label and the
// local time ("label: (HH:mm:ss)"), newest at the bottom. The notices are plain text; the pane
// keeps the latest kMaxNotes notices. Closing hides it. While the pane is hidden or a batch is
// open, notices wait in a list of their own and go into the text box when it is shown or the
// batch ends: a crowd's notices cost no layout while nobody looks at them.
class CDlgSystemChat : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 207;
    static constexpr int kMaxNotes = 1000;
    enum : int { IdClose = 1036 };

    explicit CDlgSystemChat(QWidget *parent);

    void AddMessage(const QString &text);
    // Between the two, notices are added in one edit of the pane: it lays out and scrolls to
    // the end once, at the end of the outermost pair.
    void BeginBatch();
    void EndBatch();
    void SetTitle() { UpdateTexts(); }
    // The notices' text, headers included, one line each (the waiting ones too).
    QString PlainText() const;
    QTextEdit *TextBox() const { return m_pText; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Notice
    {
        QString header;
        QString text;
    };
    // Puts the waiting notices into the text box in one edit; the oldest over the limit go.
    void FlushPending();
    void ScrollToEnd();
    // "label: (time)", made again only when the clock's second or the label changes.
    QString HeaderText();

    CQvPngButton *m_pClose = nullptr;
    QTextEdit *m_pText = nullptr;
    const QTextCharFormat m_headerFormat;
    const QTextCharFormat m_textFormat;
    int m_nBatch = 0;
    bool m_bFollowEnd = false;   // a batch ended: its end is shown as its layout goes on
    bool m_bScrolling = false;
    std::deque<Notice> m_pending;   // at most kMaxNotes
    qint64 m_nTimeSecond = -1;
    QString m_headerLabel;
    QString m_header;
};
