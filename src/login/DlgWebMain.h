#pragma once

#include "ui/DlgCommon.h"

#include <cstdint>

class CConfListPanel;
class CQvPngButton;
class CTransparentStatic;
class IJoinConfEntry;

// The web main window, shown in place of the conference list after a web log-in. This least
// form lists the web service's conferences and joins the one picked; log-out goes back to
// the log-in window and the close box ends the program. The web portal proper (conference
// cards, address book, booking) replaces it.
class CDlgWebMain : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 240;
    enum ControlId { IdJoin = 1201, IdLogout = 1202 };

    explicit CDlgWebMain(QWidget *parent = nullptr);

    void SetConfSource(IJoinConfEntry *handler) { m_pHandler = handler; }
    // Fetches the web conference list again and rebuilds the rows.
    void Reload();
    int JoinConference(uint32_t confId);

    CConfListPanel *Panel() const { return m_pPanel; }

protected:
    void OnInitDialog() override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateTexts();

    IJoinConfEntry *m_pHandler = nullptr;
    CConfListPanel *m_pPanel = nullptr;
    CTransparentStatic *m_pCaption = nullptr;
    CTransparentStatic *m_pHeading = nullptr;
    CQvPngButton *m_pLogout = nullptr;
    CQvPngButton *m_pJoin = nullptr;
};
