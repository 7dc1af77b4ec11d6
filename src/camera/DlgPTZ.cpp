/*
 * Shows a small page for choosing a camera's port, address, protocol and baud rate. The
 * constructor creates the controls, fills the lists, sets the texts and then lays everything out.
 * The owner puts values in with SetSettings, and after the page ends reads them back with
 * GetSettings; the page itself stores nothing. Port and protocol travel as list positions, address
 * and baud rate as real values converted by PtzSelection. The map m_items ties control ids to
 * widgets for layout and lookup.
 */
#include "camera/DlgPTZ.h"

#include "camera/CameraFactory.h"
#include "camera/PtzSelection.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/CenterWindow.h"
#include "platform/Colorref.h"
#include "ui/ComboBoxXP.h"
#include "ui/QvPngButton.h"

#include <QLabel>
#include <QPainter>

namespace {

// Language texts.
constexpr unsigned kTextNone = 628;
constexpr unsigned kTextTitle = 748;
constexpr unsigned kTextPort = 583;
constexpr unsigned kTextAddress = 589;
constexpr unsigned kTextProtocol = 586;
constexpr unsigned kTextBaud = 592;
constexpr unsigned kTextOk = 622;
constexpr unsigned kTextCancel = 763;

constexpr int kWidth = 238;
constexpr int kHeight = 260;
constexpr int kTitleBand = 31;
// A COLORREF holds blue in the high byte, then green and red: 0xED8533 is red 0x33, green 0x85,
// blue 0xED, a blue tone.
constexpr COLORREF kTitleColor = 0xED8533;
constexpr COLORREF kCancelTextColor = 0x888888;
const QColor kBorderColor(96, 138, 206);

// Skin images: the close button on the title band, the primary and the plain button plates.
constexpr unsigned kImgClose = 162;
constexpr unsigned kImgCloseHover = 160;
constexpr unsigned kImgPrimary = 178;
constexpr unsigned kImgPrimaryHover = 176;
constexpr unsigned kImgPlain = 650;
constexpr unsigned kImgPlainHover = 652;

// The page starts with COM1 to COM4, and RefreshPage extends the list to COM9. COM7, for instance,
// has no entry before that call.
constexpr int kStartPorts = 4;
constexpr int kAllPorts = 9;

} // namespace

// The page has no template of its own.
CDlgPTZ::CDlgPTZ(QWidget *parent) : CDlgCommon(0, parent)
{
    m_bDrag = true;
    setFont(g_fontDefault);
    // The controls must exist before the lists and texts are filled, because those steps use the
    // member pointers directly.
    CreateControls();
    FillProtocolList();
    FillPortList(kStartPorts);
    FillFixedLists();
    SetTexts();

    setFixedSize(Scaled(kWidth), Scaled(kHeight));
    LayoutControls();
    // Centring comes last, when the page has its final size.
    CenterWindow(*this);
}

