/*
 * Shows a long text in a fixed-size box with a title, a read-only text field and a close button
 * that ends the dialog with 0. The constructor creates the controls and stores the text;
 * OnInitDialog then loads the missing images, fills and places the controls and centres the box
 * over its parent's window.
 */
#include "ui/DlgShowManyMsg.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/ControlNotify.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"

#include <QPainter>
#include <QPlainTextEdit>

CDlgShowManyMsg::CDlgShowManyMsg(const QString &text, QWidget *parent)
    : CDlgCommon(kTemplateId, parent), m_pParent(parent),
      m_pClose(new CQvPngButton(this, kCloseId)), m_pText(new QPlainTextEdit(this)),
      m_strText(text)
{
    SetDlgCtrlID(m_pText, kTextId);
    QObject::connect(m_pClose, &QAbstractButton::clicked, this, [this] { EndDialog(0); });
}

// Takes effect only if called before OnInitDialog, which loads the standard image for a pointer
// left null. Just the pointers are kept, so the images must outlive their use by the dialog.
void CDlgShowManyMsg::SetCloseImages(const QImage *normal, const QImage *hover)
{
    m_pCloseNormal = normal;
    m_pCloseHover = hover;
}

bool CDlgShowManyMsg::NeedsScrollBar(const QString &text)
{
    // Counts line breaks, not wrapped lines: "a\nb\n" counts as 3 and an empty text as 1.
    return text.count(QLatin1Char('\n')) + 1 >= kScrollLines;
}

void CDlgShowManyMsg::OnInitDialog()
{
    resize(Scaled(500), Scaled(400));
    CConfigManger &config = CConfigManger::Instance();
    if (!m_pCloseNormal)
        m_pCloseNormal = config.LoadPNG(kCloseImage);
    if (!m_pCloseHover)
        m_pCloseHover = config.LoadPNG(kCloseHoverImage);

    // pixelSize() is -1 for a font set in points, so such a font gives way to the default one.
    m_pText->setFont(g_fontLarge.pixelSize() > 0 ? g_fontLarge : ToolkitTheme::DefaultFont());
    m_pText->setFrameShape(QFrame::NoFrame);
    m_pText->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #FFFFFF; }"));
    m_pText->setPlainText(m_strText);
    m_pText->setVerticalScrollBarPolicy(NeedsScrollBar(m_strText) ? Qt::ScrollBarAlwaysOn
                                                                   : Qt::ScrollBarAlwaysOff);
    // Copy only: the text can be selected and copied, not changed.
    m_pText->setReadOnly(true);
    // Must follow setReadOnly, which resets these flags and would drop selection by keyboard.
    m_pText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_pText->setGeometry(Scaled(10), Scaled(40), Scaled(480), Scaled(350));

    m_pClose->SetImages(m_pCloseNormal, nullptr, m_pCloseHover);
    m_pClose->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    m_pClose->m_clrBackground = ToolkitTheme::AccentColor();
    m_pClose->SetExpandOnMove(false);
    m_pClose->setGeometry(Scaled(470), 0, Scaled(30), Scaled(30));

    if (m_pParent) {
        // Uses the top-level window's frame, so a nested parent widget still centres the box on
        // the whole window. The resize above has to come first, as width() and height() are read
        // here.
        const QRect parent = m_pParent->window()->frameGeometry();
        move(parent.center() - QPoint(width() / 2, height() / 2));
    }
}

void CDlgShowManyMsg::PaintBackground(QPainter &painter)
{
    PaintCommonBackground(painter, rect());
    painter.setPen(Qt::white);
    painter.setFont(g_fontLarge.pixelSize() > 0 ? g_fontLarge : ToolkitTheme::DefaultFont());
    // The title runs from 5 to 465 of the 500 units, ending before the close button at 470.
    const QRect title(Scaled(5), Scaled(5), width() - Scaled(40), ToolkitTheme::TitleHeight());
    painter.drawText(title, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     GetLangString(kTitleText));
}
