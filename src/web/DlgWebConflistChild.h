#pragma once

#include "interfaces/WebRecords.h"
#include "platform/WndCore.h"
#include "web/WebConfControl.h"

#include <QScrollArea>

#include <functional>
#include <map>
#include <memory>

// The scrolling page of web conference cards. Cards are kept by index and laid out 79 pixels
// apart; a command of a card's join button (id % 11 == 9) or details button (id % 11 == 10)
// goes to the owner. The wheel moves 10 pixels per step, touch drags pan the page.
class CDlgWebConflistChild : public CWndT<QScrollArea>
{
public:
    static constexpr UINT kTemplateId = 236;
    static constexpr int kPage = 395;
    static constexpr int kWheelStep = 10;
    // A touch drag moves the page by a fifth of the finger's way.
    static constexpr int kPanDivisor = 5;

    explicit CDlgWebConflistChild(QWidget *parent = nullptr);
    ~CDlgWebConflistChild() override;

    // The owner's answers to a card's buttons (card index).
    void SetOnJoin(std::function<void(int card)> join) { m_onJoin = std::move(join); }
    void SetOnDetails(std::function<void(int card)> details) { m_onDetails = std::move(details); }

    // -1 for a negative index; a card already at the index is replaced.
    int AddCard(int index, const ST_WEB_CONF_INFO &info);
    void RemoveAll();
    void Layout();
    // A command from a card control (ids 1 to 10000).
    void OnCommand(int id);

    CWebConfControl *Card(int index) const;
    int CardCount() const { return int(m_cards.size()); }
    QWidget *Content() const { return m_content; }
    // Moves the page by dy pixels, kept within its range.
    void PanBy(int dy);
    // A touch drag: where the finger came down, and where it moved to.
    void TouchBegan(int y);
    void TouchMoved(int y);

protected:
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_content;
    std::map<int, std::unique_ptr<CWebConfControl>> m_cards;
    int m_lastTouchY = 0;
    int m_panRemainder = 0; // the finger's way not yet turned into whole pixels of the page
    std::function<void(int)> m_onJoin;
    std::function<void(int)> m_onDetails;
};
