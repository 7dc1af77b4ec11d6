#pragma once

#include "login/SysSetOptions.h"
#include "platform/WinTypes.h"

#include <QWidget>

#include <functional>
#include <map>

class ISysSetRoom;
class CQvPngButton;
class CTransparentStatic;
class CComboBoxXP;
class CEditXP;
class CSkinScrollBar;
class QCheckBox;
class QPropertyAnimation;

// Sent (synchronously) by the settings page to its frame when scrolling brought another
// section into view: wParam the section 0..5.
constexpr UINT WM_SYSSET_PAGE = WM_USER + 1110;

// The system settings page: one tall page with the six sections one below the other,
// scrolled by its frame's skinned scroll bar, the wheel or a one-finger touch pan (past either end the content
// follows the finger a little and springs back when it lifts). Each setting takes effect and is written at once.
class CDlgSysSetChild : public QWidget
{
public:
    static constexpr UINT kTemplateId = 171;
    enum ControlId {
        IdMediaHeading = 1186, IdAvTest = 1253, IdDevices = 1195, IdHdEncode = 1201,
        IdHdLabel = 1285, IdPathHeading = 1179, IdRecordLabel = 1180, IdRecordEdit = 1174,
        IdRecordBrowse = 1110, IdRecordOpen = 1175, IdPhotoLabel = 1181, IdPhotoEdit = 1176,
        IdPhotoBrowse = 1111, IdPhotoOpen = 1177, IdCaptionHeading = 1182, IdShowNames = 1200,
        IdShowNamesLabel = 1284, IdColourLabel = 1383, IdFitLabel = 1354, IdFitMode = 1355,
        IdLanguageHeading = 1204, IdLanguage = 1346, IdPasswordHeading = 1205,
        IdPasswordHint = 1222, IdChangePassword = 1203, IdAboutHeading = 1206, IdVersion = 1223,
        IdHotLine = 1226, IdFeedback = 1207, IdNotices = 1208,
    };

    // What the page asks of the desktop; tests hand in their own.
    struct Hooks
    {
        std::function<QString(const QString &title, const QString &start)> pickFolder;
        std::function<void(const QString &caption, const QString &text)> message;
        std::function<bool(const QString &path)> openFolder;
        std::function<bool(const QString &address)> openAddress;
        std::function<int()> runPasswordDialog;
        SysSetOptions::FolderProbe probe;
    };

    explicit CDlgSysSetChild(QWidget *parent = nullptr);

    void SetRoom(ISysSetRoom *room) { m_pRoom = room; }
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    Hooks &GetHooks() { return m_hooks; }

    void Refresh();
    void ScrollTo(int position);
    // The frame's skinned scroll bar, which mirrors the page's scroll state (null: none).
    void SetScrollBar(CSkinScrollBar *bar);
    // A scroll code of that bar (WM_VSCROLL), with the position of SB_THUMBPOSITION.
    void OnVScroll(int code, int position);
    // A scroll made by the user (scroll bar, wheel): clamps, moves and reports the section.
    void ScrollBy(int delta);
    void UpdateTexts();
    int Position() const { return m_nPosition; }
    // How far the content is pulled past the end it reached, as shown now (0 outside a pan).
    int ShownOverPan() const;

    // The handlers, as the controls run them.
    void OnHdEncode();
    void OnBrowse(SysSetOptions::Folder which);
    void OnOpenFolder(SysSetOptions::Folder which);
    void OnShowNames();
    void OnSwatch(int controlId);
    void OnFitMode(int index);
    void OnLanguage(int index);
    void OnChangePassword();
    void OnFeedback();
    void OnAvTest();
    void OnDevices();
    void OnNotices();

    QWidget *Control(int id) const;
    bool ColourChosen() const { return m_bColourChosen; }
    bool FitModeChanged() const { return m_bFitModeChanged; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Build();
    void ApplyPosition(int position, bool report);
    void FillFitModes();
    QString ClientIni() const;
    QString DataDir() const;
    void Message(unsigned textId);
    // A touch pan: each move scrolls by a fifth of the finger's way; the way accumulates as the
    // over-pan, shown while the page sits at either end.
    void PanBegin(int y);
    void PanMove(int y);
    void PanEnd();
    void ShowOverPan(int overPan);

    ISysSetRoom *m_pRoom = nullptr;
    Hooks m_hooks;
    QWidget *m_pContent = nullptr;
    void MirrorScrollBar();

    CSkinScrollBar *m_pScroll = nullptr;
    std::map<int, QWidget *> m_controls;
    int m_nPosition = 0;
    bool m_bColourChosen = false;
    bool m_bFitModeChanged = false;
    bool m_bFilling = false;
    int m_nPanY = 0;
    int m_nOverPan = 0;
    QPropertyAnimation *m_pSpringBack = nullptr;
};
