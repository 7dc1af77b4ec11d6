// The rows of the file-store tree: the part under the mouse, clicks, keys, its timers and the
// painting of each row.
#include "docshare/FileListTree.h"

#include "docshare/DlgFileList.h"
#include "docshare/DlgTreeEditStand.h"
#include "docshare/FileStoreRules.h"
#include "docshare/IFileStoreHost.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

// ---- Mouse and keys ----------------------------------------------------------------------

std::uint8_t CFileListTree::RowPartAt(QTreeWidgetItem *item, int x) const
{
    // Only x matters, since the caller has already found the row. The ranges must follow the
    // places where drawRow puts the labels, or clicks would miss what is shown.
    const FileItemData *d = Data(item);
    if (!d)
        return FileItemData::PartNone;
    // On the root the PartDelete area holds the refresh label, and OnClick answers it with a new
    // listing instead of a delete.
    if (item == m_pRoot)
        return x >= Scaled(255) && x <= Scaled(320) ? FileItemData::PartDelete : FileItemData::PartRow;
    if (item == m_pUpload)
        return x >= Scaled(237) && x <= Scaled(297) ? FileItemData::PartDelete : FileItemData::PartRow;
    // Users without the right to change the row get PartRow everywhere. Otherwise, at a scale of
    // one, x = 240 is rename, 280 is delete, and 270 falls in the gap between them and counts as
    // the row.
    if (MayChange(*d)) {
        if (x >= Scaled(275) && x <= Scaled(303))
            return FileItemData::PartDelete;
        if (x >= Scaled(237) && x <= Scaled(265))
            return FileItemData::PartRename;
    }
    return FileItemData::PartRow;
}

