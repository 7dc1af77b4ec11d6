#pragma once

#include "interfaces/WebRecords.h"
#include "ui/DlgCommon.h"

#include <vector>

class CQvPngButton;
class CTransparentStatic;
class QListWidget;

// Every member of one web conference by name, in the order the web manager reported them.
class CDlgWebConfDetailUser : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 247;
    static constexpr int kCloseId = 1029;

    explicit CDlgWebConfDetailUser(const std::vector<ST_WEB_CONF_MEMBER> &members,
                                   QWidget *parent = nullptr);

    QListWidget *List() const { return m_list; }
    CTransparentStatic *Title() const { return m_title; }
    CQvPngButton *CloseButton() const { return m_close; }

protected:
    void OnInitDialog() override;

private:
    const std::vector<ST_WEB_CONF_MEMBER> &m_members;
    CTransparentStatic *m_title;
    CQvPngButton *m_close;
    QListWidget *m_list;
};
