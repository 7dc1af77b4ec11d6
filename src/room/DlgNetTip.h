#pragma once

#include "platform/WndCore.h"

#include <QDialog>

#include <cstdint>

class CQvPngButton;
class CTransparentStatic;
class IRoomController;

// The network tip that the status bar opens from its network icon: the current network state
// in one line, the smart-adjustment switch (the network-quality table's tip switch; the
// controller adapts the video it sends while it is on) and the switch of the prompt when the
// network is poor. Keys do nothing here.
class CDlgNetTip : public CWndT<QDialog>
{
public:
    static constexpr UINT kTemplateId = 215;
    static constexpr int kWidth = 215;
    static constexpr int kHeight = 125;
    enum ControlId {
        IdState = 1016,
        IdSmartLabel = 1365,
        IdExplain = 1082,
        IdPromptLabel = 1366,
        IdSmart = 1251,
        IdPrompt = 1367,
        IdClose = 1029,
    };

    explicit CDlgNetTip(QWidget *parent = nullptr);

    // 0 poor, 1 fair, anything else good.
    void SetState(uint16_t state);
    uint16_t GetState() const { return m_nState; }
    void UpdateTexts();
    // The state line as shown: "<network>:<state>".
    QString StateLine() const;
    static QString StateText(uint16_t state);

    // The controller that smart adjustment switches; null: only the switch changes.
    void SetController(IRoomController *controller) { m_pController = controller; }

    CQvPngButton *Button(ControlId id) const;
    void OnCommand(int id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowSwitches();

    CTransparentStatic *m_pState;
    CTransparentStatic *m_pSmartLabel;
    CTransparentStatic *m_pExplain;
    CTransparentStatic *m_pPromptLabel;
    CQvPngButton *m_pSmart;
    CQvPngButton *m_pPrompt;
    CQvPngButton *m_pClose;
    uint16_t m_nState = 2;
    IRoomController *m_pController = nullptr;
};
