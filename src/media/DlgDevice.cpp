/*
 * Shows and edits the device settings of this client or of another one. ShowDlg takes the target
 * from a media id; local settings are loaded at once, remote ones are requested and arrive in
 * OnHandleRespParam. Either block stays in a member as the baseline, and UpdateDataParam carries
 * it through a DeviceForm into the controls. OnOk reads the controls into a copy and passes on the
 * settable part if the copy differs from the baseline. While code fills the controls, m_bFilling
 * keeps the camera list's change signal from starting another fill.
 */
#include "media/DlgDevice.h"

#include "camera/DlgPTZ.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/Log.h"
#include "interfaces/SubCommandCodes.h"
#include "media/DeviceParamCheck.h"
#include "media/MediaManagerHost.h"
#include "media/XMediaManager.h"
#include "platform/CenterWindow.h"
#include "platform/Colorref.h"
#include "ui/ComboBoxXP.h"
#include "ui/QvPngButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Language texts.
constexpr unsigned kTextTitle = 6100;
constexpr unsigned kTextCameraControl = 6103;
constexpr unsigned kTextOk = 4;
constexpr unsigned kTextCancel = 7;
constexpr unsigned kTextAudio = 7600;
constexpr unsigned kTextCapture = 7603;
constexpr unsigned kTextFormat = 7606;
constexpr unsigned kTextPlayer = 7609;
constexpr unsigned kTextUseTcp = 7612;
constexpr unsigned kTextHighLost = 7615;
constexpr unsigned kTextVideo = 7618;
constexpr unsigned kTextCamera = 7621;
constexpr unsigned kTextInput = 7624;
constexpr unsigned kTextLevel = 7627;
constexpr unsigned kTextSize = 7630;
constexpr unsigned kTextCameraSettings = 7633;
constexpr unsigned kTextDefaults = 7636;

// Skin images of the buttons: the close glyph, the grey face and the accent face (normal and
// hover).
constexpr unsigned kImgClose = 162;
constexpr unsigned kImgCloseHover = 160;
constexpr unsigned kImgGrey = 650;
constexpr unsigned kImgGreyHover = 652;
constexpr unsigned kImgAccent = 648;
constexpr unsigned kImgAccentHover = 646;

constexpr int kWidth = 404;
constexpr int kHeight = 470;
constexpr COLORREF kGroupFrame = 0xE5E5E5;

// A selection beyond the list becomes none. Clearing and adding items can emit index changes, so
// m_bFilling must be set when this is used on the camera list.
void SetComboItems(CComboBoxXP *combo, const QStringList &items, int selection)
{
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(selection < combo->count() ? selection : -1);
}

// The combo boxes are where the lists live between two fills; the form gets them back from here,
// such as the size texts that ReadIntoBlock looks up.
QStringList ComboItems(const CComboBoxXP *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

} // namespace

CDlgDevice::CDlgDevice(IMediaDialogHost *host, QWidget *parent)
    : CDlgCommon(kTemplateId, parent), m_host(host)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_bDrag = true;
    m_nKeySwallow = 1;
    // The controls must exist before InitDialog, because the setup in OnInitDialog gives them
    // texts, lists and places.
    CreateControls();
    InitDialog();
}

CDlgDevice::~CDlgDevice() = default;

