/*
 * Shows time-stamped notices in a read-only text box and puts off the layout work until someone
 * can see it. AddMessage stamps and queues a notice; FlushPending moves the whole queue into the
 * document as one edit, called from AddMessage, EndBatch or showEvent, and only while no batch is
 * open. The scroll bar handlers and ScrollToEnd share two flags, which tell the pane's own
 * scrolling from a scroll made by the user.
 */
#include "chat/DlgSystemChat.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QDateTime>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTime>

namespace {
constexpr unsigned kTextTitle = 9824;
constexpr unsigned kTextLabel = 9827;
const QColor kHeaderColor(0x32, 0x32, 0x32);
const QColor kTextColor(0x00, 0x00, 0xFF);

QTextCharFormat LineFormat(const QColor &color)
{
    QTextCharFormat format;
    format.setForeground(color);
    format.setBackground(Qt::white);
    format.setFontWeight(QFont::Normal);
    format.setFontUnderline(false);
    return format;
}
} // namespace

CDlgSystemChat::CDlgSystemChat(QWidget *parent)
    : CRoomPanel(kTemplateId, int(kTextTitle), Kind::Popup, parent),
      m_headerFormat(LineFormat(kHeaderColor)), m_textFormat(LineFormat(kTextColor))
{
    m_pClose = new CQvPngButton(this, IdClose);
    m_pClose->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    m_pClose->SetImages(CConfigManger::Instance().LoadPNGForDpi(1038));
    QObject::connect(m_pClose, &QAbstractButton::clicked, this, [this] { hide(); });
    m_pText = new QTextEdit(this);
    m_pText->setReadOnly(true);
    m_pText->setAcceptRichText(false);
    m_pText->setFrameShape(QFrame::NoFrame);
    // A notice is a header block and a text block, so 1000 notices need 2000 blocks. Line breaks
    // inside a notice add blocks, and fewer notices then fit.
    m_pText->document()->setMaximumBlockCount(2 * kMaxNotes);
    m_pText->setStyleSheet(QStringLiteral("QTextEdit { background: white; }"));
    setGeometry(Scaled(100), Scaled(100), Scaled(300), Scaled(400));
    QScrollBar *bar = m_pText->verticalScrollBar();
    // The range grows as a large edit is laid out, and each growth would leave the view short of
    // the new end.
    QObject::connect(bar, &QAbstractSlider::rangeChanged, this, [this] {
        if (m_bFollowEnd)
            ScrollToEnd();
    });
    // A change of value outside ScrollToEnd counts as the user's scrolling and ends the following,
    // so later layout steps do not pull the view away.
    QObject::connect(bar, &QAbstractSlider::valueChanged, this, [this] {
        if (!m_bScrolling)
            m_bFollowEnd = false;
    });
}

void CDlgSystemChat::AddMessage(const QString &text)
{
    // The header is made on arrival, so a notice that waits shows when it came and not when it was
    // displayed.
    m_pending.push_back({HeaderText(), text});
    if (m_pending.size() > size_t(kMaxNotes))
        m_pending.pop_front();
    if (m_nBatch == 0 && isVisible())
        FlushPending();
}

void CDlgSystemChat::BeginBatch()
{
    ++m_nBatch;
}

void CDlgSystemChat::EndBatch()
{
    // A call without an open batch is ignored, which keeps the count from going negative. With two
    // batches open, the first call takes the count from 2 to 1 and returns; the second reaches 0
    // and goes on.
    if (m_nBatch == 0 || --m_nBatch > 0)
        return;
    if (isVisible())
        FlushPending();
}

void CDlgSystemChat::FlushPending()
{
    if (m_pending.empty())
        return;
    QTextDocument *document = m_pText->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    const auto line = [&cursor](const QString &part, const QTextCharFormat &format) {
        // An empty document already has one block, so the first line uses it; a new block there
        // would leave a blank line on top.
        if (!cursor.atStart())
            cursor.insertBlock();
        // Inserted as text: a notice never becomes markup or a link.
        cursor.insertText(part, format);
    };
    for (const Notice &notice : m_pending) {
        line(notice.header, m_headerFormat);
        line(notice.text, m_textFormat);
    }
    const bool many = m_pending.size() > 1;
    m_pending.clear();
    // The oldest notices over the limit go inside the edit: the document's own trimming after
    // a large edit leaves the rest of it unlaid.
    const int surplus = document->blockCount() - document->maximumBlockCount();
    if (document->maximumBlockCount() > 0 && surplus > 0) {
        QTextCursor oldest(document);
        oldest.movePosition(QTextCursor::Start);
        // With 2000 blocks in place and 3 single-line notices added, blockCount is 2006 and
        // surplus 6: the selection runs from the start to the beginning of the seventh block.
        oldest.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, surplus);
        oldest.removeSelectedText();
    }
    cursor.endEditBlock();
    // A large edit is laid out in steps after this: the pane follows its end until it is
    // scrolled otherwise.
    if (many)
        m_bFollowEnd = true;
    ScrollToEnd();
}

void CDlgSystemChat::ScrollToEnd()
{
    // setValue emits valueChanged before it returns, so the flag covers exactly this move and the
    // following goes on.
    QScrollBar *bar = m_pText->verticalScrollBar();
    m_bScrolling = true;
    bar->setValue(bar->maximum());
    m_bScrolling = false;
}

QString CDlgSystemChat::HeaderText()
{
    // A crowd's notices share their header: it changes once a second.
    const qint64 second = QDateTime::currentMSecsSinceEpoch() / 1000;
    const QString label = GetLangString(kTextLabel);
    // The label is compared too, so a changed language text shows at once, even within the same
    // second.
    if (second != m_nTimeSecond || m_header.isEmpty() || label != m_headerLabel) {
        m_nTimeSecond = second;
        m_headerLabel = label;
        m_header = QStringLiteral("%1: (%2)").arg(
            label, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    }
    return m_header;
}

QString CDlgSystemChat::PlainText() const
{
    // Gives the text as it would stand after a flush, without changing the pane.
    if (m_pending.empty())
        return m_pText->toPlainText();
    QStringList lines;
    // Splitting an empty text would give one empty line, which would then lead the result.
    if (!m_pText->document()->isEmpty())
        lines = m_pText->toPlainText().split(u'\n');
    for (const Notice &notice : m_pending)
        lines << notice.header << notice.text;
    // The same limit as in the document: 2000 shown lines and 2 waiting notices make 2004, so the
    // first 4 go.
    const int limit = m_pText->document()->maximumBlockCount();
    if (limit > 0 && lines.size() > limit)
        lines.remove(0, lines.size() - limit);
    return lines.join(u'\n');
}

void CDlgSystemChat::showEvent(QShowEvent *event)
{
    CRoomPanel::showEvent(event);
    // When shown in the middle of a batch, the pane leaves the queue to EndBatch.
    if (m_nBatch == 0)
        FlushPending();
}

void CDlgSystemChat::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    TitleLabel()->setGeometry(Scaled(10), Scaled(5), Scaled(220), Scaled(20));
    m_pClose->setGeometry(Scaled(270), Scaled(7), Scaled(16), Scaled(16));
    const int top = ToolkitTheme::TitleHeight();
    // Leaves one pixel free at the left, right and bottom; the lower bound of 1 keeps the size
    // positive in a very small pane.
    m_pText->setGeometry(1, top, std::max(1, width() - 2), std::max(1, height() - top - 1));
}
