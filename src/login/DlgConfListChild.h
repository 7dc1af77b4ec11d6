#pragma once

#include "interfaces/DsRecords.h"
#include "login/ConfListRow.h"
#include "platform/WndCore.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class CSkinScrollBar;

// The scrolling panel of the conference list window: one entry per conference, stacked 79
// pixels apart, filtered by the search text. Pressing an entry's join button enters the
// conference through the conference-entry handler.
class CDlgConfListChild : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 206;
    static constexpr UINT WM_JOIN_CONF = WM_USER + 3001;
    static constexpr int kMaxCommandId = 10000;

    // What the panel asks of the conference-entry handler.
    struct Handler
    {
        std::function<const ST_CONF_ITEM *(uint32_t)> findConf;
        std::function<int()> enterRoom;                  // -1 when nothing was entered
        std::function<int(uint32_t)> enterRoomDirect;
        std::function<void()> beforeEnter;               // the list window's tray icon goes
        std::function<void(const QString &)> showMessage;
    };

    explicit CDlgConfListChild(QWidget *parent = nullptr);
    ~CDlgConfListChild() override;

    void SetHandler(Handler handler) { m_handler = std::move(handler); }
    // -1 for a negative index; an entry stored under the index already is replaced.
    int AddEntry(int index, uint32_t confId, uint16_t countB, uint16_t countA, const QString &name);
    void RemoveAll();
    void LayoutAll();
    void Filter(const QString &text);

    // A join button's command: the entry's index is id / 7.
    // The result of the handler's entry; -1 when nothing was entered.
    int OnEntryCommand(int commandId);
    void OnJoinConf(uint32_t confId);

    int EntryCount() const { return int(m_rows.size()); }
    ConfListRow *Entry(int index) const;
    // The entries shown now, in order.
    std::vector<ConfListRow *> ShownEntries() const;
    int ScrollOffset() const { return m_nOffset; }
    // The skinned bar at the right edge, shown while the entries do not fit.
    CSkinScrollBar *ScrollBar() const { return m_pScroll; }
    void ScrollTo(int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void PlaceRows();
    void UpdateScrollBar();

    std::map<int, std::unique_ptr<ConfListRow>> m_rows;
    std::vector<int> m_shown;        // indexes of the entries shown, in order
    ConfListRow::Images m_images{};
    Handler m_handler;
    LRESULT OnVScroll(const Message &message);

    QImage m_scrollSkin;
    CSkinScrollBar *m_pScroll;
    int m_nOffset = 0;               // design pixels
};