void CDlgPTZ::CreateControls()
{
    m_title = new QLabel(this);
    QPalette white = m_title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(white);
    m_items[IDC_TITLE] = m_title;

    // Creates an image button, enters it in m_items and connects its click to OnCommand with its
    // id. The page is the Qt parent and deletes the button.
    const auto button = [this](int id, unsigned normal, unsigned hover) {
        auto *b = new CQvPngButton(this, id);
        b->setFont(g_fontDefault);
        b->setFocusPolicy(Qt::NoFocus);
        b->LoadImages(normal, hover, hover, normal);
        m_items[id] = b;
        connect(b, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    m_close = button(IDC_CLOSE, kImgClose, kImgCloseHover);
    m_close->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    m_ok = button(IDC_OK, kImgPrimary, kImgPrimaryHover);
    m_ok->SetShowText(true);
    m_ok->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, kCancelTextColor);
    m_cancel = button(IDC_CANCEL, kImgPlain, kImgPlainHover);
    m_cancel->SetShowText(true);
    m_cancel->SetTextColors(kCancelTextColor, kCancelTextColor, kCancelTextColor,
                            kCancelTextColor);

    // This order fixes the meaning of m_labels: 0 port, 1 address, 2 protocol, 3 baud rate.
    // SetTexts relies on the same order.
    const int labelIds[4] = {IDC_LABEL_PORT, IDC_LABEL_ADDRESS, IDC_LABEL_PROTOCOL, IDC_LABEL_BAUD};
    for (int i = 0; i < 4; ++i) {
        m_labels[i] = new QLabel(this);
        m_items[labelIds[i]] = m_labels[i];
    }

    m_port = new CComboBoxXP(this, IDC_PORT);
    m_address = new CComboBoxXP(this, IDC_ADDRESS);
    m_protocol = new CComboBoxXP(this, IDC_PROTOCOL);
    m_baud = new CComboBoxXP(this, IDC_BAUD);
    m_items[IDC_PORT] = m_port;
    m_items[IDC_ADDRESS] = m_address;
    m_items[IDC_PROTOCOL] = m_protocol;
    m_items[IDC_BAUD] = m_baud;

    // Runs after the last control has been entered, so that each one gets its id as object name.
    for (auto &[id, widget] : m_items)
        widget->setObjectName(QString::number(id));
}

void CDlgPTZ::FillProtocolList()
{
    m_protocol->clear();
    // The "none" entry at position 0 shifts the types by one: type 5, PELCO_D, is item 6. This
    // matches the type + 1 form kept in the settings file.
    m_protocol->addItem(GetLangString(kTextNone));
    for (int type = 0; type < GetPTZCount(); ++type)
        m_protocol->addItem(GetPTZName(type));
}

void CDlgPTZ::FillPortList(int lastPort)
{
    m_port->clear();
    // With "none" first, the list position equals the COM number: item 3 is COM3.
    m_port->addItem(GetLangString(kTextNone));
    for (int n = 1; n <= lastPort; ++n)
        m_port->addItem(QStringLiteral("COM%1").arg(n));
}

void CDlgPTZ::FillFixedLists()
{
    m_address->clear();
    // Plain addresses run from 0 to kAddressCount - 2 and the broadcast address takes the last
    // place, giving kAddressCount items in all.
    for (int a = 0; a < PtzSelection::kAddressCount - 1; ++a)
        m_address->addItem(QString::number(a));
    m_address->addItem(QString::number(PtzSelection::kBroadcastAddress));

    m_baud->clear();
    for (int rate : PtzSelection::kBaudRates)
        m_baud->addItem(QString::number(rate));
}

void CDlgPTZ::SetTexts()
{
    m_title->setText(GetLangString(kTextTitle));
    m_labels[0]->setText(GetLangString(kTextPort));
    m_labels[1]->setText(GetLangString(kTextAddress));
    m_labels[2]->setText(GetLangString(kTextProtocol));
    m_labels[3]->setText(GetLangString(kTextBaud));
    m_ok->SetWindowText(GetLangString(kTextOk));
    m_cancel->SetWindowText(GetLangString(kTextCancel));
}

// Rebuilds the protocol and port lists and reloads the texts. Clearing those two lists drops their
// selection, so call SetSettings afterwards. The address and baud lists stay as they are.
void CDlgPTZ::RefreshPage()
{
    FillProtocolList();
    FillPortList(kAllPorts);
    SetTexts();
}

// Takes unscaled coordinates and applies the display scale here, so callers must not scale them
// first. The id must already be in m_items.
void CDlgPTZ::Place(int id, int x, int y, int cx, int cy)
{
    const QRect r(Scaled(x), Scaled(y), Scaled(cx), Scaled(cy));
    // The image buttons place themselves (growing by 5 on every side unless fixed in size).
    if (auto *button = dynamic_cast<CQvPngButton *>(m_items[id]))
        button->MoveWindow(r.x(), r.y(), r.width(), r.height());
    else
        m_items[id]->setGeometry(r);
}

void CDlgPTZ::LayoutControls()
{
    Place(IDC_TITLE, 12, 7, 220, 17);
    // The title reaches from 12 to 232 and so runs under this button, which was created later and
    // therefore lies on top.
    Place(IDC_CLOSE, 204, 7, 16, 16);
    const struct
    {
        int label;
        int list;
        int y;
    } rows[] = {
        {IDC_LABEL_PORT, IDC_PORT, 55},
        {IDC_LABEL_ADDRESS, IDC_ADDRESS, 88},
        {IDC_LABEL_PROTOCOL, IDC_PROTOCOL, 121},
        {IDC_LABEL_BAUD, IDC_BAUD, 154},
    };
    // A list sits 2 units above its label to line up the text, since it is 20 high and the label
    // 17. The label ends at 103, past the list's start at 84; the lists were created later and
    // cover the overlap.
    for (const auto &row : rows) {
        Place(row.label, 20, row.y, 83, 17);
        Place(row.list, 84, row.y - 2, 125, 20);
    }
    Place(IDC_OK, 89, 206, 55, 24);
    // The right edge, 154 + 55 = 209, meets that of the lists, 84 + 125.
    Place(IDC_CANCEL, 154, 206, 55, 24);
}

// protocolIndex and portIndex count from the "none" entry at 0, so a camera type must be passed as
// type + 1. The current item counts go along because the port list changes length.
void CDlgPTZ::SetSettings(int protocolIndex, int address, int portIndex, int baudRate)
{
    m_protocol->setCurrentIndex(PtzSelection::ListItem(protocolIndex, m_protocol->count()));
    m_port->setCurrentIndex(PtzSelection::ListItem(portIndex, m_port->count()));
    m_address->setCurrentIndex(PtzSelection::AddressItem(address));
    m_baud->setCurrentIndex(PtzSelection::BaudItem(baudRate));
}

// Null pointers are skipped, so a caller can ask for just some of the values. Subtract 1 from
// protocolIndex to get the type for CreateZNPTZ.
void CDlgPTZ::GetSettings(int *protocolIndex, int *address, int *portIndex, int *baudRate) const
{
    if (protocolIndex)
        *protocolIndex = m_protocol->currentIndex();
    if (portIndex)
        *portIndex = m_port->currentIndex();
    if (address)
        *address = PtzSelection::AddressOfItem(m_address->currentIndex());
    if (baudRate)
        *baudRate = PtzSelection::BaudOfItem(m_baud->currentIndex());
}

QWidget *CDlgPTZ::GetDlgItem(int id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

// Close and Cancel both end with IDCANCEL. The lists keep the user's changes even then, so the
// result decides whether GetSettings should be used.
void CDlgPTZ::OnCommand(int id)
{
    // Every button hides the page; the owner reads the settings afterwards.
    EndDialog(id == IDC_OK ? IDOK : IDCANCEL);
}

void CDlgPTZ::PaintBackground(QPainter &p)
{
    const int band = Scaled(kTitleBand);
    p.fillRect(QRect(0, 0, width(), band), ColorFromRef(kTitleColor));
    p.fillRect(QRect(0, band, width(), height() - band), Qt::white);

    // Saving the state keeps the pen, brush and antialiasing set here from affecting what the
    // caller paints next.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBorderColor, 0.5));
    p.setBrush(Qt::NoBrush);
    // The half-unit inset keeps the thin line inside the page: at scale 1 a width of 238 gives
    // edges at 0.5 and 237.5.
    p.drawRect(QRectF(0.5 * g_fExchangePW, 0.5 * g_fExchangePW, width() - 1 * g_fExchangePW,
                      height() - 1 * g_fExchangePW));
    p.restore();
}
