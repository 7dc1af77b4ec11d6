#pragma once

#include "media/DeviceForm.h"
#include "media/DeviceParams.h"
#include "media/MediaDialogHost.h"
#include "ui/DlgCommon.h"

#include <map>

class CComboBoxXP;
class CDlgPTZ;
class CQvPngButton;
class QCheckBox;
class QLabel;

// The device settings of one participant: his audio devices, audio format, transport and
// high-loss mode, and per camera its input, video level and frame size. The own devices come
// from the media manager and go back to it on OK; another participant's arrive as his device
// parameter block (OnHandleRespParam) after a request, and a changed settable part is sent back
// to him on OK. The room creates it once, hidden, and keeps it until the room is released.
class CDlgDevice : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 155;
    enum ControlId {
        IdTitle = 1145,
        IdClose = 1029,
        IdAudioHeading = 1146,
        IdCaptureLabel = 1148,
        IdCapture = 1118,
        IdFormatLabel = 1149,
        IdFormat = 1119,
        IdPlayerLabel = 1150,
        IdPlayer = 1120,
        IdUseTcp = 1128,
        IdUseTcpLabel = 1276,
        IdHighLost = 1123,
        IdHighLostLabel = 1271,
        IdVideoHeading = 1151,
        IdCameraLabel = 1152,
        IdCamera = 1129,
        IdInputLabel = 1153,
        IdInput = 1130,
        IdLevelLabel = 1156,
        IdLevel = 1134,
        IdSizeLabel = 1155,
        IdSize = 1133,
        IdCameraSettings = 1131,
        IdCameraControl = 1387,
        IdDefaults = 1143,
        IdOk = 1144,
        IdCancel = 1147,
    };

    // host may be null: the dialog then has no media manager and sends nothing.
    explicit CDlgDevice(IMediaDialogHost *host, QWidget *parent = nullptr);
    ~CDlgDevice() override;

    // Loads and shows the settings of a media source's owner.
    void ShowDlg(uint16_t mediaId);
    // A participant's device parameter block (sub-command 0x104).
    void OnHandleRespParam(const void *data, int length);
    // Re-texts after a language switch.
    void RefreshAll();
    void SetSelfUserId(uint16_t userId) { m_wSelfId = userId; }
    uint16_t GetSelfUserId() const { return m_wSelfId; }

    // The transfer between a block and the controls: toDialog fills the controls, otherwise
    // the controls are read into the block.
    void UpdateDataParam(ST_DEVICE_PARAM_BLOCK &block, bool toDialog);
    void UpdateDataVideoParam(int channel, ST_DEVICE_PARAM_BLOCK &block, bool toDialog);

    // Runs a control's command as a click does.
    void OnCommand(int id);
    // The camera list's selection changed (by the user).
    void OnCameraChanged(int index);

    QWidget *GetDlgItem(int id) const;
    // What the controls show now.
    DeviceForm ReadControls() const;
    uint16_t GetTargetId() const { return m_wTargetId; }
    bool IsRemote() const { return m_bRemote; }
    const ST_DEVICE_PARAM_BLOCK &RemoteBlock() const { return m_remote; }
    const ST_DEVICE_PARAM_BLOCK &LocalBlock() const { return m_local; }
    CDlgPTZ *GetPtzDialog() const { return m_pPtz; }

protected:
    void OnInitDialog() override;
    void PaintBackground(QPainter &painter) override;

private:
    void CreateControls();
    void SetTexts();
    void FitCameraButtons();
    void LayoutControls();
    void Place(int id, int x, int y, int cx, int cy);
    void BuildLevelList();
    void ShowForm(const DeviceForm &form);
    void OnOk();
    void OnDefaults();
    void HidePtz();
    ST_DEVICE_PARAM_BLOCK &BlockInUse() { return m_bRemote ? m_remote : m_local; }
    XMediaManager *Media() const { return m_host ? m_host->MediaManager() : nullptr; }

    IMediaDialogHost *m_host;
    std::map<int, QWidget *> m_items;
    QLabel *m_title = nullptr;
    CComboBoxXP *m_capture = nullptr;
    CComboBoxXP *m_format = nullptr;
    CComboBoxXP *m_player = nullptr;
    QCheckBox *m_useTcp = nullptr;
    QCheckBox *m_highLost = nullptr;
    CComboBoxXP *m_camera = nullptr;
    CComboBoxXP *m_input = nullptr;
    CComboBoxXP *m_level = nullptr;
    CComboBoxXP *m_size = nullptr;
    CQvPngButton *m_close = nullptr;
    CQvPngButton *m_cameraSettings = nullptr;
    CQvPngButton *m_cameraControl = nullptr;
    CQvPngButton *m_defaults = nullptr;
    CQvPngButton *m_ok = nullptr;
    CQvPngButton *m_cancel = nullptr;
    CDlgPTZ *m_pPtz = nullptr;   // child dialog, owned through the parent

    uint16_t m_wTargetId = 0;
    uint16_t m_wSelfId = 0;
    bool m_bRemote = false;
    int m_nChannel = 0;
    ST_DEVICE_PARAM_BLOCK m_local{};
    ST_DEVICE_PARAM_BLOCK m_remote{};
    QList<int> m_formatIds;      // item data of the format list
    bool m_bFilling = false;     // the controls are being filled: no change handlers
};
