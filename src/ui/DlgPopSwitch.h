#pragma once

#include "foundation/XCriticalSection.h"
#include "ui/QVDialogEx.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointer>

#include <map>
#include <memory>
#include <vector>

class CButtonCheck;

// The pop-up button panel: a skinned layered panel with a column of text buttons filled at
// run time, each with an item id. The owner adds, enables, checks, renames and removes
// buttons by id, shows the panel next to the control that opened it and is told of the
// button pressed, as the mode says:
//   mode 1, 2, 4: WM_ITEM_REFRESH (wParam mode, lParam item id) posted to the owner;
//   mode 3:       WM_COMMAND (wParam item id) posted to the owner;
//   buttons added with AddItemEx (the document tab list): WM_DOCTAB_NOTIFY 1 sent to the
//   room's document tab strip.
// The panel hides itself after a choice and 100 ms after it loses activation.
class CDlgPopSwitch : public CQVDialogEx
{
public:
    static constexpr UINT kTemplateId = 194;
    static constexpr int kItemCtrlId = 65533;
    static constexpr int kItemExCtrlId = 65534;
    static constexpr UINT kCheckImageId = 444;
    static constexpr UINT_PTR kAutoHideTimer = 201;
    static constexpr UINT_PTR kWidthTimer = 202;
    static constexpr UINT_PTR kPendingTimer = 203;
    static constexpr UINT kAutoHideMs = 1900;
    static constexpr UINT kWidthDelayMs = 100;
    static constexpr UINT kPendingDelayMs = 1000;

    enum TextColor { TextNormal, TextHighlight, TextDisabled };
    // Which brush a button's text takes.
    static TextColor ChooseTextColor(int mode, bool checked, bool enabled, bool hovered);
    // Rectangle of row i (0-based) in a panel of the given client width.
    static QRect RowRect(int mode, int clientWidth, int row);
    // Height that shows rows rows.
    static int PanelHeight(int rows);
    // Width for button texts of the given widths (in pixels, in the UI font).
    static float WidthForTexts(const std::vector<float> &textWidths);

    explicit CDlgPopSwitch(QWidget *parent = nullptr);
    ~CDlgPopSwitch() override;

    void SetOwner(QWidget *owner) { m_pOwner = owner; }
    QWidget *GetOwner() const { return m_pOwner; }
    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    void SetAutoHide(BYTE autoHide) { m_bAutoHide = autoHide; }
    // The check mark; the skin's image is loaded when the panel is created without one.
    void SetCheckImage(const QImage *image) { m_pCheckImage = image; }

    void AddItem(UINT id, const QString &text);
    void AddItemEx(UINT id, const QString &text, BYTE check, BYTE stayChecked);
    void RemoveItem(UINT id);
    void RemoveAllItems();
    void EnableItem(UINT id, bool enable);
    void EnableAllItems(bool enable);
    void SetItemCheck(UINT id, bool check);
    void SetItemText(UINT id, const QString &text);
    bool HasItem(UINT id);

    void UpdateLayout();
    void SetLayoutCount(int rows);
    int GetLayoutCount() const { return m_nRowCount; }
    void ShowPanel(int nCmdShow);

    // The width the texts need (recomputed 100 ms after buttons come or go).
    float GetPanelWidth() const { return m_fPanelWidth; }
    void SetPanelWidth(float width) { m_fPanelWidth = width; }
    // Recomputes the width now.
    void ComputeWidth();
    // Resizes the panel to its width and the height of its rows.
    void SizeToContent();

    // The buttons in display order, and the one with an item id (null when none).
    std::vector<CButtonCheck *> Items() const;
    // The width of the longest item text as the panel paints it.
    int LongestItemText() const;
    static QFontMetricsF LayerMetrics();
    CButtonCheck *FindItem(UINT id) const;
    size_t PendingCount() const { return m_pending.size(); }

    int UpdateLayered(BOOL redraw, int alphaPercent) override;

protected:
    BOOL OnInitDialog() override;
    void DrawChildControls(BOOL redrawAll) override;
    void LayoutChildControls() override;
    void OnTimer(UINT_PTR id) override;

private:
    CButtonCheck *NewButton(UINT id, const QString &text, int ctrlId);
    void DrawBackground(QPainter &painter);
    LRESULT OnButtonNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonClick(WPARAM wParam, LPARAM lParam);

    int m_nRowCount = 0;
    XCriticalSection m_panelLock;
    std::vector<std::unique_ptr<CButtonCheck>> m_items;
    std::vector<std::unique_ptr<CButtonCheck>> m_pending;
    std::map<UINT, CButtonCheck *> m_idMap;
    QFont m_font;
    QColor m_clrNormal{0, 0, 0};
    QColor m_clrHighlight{0x33, 0x85, 0xED};
    QColor m_clrDisabled{0x8C, 0x8C, 0x8C};
    const QImage *m_pCheckImage = nullptr;
    QPointer<QWidget> m_pOwner;
    int m_nMode = -1;
    BYTE m_bAutoHide = 0;
    float m_fPanelWidth;
};
