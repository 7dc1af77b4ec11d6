#pragma once

#include "ui/QVDialogEx.h"

// The spare panel of the status bar: an empty, translucent strip over the bar's top edge.
class CDlgPopSPL : public CQVDialogEx
{
public:
    static constexpr UINT kTemplateId = 204;
    static constexpr WORD kAlpha = 50;

    explicit CDlgPopSPL(QWidget *parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    // No controls: nothing to draw or place.
    void DrawChildControls(BOOL) override {}
    void LayoutChildControls() override {}
};
