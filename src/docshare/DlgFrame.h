#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>
#include <functional>

class CDlgDocTool;
class CQvPngButton;
class IDocWindowHost;

// The page frame over the bottom of the document area in full screen: previous and next
// buttons around the page tool.
class CDlgFrame : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 169;
    enum { IdPrevious = 1251, IdNext = 1252 };

    explicit CDlgFrame(QWidget *parent);

    // The host of the page tool (set once the room controller has its document manager).
    void SetHost(IDocWindowHost *host);
    // 1 previous, 2 next.
    void Step(int direction);
    void GotoPage(int page);
    // Left and Page Up turn back, Right and Page Down forward (Windows key codes).
    void OnPageKey(int key);
    void SetPageInfo(int count, int current);
    void ShowTool(uint32_t enable);
    CDlgDocTool *Tool() const { return m_pTool; }
    // Told of every page change of the page tool (the document window's page strip); kept
    // when the tool is made again for another host.
    void SetPageListener(std::function<void(int count, int current)> listener);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    CDlgDocTool *m_pTool = nullptr;
    CQvPngButton *m_pPrevious = nullptr;
    CQvPngButton *m_pNext = nullptr;
    std::function<void(int, int)> m_pageListener;
};
