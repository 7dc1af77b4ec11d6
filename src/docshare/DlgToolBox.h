#pragma once

#include "ui/RoomPanel.h"

#include <cstdint>
#include <map>
#include <memory>

class CDlgToolText;
class CQvPngButton;
class IDocWindowHost;

// The annotation tool box beside the shared document: the tool buttons, the zoom steps and the
// sub-palette of sizes and colours. Every choice goes to the document view as a view command.
// In full screen it fades to 30 % while the pointer is away.
class CDlgToolBox : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 172;
    enum {
        IdNothing = 1251, IdPointer = 1252, IdPen = 1253, IdLine = 1254, IdRectangle = 1255,
        IdText = 1256, IdEraser = 1257, IdZoomIn = 1258, IdZoomOut = 1259, IdZoomLabel = 1260,
        IdEllipse = 1261
    };
    enum { TimerFade = 108 };

    explicit CDlgToolBox(QWidget *parent);
    ~CDlgToolBox() override;

    void SetHost(IDocWindowHost *host) { m_host = host; }
    // 0 hides; any other command shows it (never while the room is minimised).
    void ShowTool(int showCommand);
    // Shows the step's label; with send, the view zooms to it (6, step, 0).
    void SetZoomStep(int step, bool send = false);
    int ZoomStep() const { return m_nZoom; }
    void ZoomIn();
    void ZoomOut();
    // A click on the zoom label while a step is set: back to best fit.
    void ZoomLabelClicked();
    // The tool of a button id (as the user picks it).
    void ChooseTool(int buttonId);
    void SetToolMode(int mode);
    int ToolMode() const { return m_nMode; }
    void EnableTools(uint32_t enable);
    void SetFull(bool full);
    bool IsFull() const { return m_bFull; }
    int Alpha() const { return m_nAlpha; }
    CDlgToolText *SubPalette() const { return m_pText.get(); }
    CQvPngButton *Button(int id) const;
    // The label text of a zoom step.
    static QString ZoomText(int step);

    // Timer 108 fades the box in full screen.
    void OnTimer(UINT_PTR id) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void ShowSubPalette(int mode);
    void SetAlpha(int alpha);

    IDocWindowHost *m_host = nullptr;
    int m_nMode = 0;
    int m_nPrevMode = 0;
    int m_nZoom = 0;
    int m_nAlpha = 100;
    bool m_bFull = false;
    std::map<int, CQvPngButton *> m_buttons;
    std::unique_ptr<CDlgToolText> m_pText;
};
