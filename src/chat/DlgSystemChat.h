#pragma once

#include "ui/RoomPanel.h"

#include <QTextCharFormat>
#include <QTextCursor>

class CQvPngButton;
class QTextEdit;

// The chat's pop-up of system notices: each notice under a header with the pane's label and the
// local time ("label: (HH:mm:ss)"), newest at the bottom. The notices are plain text; the pane
// keeps the latest kMaxNotes notices. Closing hides it.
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
    // The notices' text, headers included, one line each.
    QString PlainText() const;
    QTextEdit *TextBox() const { return m_pText; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ScrollToEnd();
    QString TimeText();

    CQvPngButton *m_pClose = nullptr;
    QTextEdit *m_pText = nullptr;
    const QTextCharFormat m_headerFormat;
    const QTextCharFormat m_textFormat;
    int m_nBatch = 0;
    bool m_bFollowEnd = false;   // a batch ended: its end is shown as its layout goes on
    bool m_bScrolling = false;
    QTextCursor m_batchCursor;
    qint64 m_nTimeSecond = -1;
    QString m_timeText;
};
