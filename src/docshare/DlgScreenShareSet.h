#pragma once

#include "docshare/ShareWindows.h"
#include "ui/RoomPanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQvPngButton;
class CTransparentStatic;
class IScreenShareSetHost;
class QListWidget;

// The choice of what to share: the whole desktop, or one program window from the list of the
// other programs' visible top-level windows. Its OK configures and starts the sharing through
// the screen-sharing library's object (or retargets a sharing that runs). Created by the room,
// owned by the room; the controller gives it its host.
class CDlgScreenShareSet : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 198;
    enum ControlId {
        IdTitle = 1016,
        IdClose = 1029,
        IdOk = 1062,
        IdCancel = 1063,
        IdDesktop = 1322,
        IdProgram = 1323,
        IdWindowList = 1325,
        IdDesktopLabel = 1327,
        IdProgramLabel = 1328,
        IdOptionLabel = 1329,
        IdOption = 1330,
        IdHint = 1333,
        IdHint2 = 1334,
    };
    enum Mode { ModeProgram = 1, ModeDesktop = 3 };

    explicit CDlgScreenShareSet(QWidget *parent);
    ~CDlgScreenShareSet() override;

    void SetHost(IScreenShareSetHost *host) { m_host = host; }
    // Replaces the X11 window lists (tests); the dialog keeps using it until replaced again.
    void SetWindowSource(IShareWindowSource *source);

    // Refills the window list, keeps the last choice and shows the dialog centred.
    void ShowDialog();
    void UpdateTexts() override;
    // Sets both boxes; OK is enabled only when one of them is set.
    void SetOptions(bool desktop, bool program);
    void FillWindowList();
    void OnOK();

    // The flag word of the sharing choice: non-zero while the choice keeps the room window on
    // screen during the sharing (the room itself is what is shared).
    uint32_t GetShareFlags() const { return m_nShareFlags; }
    void SetShareFlags(uint32_t flags) { m_nShareFlags = flags; }

    int GetMode() const { return m_nMode; }
    int GetRate() const { return m_nRate; }
    const std::vector<ShareWindowEntry> &Entries() const { return m_entries; }
    QListWidget *WindowList() const { return m_pList; }
    CQvPngButton *Button(int id) const;
    // Chooses (or unchooses) the list's row as a click on it does.
    void ClickRow(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void OnDesktop();
    void OnProgram();
    void UpdateOk();
    void ShowChosen();

    IScreenShareSetHost *m_host = nullptr;
    std::unique_ptr<IShareWindowSource> m_ownSource;
    IShareWindowSource *m_source = nullptr;
    int m_nMode = ModeDesktop;
    int m_nOption = 0;
    int m_nRate = 5;
    // Passed to the library beside the mode; never changed here.
    int m_nValue = 0;
    bool m_bSameWindow = false;
    uint32_t m_nShareFlags = 0;
    // The title of the window this dialog set sharing to (empty for the desktop).
    QString m_strSharedTitle;
    std::vector<ShareWindowEntry> m_entries;
    int m_nSelected = -1;
    CQvPngButton *m_pClose = nullptr;
    CQvPngButton *m_pDesktop = nullptr;
    CQvPngButton *m_pProgram = nullptr;
    CQvPngButton *m_pOption = nullptr;
    CQvPngButton *m_pOk = nullptr;
    CQvPngButton *m_pCancel = nullptr;
    CTransparentStatic *m_pDesktopLabel = nullptr;
    CTransparentStatic *m_pProgramLabel = nullptr;
    CTransparentStatic *m_pOptionLabel = nullptr;
    CTransparentStatic *m_pHint = nullptr;
    CTransparentStatic *m_pHint2 = nullptr;
    CTransparentStatic *m_pNoWindows = nullptr;
    QListWidget *m_pList = nullptr;
};
