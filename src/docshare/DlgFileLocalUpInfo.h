#pragma once

#include "ui/RoomPanel.h"

#include <QString>

#include <cstdint>

class CDlgFileList;
class CQvPngButton;
class CTransparentStatic;
class IFileStoreHost;

// The progress of a local document upload for sharing: which file goes up, and buttons to
// hide the window or cancel the upload. Created by the room on first use, owned by the room.
class CDlgFileLocalUpInfo : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 222;
    enum ControlId { IdClose = 1036, IdHide = 1230, IdCancelUpload = 1231 };

    explicit CDlgFileLocalUpInfo(QWidget *parent);

    void SetHost(IFileStoreHost *host) { m_pHost = host; }
    void SetFileList(CDlgFileList *files) { m_pFileList = files; }

    // Shows it in front, centred; the user's hiding is forgotten.
    void ShowCentered();
    void SetFileName(const QString &name);
    QString FileName() const { return m_strFile; }
    // The file-name line as it shows.
    QString FileLine() const;
    // Shows or hides the cancel-upload button (the progress area).
    void ShowProgress(bool show);
    bool IsProgressShown() const;
    bool IsHiddenByUser() const { return m_bHiddenByUser; }
    void UpdateTexts() override;

    void OnHideByUser();
    void OnCancelUpload();
    CQvPngButton *Button(int id) const;
    CTransparentStatic *NameLine() const { return m_pName; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    IFileStoreHost *m_pHost = nullptr;
    CDlgFileList *m_pFileList = nullptr;
    QString m_strFile;
    bool m_bHiddenByUser = false;
    CQvPngButton *m_pClose = nullptr;
    CQvPngButton *m_pHide = nullptr;
    CQvPngButton *m_pCancel = nullptr;
    CTransparentStatic *m_pName = nullptr;
};
