#pragma once

#include "interfaces/DsRecords.h"
#include "ui/DlgCommon.h"

#include <vector>

class CConfListPanel;
class CJoinConfHander;
class CTransparentStatic;

// The conference list window. This least form lists the conferences of the last fetch and
// joins the one picked (double click or the join button); "Log out" goes back to the log-in
// window and the close box ends the program. The list window proper (entries panel, search,
// tray icon) replaces it.
class CDlgConfList : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 137;
    enum ControlId { IdJoin = 1101, IdLogout = 1102 };

    explicit CDlgConfList(QWidget *parent = nullptr);

    void SetConfType(CJoinConfHander *handler) { m_pHandler = handler; }
    // Keeps its own copy of the records.
    void SetConfData(const std::vector<ST_CONF_ITEM> &items, int count, const QString &userName);
    // Rebuilds the rows; nothing before the window is set up or while it holds no records.
    void FillConfItems();
    // Ends the window (OK).
    void CancelDlg();
    // Joins a conference of the list; -1 when nothing was entered.
    int JoinConference(uint32_t confId);

    CConfListPanel *Panel() const { return m_pPanel; }
    int GetConfCount() const { return int(m_items.size()); }

protected:
    void OnInitDialog() override;

private:
    CJoinConfHander *m_pHandler = nullptr;
    std::vector<ST_CONF_ITEM> m_items;
    QString m_strUserName;
    CConfListPanel *m_pPanel = nullptr;
    CTransparentStatic *m_pUser = nullptr;
};
