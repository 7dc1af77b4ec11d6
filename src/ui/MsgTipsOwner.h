#pragma once

#include "platform/DisplayCatchUp.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class CMsgTipsDlg;
class QImage;
class QWidget;

// Drives the room's notification tip: makes it on the first message, hands later messages to
// it, and deletes it once it has slid away.
class CMsgTipsOwner
{
public:
    explicit CMsgTipsOwner(QWidget *room = nullptr);
    ~CMsgTipsOwner();

    CMsgTipsOwner(const CMsgTipsOwner &) = delete;
    CMsgTipsOwner &operator=(const CMsgTipsOwner &) = delete;

    void SetRoomWindow(QWidget *room) { m_pRoom = room; }
    void SetBackgroundImage(const QImage *image) { m_pBackground = image; }

    // Shows text in the tip; nothing for an empty text or while the room suppresses tips.
    void ShowMsgTip(const QString &text);
    // The same, for a tip that runs onClick when the user clicks it; hint says what a click
    // does (shown with the text as the tip's tooltip).
    void ShowMsgTip(const QString &text, std::function<void()> onClick, const QString &hint);
    // Between the two, a message waits and only the last one is shown, at the release (a burst
    // of messages drained at once shows its last one, without repainting the tip for each).
    // Pairs nest.
    void HoldMessages();
    void ReleaseMessages();
    // Removes the tip now.
    void Destroy();
    // The tip has slid away: forgets it when it is the current one and deletes it once its
    // own event handling is over. Null means the current tip.
    void OnTipClosed(CMsgTipsDlg *tip);

    // The current tip; on X it shows once the server has caught up (see DisplayCatchUp), a
    // few milliseconds after it is made.
    CMsgTipsDlg *GetTip() const { return m_pTip; }
    // The next tip, made hidden while the room is idle once a tip has gone; null while a tip
    // shows.
    CMsgTipsDlg *GetSpareTip() const { return m_pSpare; }
    // Where a tip starts in a room window with this rectangle (screen coordinates).
    static QRect TipRect(const QRect &room);

private:
    // Makes the next tip's window once the event loop is back: making a window waits for the
    // windowing system's answers, which took up to 14 ms on a busy X server, and a tip is made
    // in the middle of the room's work (a crowd's last command).
    void MakeSpareSoon();
    void MakeSpare();
    // Starts the current tip's slide, once the windowing system has caught up.
    void ShowTip();

    struct HeldMessage
    {
        QString text;
        std::function<void()> onClick;
        QString hint;
    };

    QPointer<QWidget> m_pRoom;
    int m_nHold = 0;
    std::optional<HeldMessage> m_held;
    QPointer<CMsgTipsDlg> m_pTip;
    QPointer<CMsgTipsDlg> m_pSpare;
    QTimer m_spareTimer;
    DisplayCatchUp m_catchUp;
    const QImage *m_pBackground = nullptr;
};
