#pragma once

#include "ui/DlgCommon.h"

#include <map>

class CComboBoxXP;
class CQvPngButton;
class QLabel;

// The camera settings page of a video channel: camera protocol, COM port, camera address and
// baud rate. It only edits the four values; its owner (the device settings) reads them with
// GetSettings after the page is hidden and stores them.
class CDlgPTZ : public CDlgCommon
{
public:
    enum ControlId {
        IDC_TITLE = 1145,
        IDC_CLOSE = 1036,
        IDC_LABEL_PORT = 1160,
        IDC_LABEL_ADDRESS = 1162,
        IDC_LABEL_PROTOCOL = 1161,
        IDC_LABEL_BAUD = 1163,
        IDC_PORT = 1139,
        IDC_ADDRESS = 1141,
        IDC_PROTOCOL = 1140,
        IDC_BAUD = 1142,
        IDC_OK = 1062,
        IDC_CANCEL = 1063,
    };

    explicit CDlgPTZ(QWidget *parent = nullptr);

    // protocolIndex: 0 none, n camera type n - 1; portIndex: the COM port number, 0 none.
    void SetSettings(int protocolIndex, int address, int portIndex, int baudRate);
    // The selected protocol and port items (-1 when none), the selected address (0 when
    // none) and baud rate (9600 when none).
    void GetSettings(int *protocolIndex, int *address, int *portIndex, int *baudRate) const;

    // The device settings refresh all their pages: the lists are filled again (all nine COM
    // ports) and the texts read again.
    void RefreshPage();

    QWidget *GetDlgItem(int id) const;

protected:
    void PaintBackground(QPainter &painter) override;

private:
    void CreateControls();
    void FillProtocolList();
    void FillPortList(int lastPort);
    void FillFixedLists();
    void SetTexts();
    void LayoutControls();
    void Place(int id, int x, int y, int cx, int cy);
    void OnCommand(int id);

    std::map<int, QWidget *> m_items;
    QLabel *m_title = nullptr;
    CQvPngButton *m_close = nullptr;
    CQvPngButton *m_ok = nullptr;
    CQvPngButton *m_cancel = nullptr;
    CComboBoxXP *m_protocol = nullptr;
    CComboBoxXP *m_port = nullptr;
    CComboBoxXP *m_address = nullptr;
    CComboBoxXP *m_baud = nullptr;
    QLabel *m_labels[4] = {};
};
