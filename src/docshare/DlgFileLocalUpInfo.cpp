/*
 * Shows a small popup with the name of the file going up and buttons to hide the popup or cancel
 * the upload. The text line comes from the stored name, so a new name and a change of texts both
 * rebuild it the same way. Hiding only closes the popup and records the user's choice; cancelling
 * asks first, then ends the transfer through the host. The host and file list pointers start null
 * and are set from outside.
 */
#include "docshare/DlgFileLocalUpInfo.h"

#include "docshare/DlgFileList.h"
#include "docshare/IFileStoreHost.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

namespace {

constexpr unsigned kTextHide = 10762;

} // namespace

CDlgFileLocalUpInfo::CDlgFileLocalUpInfo(QWidget *parent)
    : CRoomPanel(kTemplateId, 3079, Kind::Popup, parent)
{
    m_pClose = AddTextButton(QStringLiteral("×"), IdClose);
    m_pHide = AddTextButton(QString(), IdHide);
    m_pCancel = AddTextButton(QString(), IdCancelUpload);
    m_pCancel->hide();
    m_pName = new CTransparentStatic(this);
    m_pName->SetAlignLeft();
    resize(Scaled(360), Scaled(150));
    QObject::connect(m_pClose, &QAbstractButton::clicked, this, [this] { OnHideByUser(); });
    QObject::connect(m_pHide, &QAbstractButton::clicked, this, [this] { OnHideByUser(); });
    QObject::connect(m_pCancel, &QAbstractButton::clicked, this, [this] { OnCancelUpload(); });
    UpdateTexts();
}

void CDlgFileLocalUpInfo::UpdateTexts()
{
    CRoomPanel::UpdateTexts();
    // Null until the constructor has made the buttons; an earlier call must not touch them.
    if (!m_pCancel)
        return;
    m_pHide->SetWindowText(GetLangString(kTextHide));
    m_pCancel->SetWindowText(GetLangString(3121));
    m_pName->SetWindowText(FileLine());
}

QString CDlgFileLocalUpInfo::FileLine() const
{
    return m_strFile.isEmpty() ? GetLangString(3355) : m_strFile;
}

void CDlgFileLocalUpInfo::resizeEvent(QResizeEvent *event)
{
    CRoomPanel::resizeEvent(event);
    if (!m_pCancel)
        return;
    const int w = width();
    const int title = ToolkitTheme::TitleHeight();
    m_pName->setGeometry(Scaled(16), title + Scaled(16), w - Scaled(32), Scaled(28));
    m_pClose->setGeometry(w - Scaled(32), (title - Scaled(24)) / 2, Scaled(24), Scaled(24));
    // At scale 1 and width 360, this button spans 164 to 248 and the cancel button 260 to 344,
    // leaving a gap of 12 and a right margin of 16.
    m_pHide->setGeometry(w - Scaled(196), height() - Scaled(40), Scaled(84), Scaled(28));
    m_pCancel->setGeometry(w - Scaled(100), height() - Scaled(40), Scaled(84), Scaled(28));
}

void CDlgFileLocalUpInfo::ShowCentered()
{
    m_bHiddenByUser = false;
    // Must be set before the window is shown, so that it appears without taking the keyboard
    // focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    CRoomPanel::ShowCentered();
}

void CDlgFileLocalUpInfo::SetFileName(const QString &name)
{
    m_strFile = name;
    m_pName->SetWindowText(FileLine());
    m_pName->update();
}

void CDlgFileLocalUpInfo::ShowProgress(bool show)
{
    m_pCancel->setVisible(show);
}

bool CDlgFileLocalUpInfo::IsProgressShown() const
{
    // isHidden reads the button's own state; isVisible would also be false whenever the popup
    // itself is hidden.
    return !m_pCancel->isHidden();
}

CQvPngButton *CDlgFileLocalUpInfo::Button(int id) const
{
    switch (id) {
    case IdClose: return m_pClose;
    case IdHide: return m_pHide;
    case IdCancelUpload: return m_pCancel;
    default: return nullptr;
    }
}

void CDlgFileLocalUpInfo::OnHideByUser()
{
    m_bHiddenByUser = true;
    hide();
}

void CDlgFileLocalUpInfo::OnCancelUpload()
{
    // Without a host, or with any answer but OK, the upload goes on and the popup stays as it is.
    if (!m_pHost ||
        m_pHost->FileStoreMessage(GetLangString(3121), GetLangString(1498), true) != IDOK)
        return;
    m_pHost->StopStoreTransfer();
    if (m_pFileList)
        m_pFileList->HideDialog();
    hide();
    m_pHost->EndLocalUpload();
}
