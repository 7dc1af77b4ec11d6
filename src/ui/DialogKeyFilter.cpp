/*
 * Keeps one list of dialogs for the whole application and offers them each key event, newest
 * first, until one takes it. Dialogs must be removed before they die, since the list holds plain
 * pointers.
 */
#include "ui/DialogKeyFilter.h"

#include <QCoreApplication>
#include <QEvent>

CDialogKeyFilter::CDialogKeyFilter(QObject *application) : QObject(application)
{
    application->installEventFilter(this);
}

CDialogKeyFilter *CDialogKeyFilter::Find()
{
    QCoreApplication *application = QCoreApplication::instance();
    return application ? application->findChild<CDialogKeyFilter *>(QString(),
                                                                    Qt::FindDirectChildrenOnly)
                       : nullptr;
}

void CDialogKeyFilter::Add(QObject *dialog)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!dialog || !application)
        return;
    CDialogKeyFilter *filter = Find();
    if (!filter)
        filter = new CDialogKeyFilter(application);   // owned by the application
    // Removing first keeps the list free of duplicates: a dialog added again just moves to the
    // front.
    filter->m_dialogs.removeOne(dialog);
    filter->m_dialogs.prepend(dialog);
}

void CDialogKeyFilter::Remove(QObject *dialog)
{
    // With no application or no filter there is nothing to remove.
    if (CDialogKeyFilter *filter = Find())
        filter->m_dialogs.removeOne(dialog);
}

bool CDialogKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease
        && type != QEvent::ShortcutOverride)
        return false;
    // A dialog's answer can close and delete dialogs, this one's list changing under the loop:
    // ask only those still in it.
    const QList<QObject *> dialogs = m_dialogs;
    for (QObject *dialog : dialogs) {
        // The live list is asked before the pointer is used, because an earlier dialog's answer
        // may have deleted this one.
        if (m_dialogs.contains(dialog) && dialog->eventFilter(watched, event))
            return true;
    }
    return false;
}
