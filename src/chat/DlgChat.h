#pragma once

#include "chat/ChatTargets.h"
#include "chat/ChatTimeLine.h"

#include "platform/WndCore.h"
#include "ui/IdListModel.h"

#include <QWidget>

#include <bitset>
#include <functional>
#include <memory>
#include <vector>

class CComboBoxXP;
class CDlgChatShow;
class CDlgSystemChat;
class CIdListModel;
class CQvPngButton;
class CZNGdiBtn;
class IChatHost;
class QTextEdit;

// The room's chat panel: the history on top, a tool row with the target list, the applause
// button and the send button, and the input box at the bottom. Lines go out as sub-command
// 0x101 to the chosen target and are shown at once; received lines are checked against the
// target list and the sender's trust before they are shown. It owns the system-message pane.
class CDlgChat : public CWndT<QWidget>
{
public:
    static constexpr int kTimerSend = 103;
    enum : int { IdApplause = 1043, IdSend = 1045, IdTargets = 1042, IdInput = 1325 };

    explicit CDlgChat(QWidget *parent, CChatTimeLine::Clock clock = {});
    ~CDlgChat() override;

    void SetHost(IChatHost *host);
    // The panel lights its chat tab (a line arrived) and shows the applause pop-up above the
    // button (its global rectangle).
    void SetNotify(std::function<void()> notify) { m_notify = std::move(notify); }
    void SetApplause(std::function<void(const QRect &)> applause) { m_applause = std::move(applause); }

    void InitTargetList();
    void UpdateChatRights();
    // A newcomer's entry; the label is the name in his record (ChatTargets::DisplayName), which
    // the caller has read already.
    void AddTargetUser(const ST_USER_ITEM_DEPT &user, const QString &label);
    void RemoveTargetUser(uint16_t userId);
    void SelectTarget(uint16_t userId);
    int FindTarget(uint16_t userId) const;
    void AddNoticeLine(const QString &text);
    void AddSystemNotice(const QString &text);
    // Notices between the two are laid out together (see CDlgSystemChat::BeginBatch).
    void BeginBatch();
    void EndBatch();
    void SendChatMsg();
    void OnRecvChatMsg(uint16_t to, uint16_t from, const uint8_t *data, uint16_t length);
    bool IsCursorInside() const;

    CDlgChatShow *History() const { return m_pHistory; }
    CDlgSystemChat *SystemPane() const { return m_pSystem.get(); }
    CComboBoxXP *Targets() const
    {
        FlushTargets();
        return m_pTargets;
    }
    QTextEdit *Input() const { return m_pInput; }
    CZNGdiBtn *SendButton() const { return m_pSend; }
    CQvPngButton *ApplauseButton() const { return m_pApplause; }
    // Shows the system pane centred on the screen and in front.
    void ShowSystemPane();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void OnTimer(UINT_PTR id) override;

private:
    void Layout();
    ChatTargets::Labels Labels() const;
    void ResetHistoryIfTall();
    // Puts the targets added during a batch into the list in one insertion, after taking out
    // those who left.
    void FlushTargets() const;
    // Takes the targets who left during a batch out of the list in one pass.
    void FlushLeavers() const;

    IChatHost *m_pHost = nullptr;
    CDlgChatShow *m_pHistory = nullptr;
    CComboBoxXP *m_pTargets = nullptr;
    CIdListModel *m_pTargetModel = nullptr;   // the list's entries, owned by the list
    int m_nBatch = 0;
    // Targets that arrived during a batch wait here until the batch ends or the list is read:
    // a crowd goes into the list in one insertion instead of one per participant.
    mutable std::vector<CIdListModel::Entry> m_pendingTargets;
    // The ids of the waiting targets (a participant's id is 16 bits wide).
    mutable std::bitset<65536> m_pendingIds;
    // Targets who left during a batch, still in the list until it ends or the list is read:
    // removed one by one, each removal moved every row after it.
    mutable std::bitset<65536> m_leavingIds;
    mutable int m_nLeaving = 0;
    CQvPngButton *m_pApplause = nullptr;
    CZNGdiBtn *m_pSend = nullptr;
    QTextEdit *m_pInput = nullptr;
    std::unique_ptr<CDlgSystemChat> m_pSystem;
    CChatTimeLine m_timeLine;
    uint32_t m_nStyle = 0;
    std::function<void()> m_notify;
    std::function<void(const QRect &)> m_applause;
};
