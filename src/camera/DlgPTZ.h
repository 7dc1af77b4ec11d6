#pragma once

#include "platform/WndCore.h"

#include <QDialog>
#include <QPoint>

#include <map>

class QComboBox;
class QLabel;
class QPushButton;

// The camera settings page of a video channel: camera protocol, COM port, camera address and
// baud rate. It only edits the four values; its owner (the device settings) reads them with
// GetSettings after the page is hidden and stores them.
//
// Built on plain Qt controls in the layout of the skinned page, so that the skinned controls
// can take their places.
class CDlgPTZ : public CWndT<QDialog>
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
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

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
    QPushButton *m_close = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QComboBox *m_protocol = nullptr;
    QComboBox *m_port = nullptr;
    QComboBox *m_address = nullptr;
    QComboBox *m_baud = nullptr;
    QLabel *m_labels[4] = {};
    bool m_dragging = false;
    QPoint m_dragOffset;
};
