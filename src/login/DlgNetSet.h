#pragma once

#include "login/NetSetSettings.h"
#include "ui/DlgCommon.h"

#include <array>
#include <functional>
#include <vector>

class CEditXP;
class CQvPngButton;
class CTransparentStatic;
class QCheckBox;

// The server settings of the log-in window: the service's list of servers or an address of
// the user's own, and the camera mode of the conference room. Created once and hidden by the
// log-in window, shown on demand. The same class with the servers-only flag is the advanced
// settings dialog in which the three list servers are typed.
class CDlgNetSet : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 132;
    // The skin pictures that making the window loads (its buttons'), for a start that has
    // them decoded ahead.
    static std::vector<unsigned> ImagesMadeWith();
    enum ControlId {
        IdOk = 1,
        IdCancel = 2,
        IdTitle = 1016,
        IdServer1 = 1017,
        IdLabel1 = 1018,
        IdLabel2 = 1019,
        IdServer2 = 1020,
        IdLabel3 = 1021,
        IdServer3 = 1022,
        IdServersTitle = 1023,
        IdServerHeading = 1024,
        IdOwnLabel = 1025,
        IdOwnServer = 1026,
        IdHint = 1027,
        IdClose = 1029,
        IdOneCamera = 1256,
        IdAdvanced = 1349,
        IdUseList = 1350,
        IdUseOwn = 1351,
        IdCameraHeading = 1357,
        IdAllCameras = 1358,
    };

    explicit CDlgNetSet(QWidget *parent = nullptr);
    ~CDlgNetSet() override;

    // Before the window is set up.
    void SetServersOnly(bool serversOnly) { m_bServersOnly = serversOnly; }
    bool IsServersOnly() const { return m_bServersOnly; }
    void ShowCentered();
    // The addresses to connect to, from what the controls hold now.
    QString GetServerList();

    void OnOK();
    void OnCancel();
    void OnAdvanced();
    void OnUseList();
    void OnUseOwn();
    void OnOneCamera();
    void OnAllCameras();

    // Runs the advanced settings dialog modally; tests replace it.
    std::function<int(CDlgNetSet &)> m_runAdvanced;

    CEditXP *ServerEdit(int index) const { return m_edits[std::size_t(index)]; }
    CEditXP *OwnServerEdit() const { return m_pOwnServer; }
    QCheckBox *UseListCheck() const { return m_pUseList; }
    QCheckBox *UseOwnCheck() const { return m_pUseOwn; }
    QCheckBox *OneCameraCheck() const { return m_pOneCamera; }
    QCheckBox *AllCamerasCheck() const { return m_pAllCameras; }
    CQvPngButton *AdvancedButton() const { return m_pAdvanced; }
    CQvPngButton *OkButton() const { return m_pOk; }
    CQvPngButton *CloseButton() const { return m_pClose; }
    const CNetSetSettings &Settings() const { return m_settings; }

    // Fetches its language texts again (also on every change of the language).
    void UpdateTexts();

protected:
    void OnInitDialog() override;
    void changeEvent(QEvent *event) override;
    void PaintBackground(QPainter &painter) override;

private:
    void LoadSettings();
    void FieldsToControls();
    void ControlsToFields();
    void ShowServerType(int type);
    void Layout();

    CNetSetSettings m_settings;
    bool m_bServersOnly = false;

    CTransparentStatic *m_pTitle;
    CTransparentStatic *m_pServersTitle;
    CTransparentStatic *m_pHeading;
    std::array<CTransparentStatic *, 3> m_labels{};
    std::array<CEditXP *, 3> m_edits{};
    QCheckBox *m_pUseList;
    CQvPngButton *m_pAdvanced;
    QCheckBox *m_pUseOwn;
    CTransparentStatic *m_pOwnLabel;
    CEditXP *m_pOwnServer;
    CTransparentStatic *m_pHint;
    CTransparentStatic *m_pCameraHeading;
    QCheckBox *m_pOneCamera;
    QCheckBox *m_pAllCameras;
    CQvPngButton *m_pOk;
    CQvPngButton *m_pCancel;
    CQvPngButton *m_pClose;
};
