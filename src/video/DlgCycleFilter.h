#pragma once

#include "interfaces/CsRecords.h"
#include "ui/DlgCommon.h"

#include <QString>

#include <functional>
#include <vector>

class CVideoCycle;
class CQvPngButton;
class CSelectUserTree;
class CTransparentStatic;

// The rotation filter: every video channel of every participant with a check box; OK makes the
// checked channels eligible for the rotation and the others not, and turns the filter on unless
// everything is checked. Closing only hides it.
class CDlgCycleFilter : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 148;
    enum ControlId { IdTitle = 1016, IdTree = 1083, IdSelectAll = 1084, IdOk = 1062,
                     IdCancel = 1063, IdClose = 1029 };

    struct Entry
    {
        uint16_t mediaId = 0;
        bool checked = false;
        QString text;
        bool operator==(const Entry &) const = default;
    };
    // The entries of the participants' video channels: channel 0 under the name, channel c as
    // "name-(c+1)"; checked when the rotation takes the id.
    static std::vector<Entry> BuildEntries(const std::vector<ST_USER_ITEM_DEPT> &users,
                                           const std::function<bool(uint16_t)> &eligible);

    using UsersFn = std::function<std::vector<ST_USER_ITEM_DEPT>()>;
    // users: the conference's participants (none without a controller); rotation: may be null.
    CDlgCycleFilter(UsersFn users, CVideoCycle *rotation);

    void ShowDlg();
    void OnSelectAll();
    void OnOK();
    bool IsSelectAll() const { return m_bSelectAll; }
    CSelectUserTree *Tree() const { return m_pTree; }
    CQvPngButton *SelectAllButton() const { return m_pSelectAll; }
    CQvPngButton *OkButton() const { return m_pOk; }

    // The tree's notice after a click: all checked or not.
    void OnAllChecked(bool all);

private:
    UsersFn m_users;
    CVideoCycle *m_pRotation;
    bool m_bSelectAll = true;
    CTransparentStatic *m_pTitle;
    CTransparentStatic *m_pHint;
    CSelectUserTree *m_pTree;
    CQvPngButton *m_pSelectAll;
    CQvPngButton *m_pOk;
    CQvPngButton *m_pCancel;
    CQvPngButton *m_pClose;
};
