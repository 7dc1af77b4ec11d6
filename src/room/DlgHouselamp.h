#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>

// The status lamp: the marquee that runs the conference bulletin.
// Its least form: created by the room on first use, owned by the room.
class CDlgHouselamp : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 167;

    explicit CDlgHouselamp(QWidget *parent);
    // With the flag set, an empty text stops the marquee and another starts it.
    void UpdateState(const QString &text, uint32_t flag);
    void ShowAndFocus(int showCommand);
    bool IsCursorInside() const;
    bool IsRunning() const { return m_bRunning; }
    QString Text() const { return m_strText; }

private:
    QString m_strText;
    bool m_bRunning = false;
};
