#pragma once

#include "docshare/IDocWindowHost.h"
#include "platform/WndCore.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CDlgPopSwitch;
class CDocPageBtn;
class CQvPngButton;
class QLabel;

// The strip of tabs, one per open document view, in the room's control bar. View 1 is the
// conference's default board and always the first tab. A click activates the view for
// everybody, a close closes it; tabs that do not fit go into the overflow panel.
class CDlgDocPageTab : public CWndT<QWidget>
{
public:
    static constexpr UINT WM_PAGEBTN_DIRECT = WM_USER + 4354;
    enum { IdOverflow = 1253 };
    enum { TimerActivate = 1 };
    static constexpr qint64 kActivationSpacingMs = 2000;

    // What a removal does to the room's layout: the mode to set (0 none) and whether every
    // tab is unchecked.
    struct Removal
    {
        uint8_t layoutMode = 0;
        bool uncheckAll = false;
        bool operator==(const Removal &) const = default;
    };
    static Removal DecideRemoval(uint16_t openViews, uint32_t viewId, bool control,
                                 const DocRoomStates &states);
    // Whether a view becomes the active one by the room's layout mode of the document area.
    static bool Activates(uint8_t layoutMode, uint32_t viewId);

    // The most tabs a strip makes, whatever the conference allows: the pool's size comes from
    // the server, and every tab is a widget made up front.
    static constexpr int kMaxPool = 64;

    // poolSize is clamped to 1 .. kMaxPool.
    CDlgDocPageTab(IDocWindowHost *host, int poolSize, QWidget *parent);
    ~CDlgDocPageTab() override;

    // Milliseconds of a steady clock (tests give their own).
    void SetClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // False when every tab of the pool is in use (the view gets no tab).
    bool AddItem(const QString &caption, uint32_t viewId);
    bool RemoveItem(uint32_t viewId, bool keepActive);
    void CloseAllViews();
    void SetActive(uint32_t viewId);
    bool HasView(uint32_t viewId) const;
    void EnableAll();
    void UpdateEnableByConfState();
    uint32_t ActiveId() const { return m_dwActiveID; }
    // The used tabs' view ids in display order.
    std::vector<uint32_t> UsedViews() const;
    int FreeTabs() const;
    CDocPageBtn *TabOf(uint32_t viewId) const;
    bool IsTitleShown() const;
    bool IsActivationPending() const { return m_pendingView != 0; }
    // 1 activate, 2 close; throttled: an activation within 2 s of the last one waits.
    LRESULT OnHandlePageBtnInfo(WPARAM action, LPARAM viewId);
    void OnTimer(UINT_PTR id) override;
    // The caption of the default board's tab: "Whiteboard".
    static QString BoardCaption();

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The title follows a language switch.
    void changeEvent(QEvent *event) override;

private:
    void Activate(uint32_t viewId);
    void DisableWithoutControl();
    void UncheckAll();
    void Layout();
    qint64 Now() const;

    IDocWindowHost *m_host;
    std::vector<CDocPageBtn *> m_pool;
    std::vector<CDocPageBtn *> m_used;
    mutable std::recursive_mutex m_lock;
    uint32_t m_dwActiveID = 0;
    qint64 m_lastActivation = 0;
    uint32_t m_pendingView = 0;
    QLabel *m_pTitle = nullptr;
    CQvPngButton *m_pOverflow = nullptr;
    std::unique_ptr<CDlgPopSwitch> m_pPopSwitch;
    std::function<qint64()> m_clock;
};
