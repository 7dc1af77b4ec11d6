/*
 * Lets a privileged user write a short notice and start or stop it for the conference. A press of
 * the button goes through OnPublish to UpdateState with fromServer 0, which sends the text to the
 * conference manager and the notice sink but leaves the lock alone. The conference's report,
 * UpdateState with a nonzero fromServer, is what changes m_bLocked and the read-only state. That
 * flag then decides whether the next press publishes or stops.
 */
#include "room/DlgHouselamp.h"

#include "room/ChairDialogHost.h"

#include "conference/MarqueeNotice.h"
#include "conference/XConfManager.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "login/FrontDialogKit.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QCursor>
#include <QKeyEvent>
#include <QPlainTextEdit>

namespace {

constexpr unsigned kTextTitle = 9415;
constexpr unsigned kTextPublish = 10090;
constexpr unsigned kTextStop = 10093;
constexpr unsigned kTextCue = 10096;

} // namespace

CDlgHouselamp::CDlgHouselamp(QWidget *parent)
    : CRoomPanel(kTemplateId, kTextTitle, Kind::Popup, parent),
      m_pEdit(new QPlainTextEdit(this)),
      m_pCounter(new CTransparentStatic(this, IdCounter))
{
    // Enter and Escape go to the edit; the editor handles Space itself.
    m_nKeySwallow = 0;
    m_pClose = FrontDialogKit::AddCloseBox(this, [this] { ShowAndFocus(SW_HIDE); });
    m_pPublish = FrontDialogKit::AddButton(this, IdPublish, QString(), true, QRect(),
                                           [this] { OnPublish(); });
    m_pEdit->setObjectName(QStringLiteral("HouselampText"));
    m_pEdit->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid white; }"));
    m_pEdit->installEventFilter(this);
    QObject::connect(m_pEdit, &QPlainTextEdit::textChanged, this, [this] { OnTextChanged(); });
    m_pCounter->SetTextColor(0x999999);
    m_pCounter->m_nVAlign = 1;
    m_pCounter->setEnabled(false);
    QFont counter = m_pCounter->font();
    counter.setPixelSize(Scaled(14));
    m_pCounter->setFont(counter);
    // These two calls use the edit, the button and the counter, so they come after all three
    // exist. The second writes the starting 0/100.
    UpdateTexts();
    OnTextChanged();
}

void CDlgHouselamp::OnInitDialog()
{
    CRoomPanel::OnInitDialog();
    Layout();
}

void CDlgHouselamp::Layout()
{
    // The size is set first because the close box is placed from width(). Edit, counter and button
    // end at the same right edge, 360 before scaling (20 + 340, 260 + 100, 300 + 60).
    resize(Scaled(380), Scaled(294));
    const int title = ToolkitTheme::TitleHeight();
    m_pClose->setGeometry(width() - title, 0, title, title);
    m_pEdit->setGeometry(Scaled(20), Scaled(50), Scaled(340), Scaled(155));
    m_pCounter->setGeometry(Scaled(260), Scaled(205), Scaled(100), Scaled(25));
    m_pPublish->setGeometry(Scaled(300), Scaled(240), Scaled(60), Scaled(24));
}

void CDlgHouselamp::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    m_pPublish->SetWindowText(GetLangString(m_bLocked ? kTextStop : kTextPublish));
    m_pEdit->setPlaceholderText(GetLangString(kTextCue));
}

QString CDlgHouselamp::CounterText() const
{
    return m_pCounter->GetWindowText();
}

void CDlgHouselamp::OnTextChanged()
{
    // At most 100 characters: a longer paste keeps its first 100.
    const QString text = m_pEdit->toPlainText();
    // setPlainText emits textChanged, so this method runs again inside that call, now with 100
    // characters, and writes the counter; hence the return below. It also resets the cursor, so
    // the old position is put back, capped: with 130 characters and the cursor at 130 it lands at
    // 100.
    if (text.size() > kMaxChars) {
        QTextCursor cursor = m_pEdit->textCursor();
        const int position = std::min<int>(cursor.position(), kMaxChars);
        m_pEdit->setPlainText(text.left(kMaxChars));
        cursor = m_pEdit->textCursor();
        cursor.setPosition(position);
        m_pEdit->setTextCursor(cursor);
        return;
    }
    m_pCounter->SetWindowText(QStringLiteral("%1/%2").arg(text.size()).arg(kMaxChars));
}

void CDlgHouselamp::OnPublish()
{
    if (!m_pHost || !m_pHost->IsSelfPrivileged())
        return;
    // While a notice runs, a press sends an empty text to clear it. The lock stays until the
    // conference reports an empty text.
    if (m_bLocked) {
        UpdateState(QString(), 0);
        return;
    }
    m_strText = m_pEdit->toPlainText();
    if (m_strText.isEmpty()) {
        m_pHost->ShowMessageBox(GetLangString(1), GetLangString(kTextCue), 0);
        return;
    }
    UpdateState(m_strText, 0);
}

void CDlgHouselamp::UpdateState(const QString &text, uint32_t fromServer)
{
    // An empty report unlocks the edit but leaves its text there, ready to be changed and
    // published again. A non-empty one replaces whatever was being typed.
    if (fromServer) {
        if (text.isEmpty()) {
            m_bLocked = false;
            m_pEdit->setReadOnly(false);
            m_pPublish->SetWindowText(GetLangString(kTextPublish));
        } else {
            m_pEdit->setPlainText(text);
            m_pEdit->setReadOnly(true);
            m_bLocked = true;
            m_strText = text;
            m_pPublish->SetWindowText(GetLangString(kTextStop));
            m_pPublish->setFocus();
            hide();
        }
        if (text.isEmpty())
            m_strText.clear();
    }
    m_pPublish->update();
    if (!fromServer) {
        XConfManager *conf = m_pHost ? m_pHost->GetConfManager() : nullptr;
        if (conf) {
            // The length passed on counts the bytes of the narrow form, which can differ from the
            // characters the counter shows.
            const QByteArray narrow = MarqueeNotice::ToNarrow(text);
            conf->SetMarqueeText(narrow.constData(), int(narrow.size()));
        }
    }
    // Runs for both directions: a local publish or stop reaches the sink without waiting for the
    // conference's report.
    if (m_notice)
        m_notice(text);
}

void CDlgHouselamp::ShowAndFocus(int showCommand)
{
    m_pPublish->setFocus();
    if (showCommand != SW_HIDE) {
        InitDialog();
        ShowCentered();
    } else {
        hide();
    }
}

// Only the text box counts, in screen coordinates; the title and the buttons are outside.
bool CDlgHouselamp::IsCursorInside() const
{
    if (!isVisible())
        return false;
    return QRect(m_pEdit->mapToGlobal(QPoint(0, 0)), m_pEdit->size()).contains(QCursor::pos());
}

void CDlgHouselamp::keyPressEvent(QKeyEvent *event)
{
    // Neither Enter nor Escape closes the editor.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    CRoomPanel::keyPressEvent(event);
}

bool CDlgHouselamp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pEdit && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space)
            return true;
        // Escape ends here while the edit has the focus, so neither the edit nor keyPressEvent
        // gets it.
        if (key->key() == Qt::Key_Escape)
            return true;
    }
    return CRoomPanel::eventFilter(watched, event);
}
