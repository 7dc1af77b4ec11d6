#pragma once

#include "platform/WinTypes.h"

#include <QFont>
#include <QListWidget>

#include <cstdint>

class QImage;

// The notice of WM_REFRESH_LIST: wParam is the list box, lParam points to this record, which
// lives only while the notice is being sent.
struct IconListNotice
{
    std::int32_t code;
    std::uint32_t value;
};

// The list of chosen users in the user pickers: an optional header row, a left icon, the name
// cut to 12 characters and a right status icon per row. It tells its parent of presses,
// clicks on rows and double clicks with WM_REFRESH_LIST.
class CIconListBox : public QListWidget
{
public:
    static constexpr std::int32_t kNoticePress = -2;
    static constexpr std::int32_t kNoticeRowClick = -3;
    static constexpr std::int32_t kNoticeDoubleClick = 0;
    static constexpr int kMaxNameChars = 12;

    explicit CIconListBox(QWidget *parent = nullptr, int id = 0);

    // The icons stay owned by the caller.
    void SetIcons(const QImage *left, const QImage *second, const QImage *third);
    void SetShowStatusIcon(bool show) { m_bStatusIcons = show; viewport()->update(); }
    bool ShowsStatusIcon() const { return m_bStatusIcons; }
    void SetHeaderRow(bool header) { m_bHeaderRow = header; viewport()->update(); }
    bool HasHeaderRow() const { return m_bHeaderRow; }
    void SetItemHeight(int height);
    int GetItemHeight() const { return m_nItemHeight; }

    int AddString(const QString &text);
    // The owner's flag for a row: set shows the second icon, clear (or none) the third.
    void SetItemFlag(int row, bool flag);
    bool HasItemFlag(int row) const;

    const QImage *LeftIcon() const { return m_pLeft; }
    const QImage *SecondIcon() const { return m_pSecond; }
    const QImage *ThirdIcon() const { return m_pThird; }
    const QFont &ListFont() const { return m_font; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void Notify(std::int32_t code, std::uint32_t value);

    const QImage *m_pLeft = nullptr;
    const QImage *m_pSecond = nullptr;
    const QImage *m_pThird = nullptr;
    QFont m_font;
    bool m_bHeaderRow = true;
    bool m_bStatusIcons = true;
    int m_nItemHeight;
};
