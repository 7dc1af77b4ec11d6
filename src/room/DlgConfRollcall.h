#pragma once

#include "room/RollCallList.h"
#include "ui/RoomPanel.h"

#include <functional>
#include <vector>

class CComboBoxXP;
class CIconListBox;
class CQvPngButton;
class CTransparentStatic;
class IChairDialogHost;

// The chair's roll call: asks the conference server for the conference's members, marks who is
// in the room, lists them by the filter (all, present, absent) with the attendance and absence
// counts, and exports the list to a text file. Modeless; every showing asks again.
class CDlgConfRollcall : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 147;
    enum ControlId {
        IdTitle = 1077,
        IdClose = 1078,
        IdAttendance = 1265,
        IdAbsence = 1266,
        IdFilter = 1267,
        IdExport = 1079,
        IdList = 1080,
    };

    explicit CDlgConfRollcall(QWidget *parent);
    void SetHost(IChairDialogHost *host) { m_pHost = host; }
    // Asks for the export file's name (empty: cancelled); by default the save-file dialog.
    void SetFileChooser(std::function<QString(const QString &defaultName)> chooser)
    {
        m_chooser = std::move(chooser);
    }

    void UpdateTexts() override;
    // Queries the members and fills the list with the filter.
    void RefreshList(int filter);
    void ExportRecords();

    const std::vector<ST_ROLLCALL_ITEM> &Records() const { return m_records; }
    const std::vector<ST_ROLLCALL_ITEM> &Shown() const { return m_shown; }
    int Attendance() const { return m_nAttendance; }
    int Absence() const { return m_nAbsence; }
    CIconListBox *List() const { return m_pList; }
    CComboBoxXP *FilterBox() const { return m_pFilter; }
    CQvPngButton *ExportButton() const { return m_pExport; }
    CTransparentStatic *CountLabel(ControlId id) const;

protected:
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void PaintBackground(QPainter &painter) override;

private:
    void Layout();
    void FillList(int filter);
    void UpdateCounts();
    RollCallList::StatusTexts Statuses() const;

    IChairDialogHost *m_pHost = nullptr;
    std::function<QString(const QString &)> m_chooser;
    CQvPngButton *m_pClose;
    CTransparentStatic *m_pAttendance;
    CTransparentStatic *m_pAbsence;
    CComboBoxXP *m_pFilter;
    CQvPngButton *m_pExport;
    CIconListBox *m_pList;
    std::vector<ST_ROLLCALL_ITEM> m_records;
    std::vector<ST_ROLLCALL_ITEM> m_shown;
    int m_nAttendance = 0;
    int m_nAbsence = 0;
};
