#pragma once

#include <QList>
#include <QObject>

// The one application-wide event filter of the program's dialogs. A dialog sees the keys typed
// into any of its controls before the control does (to swallow the keys that would close it by
// accident, or to take the room's own keys); were every dialog a filter of the application, every
// event of the process, paints and timers included, would pass through all of them, some two
// dozen in a room. This filter hands only key events on, to the dialogs' own eventFilter, newest
// dialog first (the order in which the application would ask them), until one takes the event.
//
// It lives as a child of the application object, made by the first dialog that is added.
class CDialogKeyFilter : public QObject
{
    Q_OBJECT

public:
    static void Add(QObject *dialog);
    static void Remove(QObject *dialog);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CDialogKeyFilter(QObject *application);
    static CDialogKeyFilter *Find();

    QList<QObject *> m_dialogs;   // newest first
};