// Registers each control in m_items under its id, which is how Place, SetTexts and GetDlgItem
// reach it. The labels and check boxes are children of the dialog and are deleted with it.
void CDlgDevice::CreateControls()
{
    m_title = new QLabel(this);
    QPalette white = m_title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(white);
    m_items[IdTitle] = m_title;

    QFont bold = g_fontDefault;
    bold.setBold(true);
    for (int id : {int(IdAudioHeading), int(IdVideoHeading)}) {
        auto *heading = new QLabel(this);
        heading->setFont(bold);
        m_items[id] = heading;
    }
    for (int id : {int(IdCaptureLabel), int(IdFormatLabel), int(IdPlayerLabel),
                   int(IdUseTcpLabel), int(IdHighLostLabel), int(IdCameraLabel),
                   int(IdInputLabel), int(IdLevelLabel), int(IdSizeLabel)})
        m_items[id] = new QLabel(this);

    auto combo = [this](int id) {
        auto *box = new CComboBoxXP(this, id);
        box->setFont(g_fontDefault);
        m_items[id] = box;
        return box;
    };
    m_capture = combo(IdCapture);
    m_format = combo(IdFormat);
    m_player = combo(IdPlayer);
    m_camera = combo(IdCamera);
    m_input = combo(IdInput);
    m_level = combo(IdLevel);
    m_size = combo(IdSize);
    // The signal also fires when code changes the list. Without the flag, ShowForm would be
    // entered again through OnCameraChanged while it is still half done.
    QObject::connect(m_camera, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_bFilling)
            OnCameraChanged(index);
    });

    m_useTcp = new QCheckBox(this);
    m_highLost = new QCheckBox(this);
    m_items[IdUseTcp] = m_useTcp;
    m_items[IdHighLost] = m_highLost;

    auto button = [this](int id) {
        auto *b = new CQvPngButton(this, id);
        b->setFont(g_fontDefault);
        b->SetShowText(true);
        m_items[id] = b;
        // The clicks of all buttons meet in OnCommand. The id is captured by value because the
        // parameter is gone when the click comes.
        QObject::connect(b, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    m_close = button(IdClose);
    m_close->SetShowText(false);
    m_close->LoadImages(kImgClose, kImgCloseHover, kImgCloseHover);
    m_close->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    m_cameraSettings = button(IdCameraSettings);
    m_cameraControl = button(IdCameraControl);
    m_defaults = button(IdDefaults);
    for (CQvPngButton *b : {m_cameraSettings, m_cameraControl, m_defaults}) {
        b->LoadImages(kImgGrey, kImgGreyHover, kImgGreyHover, kImgGrey);
        b->SetTextColors(0x666666, 0, 0, 0x333333);
    }
    m_ok = button(IdOk);
    m_ok->LoadImages(kImgAccent, kImgAccentHover, kImgAccentHover, kImgAccent);
    m_ok->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    m_cancel = button(IdCancel);
    m_cancel->LoadImages(kImgGrey, kImgGreyHover, kImgGreyHover, kImgGrey);
    m_cancel->SetTextColors(0x888888, 0x888888, 0x888888, 0x888888);

    // The object name is the control id in decimal, so a control can also be looked up through Qt
    // by its id.
    for (auto &[id, widget] : m_items)
        widget->setObjectName(QString::number(id));
}

void CDlgDevice::OnInitDialog()
{
    SetTexts();
    // Until a block names a camera's sizes, the list offers the whole size table with nothing
    // selected.
    SetComboItems(m_size, DeviceFormRules::AllSizeTexts(), -1);
    BuildLevelList();
    LayoutControls();
    // Made after the controls are set up; methods that use it test the pointer first.
    m_pPtz = new CDlgPTZ(this);
    m_pPtz->hide();
    setFixedSize(Scaled(kWidth), Scaled(kHeight));
    CenterWindow(*this);
}

// Every id in the table must belong to a label, since the cast below is not checked. The check
// boxes have no text of their own; their captions are separate labels.
void CDlgDevice::SetTexts()
{
    const struct
    {
        int id;
        unsigned text;
    } labels[] = {
        {IdTitle, kTextTitle},          {IdAudioHeading, kTextAudio},
        {IdCaptureLabel, kTextCapture}, {IdFormatLabel, kTextFormat},
        {IdPlayerLabel, kTextPlayer},   {IdUseTcpLabel, kTextUseTcp},
        {IdHighLostLabel, kTextHighLost}, {IdVideoHeading, kTextVideo},
        {IdCameraLabel, kTextCamera},   {IdInputLabel, kTextInput},
        {IdLevelLabel, kTextLevel},     {IdSizeLabel, kTextSize},
    };
    for (const auto &label : labels)
        static_cast<QLabel *>(m_items[label.id])->setText(GetLangString(label.text));
    m_cameraSettings->SetWindowText(GetLangString(kTextCameraSettings));
    m_cameraControl->SetWindowText(GetLangString(kTextCameraControl));
    // Must follow both captions, because the widths are taken from them.
    FitCameraButtons();
    m_defaults->SetWindowText(GetLangString(kTextDefaults));
    m_ok->SetWindowText(GetLangString(kTextOk));
    m_cancel->SetWindowText(GetLangString(kTextCancel));
}

// The two camera buttons grow with their captions, the second after the first.
void CDlgDevice::FitCameraButtons()
{
    m_cameraSettings->FitWidthToText(Scaled(71));
    m_cameraControl->FitWidthToText(Scaled(71));
    // QRect's right() is the last column inside the button, hence the 1. Unscaled, a button at 34
    // that is 71 wide ends at 104, and 104 + 1 + 10 gives the regular 115. At a width of 90 it
    // ends at 123, and the second button moves to 134.
    m_cameraControl->move(
        std::max(Scaled(115), m_cameraSettings->geometry().right() + 1 + Scaled(10)),
        m_cameraControl->y());
}

// Takes unscaled design coordinates and scales each of them here, so callers must not scale
// beforehand. The id must be registered: looking up an unknown one would insert a null pointer and
// then use it.
void CDlgDevice::Place(int id, int x, int y, int cx, int cy)
{
    m_items[id]->setGeometry(Scaled(x), Scaled(y), Scaled(cx), Scaled(cy));
}

void CDlgDevice::LayoutControls()
{
    // With the English texts the TCP label is 10 units wider, and the check box and label after it
    // move right by the same 10.
    const bool english = CConfigManger::Instance().GetUiValue() == 1;
    const struct
    {
        int id, x, y, cx, cy;
    } places[] = {
        {IdTitle, 12, 7, 220, 17},
        {IdClose, 373, 4, 22, 20},
        {IdAudioHeading, 22, 43, 100, 20},
        {IdCaptureLabel, 32, 76, 81, 17},
        {IdCapture, 113, 74, 240, 23},
        {IdFormatLabel, 32, 109, 81, 17},
        {IdFormat, 113, 107, 240, 23},
        {IdPlayerLabel, 32, 142, 81, 17},
        {IdPlayer, 113, 140, 240, 23},
        {IdUseTcp, 34, 175, 14, 14},
        {IdUseTcpLabel, 50, 173, english ? 100 : 90, 17},
        {IdHighLost, english ? 157 : 147, 175, 14, 14},
        {IdHighLostLabel, english ? 173 : 163, 173, 150, 17},
        {IdVideoHeading, 22, 208, 100, 20},
        {IdCameraLabel, 32, 241, 81, 17},
        {IdCamera, 113, 239, 240, 23},
        {IdInputLabel, 32, 274, 83, 17},
        {IdInput, 113, 272, 151, 23},
        {IdLevelLabel, 32, 307, 81, 17},
        {IdLevel, 113, 305, 240, 23},
        {IdSizeLabel, 32, 340, 81, 17},
        {IdSize, 113, 338, 240, 23},
        {IdCameraSettings, 34, 373, 71, 24},
        {IdCameraControl, 115, 373, 71, 24},
        {IdDefaults, 22, 427, 100, 23},
        {IdOk, 264, 427, 55, 23},
        {IdCancel, 339, 427, 55, 23},
    };
    for (const auto &p : places)
        Place(p.id, p.x, p.y, p.cx, p.cy);
    // The table has just set both camera buttons back to their design width of 71, so they are
    // fitted to their captions again.
    FitCameraButtons();
}

void CDlgDevice::BuildLevelList()
{
    // Without a host, the default limit of MediaConferenceLimits decides which levels are listed.
    const QStringList names = DeviceFormRules::ReadLevelNames(
        CConfigManger::Instance().GetConfigVideoIniPath(),
        m_host ? m_host->ConferenceMaxBitrate() : MediaConferenceLimits{}.maxBitrate);
    // The former state is restored at the end instead of plain false, so that a call from within
    // another fill does not end that fill's protection.
    const bool filling = m_bFilling;
    m_bFilling = true;
    // The list comes back without a selection. Until the next fill selects a level, ReadIntoBlock
    // leaves the block's level as it is.
    SetComboItems(m_level, names, -1);
    m_bFilling = filling;
}

// The layout comes first because it depends on the language and fits the camera buttons to their
// old captions; SetTexts then fits them to the new ones.
void CDlgDevice::RefreshAll()
{
    LayoutControls();
    SetTexts();
    BuildLevelList();
    if (m_pPtz)
        m_pPtz->RefreshPage();
}

QWidget *CDlgDevice::GetDlgItem(int id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

// Takes the complete state, including lists and enabled flags. ShowForm writes nearly all of it
// back, so whatever a partial fill such as FillChannelPart does not touch must already be in the
// form.
DeviceForm CDlgDevice::ReadControls() const
{
    DeviceForm form;
    form.captures = ComboItems(m_capture);
    form.capture = m_capture->currentIndex();
    form.formats = ComboItems(m_format);
    // The format ids have no control to live in, so this member keeps them in step with the format
    // list.
    form.formatIds = m_formatIds;
    form.format = m_format->currentIndex();
    form.players = ComboItems(m_player);
    form.player = m_player->currentIndex();
    form.highLost = m_highLost->isChecked();
    form.useTcp = m_useTcp->isChecked();
    form.cameras = ComboItems(m_camera);
    form.camera = m_camera->currentIndex();
    form.cameraEnabled = m_camera->isEnabled();
    form.cameraSettingsEnabled = m_cameraSettings->isEnabled();
    form.inputs = ComboItems(m_input);
    form.input = m_input->currentIndex();
    form.inputEnabled = m_input->isEnabled();
    form.sizes = ComboItems(m_size);
    form.size = m_size->currentIndex();
    form.sizeEnabled = m_size->isEnabled();
    form.levels = ComboItems(m_level);
    form.level = m_level->currentIndex();
    form.levelEnabled = m_level->isEnabled();
    form.cameraControlEnabled = m_cameraControl->isEnabled();
    // The camera-control values are read from that dialog whether it is visible or not, so edits
    // made there take part in OnOk.
    if (m_pPtz) {
        form.ptzValid = true;
        m_pPtz->GetSettings(&form.ptz.cameraType, &form.ptz.address, &form.ptz.port,
                            &form.ptz.baud);
    }
    return form;
}

// Shows the form in the controls, with the camera signal held off from first to last.
void CDlgDevice::ShowForm(const DeviceForm &form)
{
    const bool filling = m_bFilling;
    m_bFilling = true;
    SetComboItems(m_capture, form.captures, form.capture);
    SetComboItems(m_format, form.formats, form.format);
    m_formatIds = form.formatIds;
    SetComboItems(m_player, form.players, form.player);
    m_highLost->setChecked(form.highLost);
    m_useTcp->setChecked(form.useTcp);
    SetComboItems(m_camera, form.cameras, form.camera);
    m_camera->setEnabled(form.cameraEnabled);
    m_cameraSettings->EnableWindow(form.cameraSettingsEnabled);
    SetComboItems(m_input, form.inputs, form.input);
    m_input->setEnabled(form.inputEnabled);
    SetComboItems(m_size, form.sizes, form.size);
    m_size->setEnabled(form.sizeEnabled);
    // Just the selection is set: the level items belong to BuildLevelList, and the form's copy of
    // them came from this same list.
    m_level->setCurrentIndex(form.level < m_level->count() ? form.level : -1);
    m_level->setEnabled(form.levelEnabled);
    m_cameraControl->EnableWindow(form.cameraControlEnabled);
    // Invalid values mean the camera has no channel record; the camera-control dialog then keeps
    // what it shows.
    if (m_pPtz && form.ptzValid)
        m_pPtz->SetSettings(form.ptz.cameraType, form.ptz.address, form.ptz.port,
                            form.ptz.baud);
    m_bFilling = filling;
}

void CDlgDevice::UpdateDataParam(ST_DEVICE_PARAM_BLOCK &block, bool toDialog)
{
    // The controls are read for filling too. The fill needs the level list to select a level, and
    // it skips the channel part when the block's current channel is out of range.
    DeviceForm form = ReadControls();
    if (toDialog) {
        DeviceFormRules::FillFromBlock(block, form);
        ShowForm(form);
    } else {
        DeviceFormRules::ReadIntoBlock(form, block);
    }
}

void CDlgDevice::UpdateDataVideoParam(int channel, ST_DEVICE_PARAM_BLOCK &block, bool toDialog)
{
    if (channel < 0 || channel >= kMediaChannelCount)
        return;
    DeviceForm form = ReadControls();
    if (toDialog) {
        DeviceFormRules::FillChannelPart(block, channel, form);
        ShowForm(form);
        return;
    }
    // ReadIntoBlock picks the record by the form's camera, so the wanted channel is put there,
    // whatever camera is shown.
    form.camera = channel;
    // ReadIntoBlock also writes the audio header and the current channel. It works on a copy, and
    // just the one channel record is taken over.
    ST_DEVICE_PARAM_BLOCK work = block;
    DeviceFormRules::ReadIntoBlock(form, work);
    block.param.channels[channel] = work.param.channels[channel];
}

void CDlgDevice::ShowDlg(uint16_t mediaId)
{
    // The low three bits are the channel and the rest is the client: media id 19 is channel 3 of
    // client 16.
    m_nChannel = mediaId & 7;
    m_wTargetId = uint16_t(mediaId - m_nChannel);
    m_bRemote = m_wTargetId != m_wSelfId;
    if (m_bRemote) {
        // Removes the values of the client shown before, so that they are not taken for the new
        // one's while the answer is under way.
        m_bFilling = true;
        for (CComboBoxXP *combo : {m_capture, m_format, m_player, m_camera})
            combo->clear();
        m_formatIds.clear();
        m_size->setCurrentIndex(-1);
        m_bFilling = false;
        // Off until OnHandleRespParam has a block. Before that, m_remote may still hold another
        // client's settings, and OK would compare and send those.
        m_ok->EnableWindow(false);
        m_cameraSettings->EnableWindow(false);
        if (m_host)
            m_host->SendConfCommand(m_wTargetId, SUBCOMMAND_GETDEVPARAM, nullptr, 0);
    } else {
        // Starts from zeros, so that without a media manager the dialog shows empty lists and no
        // leftovers of an earlier call.
        m_local = ST_DEVICE_PARAM_BLOCK{};
        if (XMediaManager *media = Media())
            media->GetDeviceParams(reinterpret_cast<std::uint8_t *>(&m_local));
        // With four cameras, channel 3 is shown as asked and channel 5 falls back to 0; with none
        // the result is also 0.
        m_local.param.CurChannel = std::uint8_t(m_nChannel <= int(m_local.param.VideoCount) - 1
                                                    ? m_nChannel
                                                    : 0);
        UpdateDataParam(m_local, true);
        m_ok->EnableWindow(true);
    }
    show();
    raise();
    activateWindow();
    CenterWindow(*this);
}

void CDlgDevice::OnHandleRespParam(const void *data, int length)
{
    ST_DEVICE_PARAM_BLOCK block;
    QString why;
    // A wrong size is reported with both lengths; the call below repeats the check and adds those
    // of the camera count and the current channel.
    if (!data || length != int(sizeof(ST_DEVICE_PARAM_BLOCK))) {
        QV_LOG_WARN("CDeviceDlg::OnHandleRespParam receive datasize=%d, needsize=%d", length,
                    int(sizeof(ST_DEVICE_PARAM_BLOCK)));
        return;
    }
    if (!ReadDeviceParamBlock(data, std::size_t(length), block, &why)) {
        QV_LOG_WARN("CDeviceDlg::OnHandleRespParam refused: %s", qPrintable(why));
        return;
    }
    // Replaced after all checks have passed, so a refused answer changes neither the baseline nor
    // the controls. It must be set before OK is enabled, as OnOk compares with it.
    m_remote = block;
    UpdateDataParam(m_remote, true);
    m_ok->EnableWindow(true);
}

void CDlgDevice::OnCameraChanged(int index)
{
    // An emptied list reports -1, which names no channel.
    if (index < 0)
        return;
    ST_DEVICE_PARAM_BLOCK &block = BlockInUse();
    // Written into the baseline itself, so that merely looking at another camera does not count as
    // a changed current channel in OnOk. The controls are then filled from that camera's record,
    // which replaces what they showed for the camera before.
    block.param.CurChannel = std::uint8_t(index);
    UpdateDataVideoParam(index, block, true);
}

void CDlgDevice::HidePtz()
{
    if (m_pPtz)
        m_pPtz->hide();
}

void CDlgDevice::OnOk()
{
    hide();
    HidePtz();
    if (m_bRemote) {
        // The baseline stays as received, and the controls are read into a copy. Comparing raw
        // bytes works because the structures are packed and have no padding.
        ST_DEVICE_PARAM_BLOCK copy = m_remote;
        UpdateDataParam(copy, false);
        // The copy is compared whole, but just its first 207 bytes are sent: the settable part
        // stands at the start of the block, and the name lists after it describe the owner's
        // devices.
        if (std::memcmp(&copy, &m_remote, sizeof copy) != 0 && m_host)
            m_host->SendConfCommand(m_wTargetId, SUBCOMMAND_SETDEVPARAM, &copy,
                                    uint16_t(sizeof(ST_DEVICE_PARAM)));
        return;
    }
    ST_DEVICE_PARAM_BLOCK copy = m_local;
    UpdateDataParam(copy, false);
    // The local case follows the same rule, but the media manager gets the settings directly and
    // no command is sent.
    if (std::memcmp(&copy, &m_local, sizeof copy) != 0) {
        if (XMediaManager *media = Media())
            media->ApplyDeviceParams(reinterpret_cast<const std::uint8_t *>(&copy),
                                     sizeof(ST_DEVICE_PARAM));
    }
}

void CDlgDevice::OnDefaults()
{
    // The defaults go into a copy and from there into the controls. The baseline is untouched, so
    // OK still sees them as a change and Cancel drops them.
    ST_DEVICE_PARAM_BLOCK work = BlockInUse();
    DeviceFormRules::ApplyDefaults(work, ComboItems(m_size));
    UpdateDataParam(work, true);
}

void CDlgDevice::OnCommand(int id)
{
    switch (id) {
    case IdOk:
        OnOk();
        break;
    case IdCancel:
        hide();
        HidePtz();
        break;
    case IdClose:
        hide();
        break;
    case IdDefaults:
        OnDefaults();
        break;
    // The camera-control dialog just opens here; its values are collected when OK reads the
    // controls.
    case IdCameraControl:
        if (m_pPtz) {
            m_pPtz->show();
            m_pPtz->raise();
        }
        break;
    case IdCameraSettings: {
        const int s = m_camera->currentIndex();
        XMediaManager *media = Media();
        if (s >= 0 && media && media->GetVideoSlot(s))
            QV_LOG_INFO("camera settings of channel %d: the capture object has no settings "
                        "window",
                        s);
        break;
    }
    default:
        break;
    }
}

// Draws the frames around the audio and the video group behind the controls.
void CDlgDevice::PaintBackground(QPainter &painter)
{
    PaintCommonBackground(painter, rect());
    painter.save();
    // A pen of width 0 draws one pixel at any scale.
    painter.setPen(QPen(ColorFromRef(kGroupFrame), 0));
    painter.setBrush(Qt::NoBrush);
    // Such a pen covers one pixel more than the rectangle's size, hence the - 1: unscaled, a
    // height of 128 from 70 fills the rows 70 to 198, which are 129.
    painter.drawRect(QRect(Scaled(22), Scaled(70), Scaled(360) - 1, Scaled(129) - 1));
    painter.drawRect(QRect(Scaled(22), Scaled(232), Scaled(360) - 1, Scaled(174) - 1));
    painter.restore();
}