void CFileListTree::OnHover(const QPoint &pos)
{
    QTreeWidgetItem *item = itemAt(pos);
    if (item != m_pHover) {
        // The row left behind is reset first, so that two rows do not show hover labels at once.
        if (FileItemData *old = Data(m_pHover))
            old->rowPart = FileItemData::PartNone;
        m_pHover = item;
    }
    if (FileItemData *d = Data(item)) {
        // The part is worked out on each move, because the mouse can pass from the name to a label
        // without changing rows.
        d->rowPart = RowPartAt(item, pos.x());
        const bool action = d->rowPart == FileItemData::PartDelete || d->rowPart == FileItemData::PartRename;
        viewport()->setCursor(action ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    viewport()->update();
}

void CFileListTree::OnLeave()
{
    // Without this reset the row would keep its labels after the mouse has left the tree.
    if (FileItemData *old = Data(m_pHover))
        old->rowPart = FileItemData::PartNone;
    m_pHover = nullptr;
    viewport()->unsetCursor();
    viewport()->update();
}

// Order matters here: pending editor timers stop, the part under the mouse is found, the last file
// is updated while m_pClicked still names the old row, and only then does the click take effect.
void CFileListTree::OnClick(const QPoint &pos)
{
    KillTimer(TimerShowEditor);
    KillTimer(TimerRedrawEditRow);
    setFocus();
    QTreeWidgetItem *item = itemAt(pos);
    if (!item) {
        // A click on empty space ends the edit mark but keeps m_pClicked, so later commands still
        // have their row.
        if (FileItemData *c = Data(m_pClicked); c && c->pressed)
            c->pressed = 0;
        viewport()->update();
        return;
    }
    FileItemData *d = Data(item);
    // The upload placeholder takes no clicks, so it does not become m_pClicked here.
    if (!m_pHost || !d || item == m_pUpload)
        return;
    // The part is computed afresh from the click position rather than taken from the last hover.
    d->rowPart = RowPartAt(item, pos.x());
    // Runs only when the click moves to another file. Someone else's file outside an open
    // conference gets a tip and leaves m_pLastFile unchanged; other files become m_pLastFile and
    // set the page counter to page 1.
    if (d->IsFile() && item != m_pClicked) {
        if (!m_pHost->IsConfOpen() && m_pHost->GetSelfMediaBase() != d->owner) {
            m_strTip = GetLangString(3193);
            m_pTipItem = item;
            SetTimer(TimerTip, 100);
        } else {
            m_pLastFile = item;
            if (m_pOwner)
                m_pOwner->SetPageCounter(1, d->pageCount, true);
        }
    }
    // At most one row is meant to be in edit, so the previous row loses its mark before the new
    // one takes over.
    if (m_pClicked && m_pClicked != item)
        if (FileItemData *old = Data(m_pClicked))
            old->pressed = 0;
    m_pClicked = item;
    setCurrentItem(item);

    switch (d->rowPart) {
    case FileItemData::PartRename:
        // The rename area works as a switch: the first click opens the editor, and the next one,
        // while pressed is set, commits its text.
        if (d->pressed)
            CommitEditor(item);
        else
            OpenEditor(item);
        break;
    case FileItemData::PartDelete:
        if (item == m_pRoot) {
            if (m_pSource)
                m_pSource->Relist();
        } else if (d->pressed) {
            // During an edit the delete area means cancel: the editor is hidden without reading
            // its text, and nothing is sent.
            d->pressed = 0;
            if (m_pOwner && m_pOwner->Editor())
                m_pOwner->Editor()->hide();
            m_pEditRow = nullptr;
        } else {
            // DeleteTarget reads the shared target and not the clicked row, so the target has to
            // be set first.
            SetCurrentTarget(item);
            DeleteTarget();
        }
        break;
    default:
        // Only a folder with children can be toggled, and only by a click near its icon.
        if (d->IsFolder() && item->childCount() > 0) {
            QRect text = visualItemRect(item);
            text.setLeft(Scaled(64) + (Level(item) - 1) * indentation());
            int left = text.left();
            // For g_fExchangePW below 1.5 the strip moves 24 pixels left, but not past the edge.
            // At level 1 with a scale of one, 64 becomes 40, and x from 41 to 73 toggles the
            // folder.
            if (g_fExchangePW < 1.5)
                left = std::max(0, left - 24);
            if (pos.x() > left && pos.x() < left + Scaled(34) && pos.y() > text.top() &&
                pos.y() < text.bottom())
                item->setExpanded(!item->isExpanded());
        }
        break;
    }
    viewport()->update();
}

void CFileListTree::OnDoubleClick(const QPoint &pos)
{
    QTreeWidgetItem *item = itemAt(pos);
    const FileItemData *d = Data(item);
    if (!d || !m_pHost)
        return;
    // A row without children opens only if the tree is active, the row is a file and the host is
    // in IsConfMode2; outside that mode a file gets a tip. An empty folder does nothing.
    if (item->childCount() == 0) {
        if (!m_bActive || !d->IsFile())
            return;
        if (m_pHost->IsConfMode2()) {
            OpenFileItem(*d);
        } else {
            m_strTip = GetLangString(3196);
            m_pTipItem = item;
            SetTimer(TimerTip, 100);
        }
    } else {
        // For a row with children the timer only clears the status text; expansion is left to
        // OnClick.
        SetTimer(TimerRefresh, 160);
    }
}

void CFileListTree::mousePressEvent(QMouseEvent *event)
{
    // Selection and expansion follow the click handler; nothing is dragged.
    event->accept();
}

void CFileListTree::mouseReleaseEvent(QMouseEvent *event)
{
    // The click acts on release, since the press handler only swallows its event.
    if (event->button() == Qt::LeftButton)
        OnClick(event->position().toPoint());
    event->accept();
}

void CFileListTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the first release before this event and another one after it, so OnClick runs on
    // both sides of OnDoubleClick.
    if (event->button() == Qt::LeftButton)
        OnDoubleClick(event->position().toPoint());
    event->accept();
}

void CFileListTree::mouseMoveEvent(QMouseEvent *event)
{
    OnHover(event->position().toPoint());
}

void CFileListTree::leaveEvent(QEvent *event)
{
    OnLeave();
    QTreeWidget::leaveEvent(event);
}

void CFileListTree::keyPressEvent(QKeyEvent *event)
{
    // Enter uses the tree's current row, which the arrow keys can move away from m_pClicked. The
    // key is consumed even when nothing opens, so the base class does not act on it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QTreeWidgetItem *item = currentItem();
        const FileItemData *d = Data(item);
        if (d && d->IsFile() && item->childCount() == 0 && m_pHost && m_pHost->IsConfMode2())
            OpenFileItem(*d);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CFileListTree::OnTimer(UINT_PTR id)
{
    // Each timer is killed as soon as it fires, which makes them all one-shot.
    switch (id) {
    case TimerShowEditor:
        KillTimer(TimerShowEditor);
        // The editor is raised after it is shown and then given the focus, so typing goes straight
        // into it.
        if (CDlgTreeEditStand *editor = m_pOwner ? m_pOwner->Editor() : nullptr) {
            editor->show();
            editor->raise();
            editor->FocusEdit();
        }
        break;
    case TimerRedrawEditRow:
        KillTimer(TimerRedrawEditRow);
        // The edit may have ended during the delay, so the repaint happens only while the clicked
        // row is still marked.
        if (const FileItemData *c = Data(m_pClicked); c && c->pressed == 1)
            viewport()->update();
        break;
    case TimerTip:
        KillTimer(TimerTip);
        if (m_pTipItem && !m_strTip.isEmpty())
            QToolTip::showText(QCursor::pos() + QPoint(Scaled(12), Scaled(12)), m_strTip, this);
        break;
    case TimerRefresh:
        KillTimer(TimerRefresh);
        if (m_pOwner)
            m_pOwner->SetStatusText(QString());
        QV_LOG_DEBUG("TIMER_REF");
        break;
    default:
        break;
    }
}

// ---- Painting ----------------------------------------------------------------------------

void CFileListTree::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QTreeWidgetItem *item = itemFromIndex(index);
    const FileItemData *d = Data(item);
    if (!d)
        return;
    // The whole row is painted here without the base class. The save and the restore at the end
    // keep font, pen and hints from leaking into the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setFont(g_fontDefault);
    const int top = option.rect.top();
    const int height = option.rect.height();
    // EditorRect uses the same offset, so the editor lies over the name. Change both together.
    const int dx = (Level(item) - 1) * indentation();
    const bool clicked = item == m_pClicked;
    const bool uploading = item == m_pUpload;
    // The fill starts at x = 0 rather than at the row's indented rectangle, so the background
    // covers the indentation too.
    painter->fillRect(QRect(0, top, Scaled(322), height),
                      clicked ? QColor(229, 229, 229) : QColor(255, 255, 255));

    CConfigManger &config = CConfigManger::Instance();
    // Images are centred in the row: in a height of 36, an image 18 high starts 9 below the top.
    // One that cannot be loaded is left out and the rest of the row is still drawn.
    const auto drawImage = [&](unsigned id, int x, int w, int h) {
        if (const QImage *image = config.LoadPNGForDpi(id))
            painter->drawImage(QRect(x, top + (height - h) / 2, w, h), *image);
    };
    if (d->IsFolder()) {
        drawImage(item->isExpanded() ? 874 : 870, Scaled(20) + dx, Scaled(14), Scaled(16));
        drawImage(418, Scaled(37) + dx, Scaled(20), Scaled(18));
    } else {
        drawImage(420, Scaled(37) + dx, Scaled(20), Scaled(18));
    }

    const auto drawText = [&](const QRect &box, const QString &text, const QColor &color) {
        painter->setPen(color);
        const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, box.width());
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    };
    // The labels of the action areas take a smaller size where their text would not fit.
    const auto drawLabel = [&](const QRect &box, const QString &text, const QColor &color) {
        // The size falls in half steps until the text fits or 7 is reached; what is still too wide
        // is shortened by drawText. Pixel sizes are whole numbers, so 12, 11.5 and 11 give 12, 11
        // and 11.
        painter->save();
        QFont font = painter->font();
        const bool pixels = font.pixelSize() > 0;
        qreal size = pixels ? font.pixelSize() : font.pointSizeF();
        while (size > 7 && QFontMetrics(font).horizontalAdvance(text) > box.width()) {
            size -= 0.5;
            if (pixels)
                font.setPixelSize(int(size));
            else
                font.setPointSizeF(size);
        }
        painter->setFont(font);
        drawText(box, text, color);
        painter->restore();
    };
    // The name gives way where labels may appear. At a scale of one it ends at 64 + 172 = 236 with
    // labels and at 64 + 258 = 322, the row's full width, without; subtracting dx keeps that right
    // edge at any depth.
    const bool narrow = d->rowPart != FileItemData::PartNone || clicked || uploading;
    const int textWidth = (narrow ? Scaled(172) : Scaled(258)) - dx;
    const QColor nameColor(51, 51, 51);
    const QColor grey(137, 137, 137);
    const QRect textBox(Scaled(64) + dx, top, textWidth, height);
    if (item == m_pRoot) {
        drawText(textBox, GetLangString(922), nameColor);
        drawText(QRect(Scaled(255), top, Scaled(65), height), GetLangString(3229),
                 d->rowPart == FileItemData::PartDelete ? nameColor : grey);
    } else {
        drawText(textBox, FileStoreRules::RowText(d->name), nameColor);
        // This is the same rule that RowPartAt applies, so labels appear only where clicks on them
        // would count.
        const bool mine = m_pHost && FileStoreRules::MayChange(m_pHost->GetSelfMediaBase(),
                                                               d->owner, m_pHost->IsConfOpen());
        if (mine && !uploading && (d->rowPart != FileItemData::PartNone || clicked)) {
            // Both labels switch texts with pressed, in step with OnClick, where the same areas
            // then commit or cancel.
            drawLabel(QRect(Scaled(237), top + Scaled(5), Scaled(29), Scaled(25)),
                      GetLangString(d->pressed ? 2875 : 2098), QColor(0, 0, 0));
            drawText(QRect(Scaled(267), top, Scaled(4), height), QStringLiteral("|"), grey);
            // DeleteTarget ignores folders with children, so their label is grey. During an edit
            // it keeps its colour, since it then cancels.
            const bool lockedFolder = d->IsFolder() && item->childCount() > 0;
            drawLabel(QRect(Scaled(273), top, Scaled(48), height),
                      GetLangString(d->pressed ? 961 : 2101),
                      lockedFolder && !d->pressed ? grey : QColor(254, 92, 112));
        }
    }
    painter->restore();
}
