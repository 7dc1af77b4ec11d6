#pragma once

#include "conference/ParticipantTree.h"
#include "platform/WndCore.h"
#include "room/RowTextCache.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QElapsedTimer>
#include <QPointer>

#include <memory>
#include <vector>

class CDlgPopSwitch;
class IUserTreeHost;
class QImage;

// One of the participant panel's trees on screen: the rows of a CParticipantTree painted from
// the skin (status icon, name, and for a privileged own user three state buttons: presenter,
// floor, broadcast), the hover zones of those buttons, the click, the long touch and the chair's
// context panel, and the commands that end in the conference manager.
class CMyTreeCtrl : public CWndT<QAbstractScrollArea>
{
public:
    // Commands of the context panel and the row buttons.
    enum Command : UINT {
        CmdDeviceSettings = 32807,
        CmdFloor = 32808,
        CmdPresenter = 32809,
        CmdTempAdmin = 32810,
        CmdReceiveFirst = 32811,
        CmdReceiveLast = 32818,
        CmdBroadcastFirst = 32819,
        CmdBroadcastLast = 32826,
        CmdRemoteAssist = 32827,
        CmdAskToLeave = 32828,
        CmdScreenControl = 32830,
        CmdLeaveQueue = 32861,
        CmdViewVideo = 32865,
        CmdBroadcastVideo = 32867,
        CmdPresenterRequest = 32873,
        CmdSpeakRequest = 32874,
    };
    // Hover zones of a row: the row, and the buttons from the right.
    enum Zone : uint8_t { ZoneNone = 0, ZoneRow = 1, ZoneBroadcast = 2, ZoneFloor = 3,
                          ZonePresenter = 4 };
    static constexpr UINT_PTR kTimerBroadcastPanel = 104;
    static constexpr UINT_PTR kTimerVideoPanel = 105;
    static constexpr UINT_PTR kTimerTip = 107;
    static constexpr UINT_PTR kTimerPanels = 2010;
    static constexpr int kRowHeight = 36;
    static constexpr qint64 kLongTouchMs = 1000;
    static constexpr qint64 kTipRepeatMs = 5000;

    CMyTreeCtrl(CParticipantTree::Mode mode, QWidget *parent);
    ~CMyTreeCtrl() override;

    CParticipantTree &Model() { return m_model; }
    const CParticipantTree &Model() const { return m_model; }
    void SetHost(IUserTreeHost *host) { m_pHost = host; }
    // The tree the search results go to (set on the main tree).
    void SetCompanion(CMyTreeCtrl *companion) { m_pCompanion = companion; }
    // The participant list window, parent of the context and broadcast panels.
    void SetPanelParent(QWidget *parent) { m_pPanelParent = parent; }

    // Loads the skin images, disables the tree and starts timer 2010, which makes the pop-up
    // panels and enables the tree.
    void LoadSkinImages();
    // The panels at once (what timer 2010 does).
    void CreatePanels();

    // After the model changed: scroll range and repaint.
    void Rebuild();
    // Between the two, Rebuild only notes that it is due and the release does it once (many
    // changes in a row, as when a crowd joins).
    void HoldRebuild();
    void ReleaseRebuild();
    // Runs the search on this tree's model and puts the results into the companion tree;
    // true when anything matched.
    bool FindUserByName(const QString &text);

    // ---- Geometry (viewport coordinates)
    QRect RowRect(int row) const;
    // The button rectangle of a zone (2..4) in a row rectangle; empty for other zones. In the
    // speakers tree zone 2 is the state word's area at its narrowest.
    QRect ButtonRect(uint8_t zone, const QRect &row) const;
    // The speakers tree's state word area of a row: as wide as the row's longer word (normal
    // and hovered) needs, never narrower than ButtonRect's, and leaving the name half the row.
    QRect StateRect(const CParticipantTree::Node &node, const QRect &row) const;

    // A text of a visible row as it is drawn: whole, as shown (cut with "…" when it does not
    // fit), and whether it may be cut (a name, whose whole text then is the row's tooltip).
    struct DrawnText
    {
        QString whole;
        QString shown;
        bool mayCut = false;
    };
    std::vector<DrawnText> DrawnTexts() const;
    // The node and zone under a point; null outside every row.
    CParticipantTree::Node *NodeAt(const QPoint &pos, int *row = nullptr) const;
    uint8_t ZoneAt(const QPoint &pos) const;

    // ---- Actions
    // The click at a viewport point: the row's action with the zone under the point, or outside
    // every row the panels hidden.
    void Click(const QPoint &pos);
    // A finger lifted after heldMs: a click when shorter than a second, else the context panel.
    void TouchEnded(const QPoint &pos, qint64 heldMs);
    // The chair's context panel for the row at the viewport point.
    void OpenContextPanel(const QPoint &pos);
    void RunCommand(UINT id);
    uint16_t TargetUser() const { return m_targetId; }
    void SetTargetUser(uint16_t userId) { m_targetId = userId; }
    CDlgPopSwitch *ContextPanel() const { return m_pContextPanel.get(); }
    CDlgPopSwitch *BroadcastPanel() const { return m_pBroadcastPanel.get(); }
    CDlgPopSwitch *TipPanel() const { return m_pTipPanel.get(); }
    CDlgPopSwitch *VideoPanel() const { return m_pVideoPanel.get(); }
    // Starts the preview of a media id in the controller's preview window, or ends it when the
    // window already shows it; a media id that cannot be shown there gets a tip instead.
    void LocateUser(uint16_t mediaId);
    void HidePanels();
    // Whether the participant's row shows the floor button: he is in the own chat group, or
    // the own user is an administrator (outside a conference, always).
    bool ShowsFloorButton(uint16_t userId) const;
    // Tips shown since creation (a tip for the same user within 5 s is not shown again).
    int TipsShown() const { return m_nTipsShown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void OnTimer(UINT_PTR id) override;

private:
    // A text of a row: where it is drawn, how, and in which colour.
    struct RowText
    {
        QRect rect;
        QString whole;
        int flags = 0;
        QColor color;
        bool mayCut = false;
    };
    std::vector<RowText> TextsOf(const CParticipantTree::Node &node, const QRect &row) const;
    void PaintTexts(QPainter &painter, const CParticipantTree::Node &node, const QRect &row);
    // Where the row's icon lies, and the left edge of its text.
    QRect RowIconRect(const CParticipantTree::Node &node, const QRect &row) const;
    QString UserName(const ParticipantItem &user) const;
    // The whole name of the row under a viewport point when the row shows it cut; else empty.
    QString CutNameAt(const QPoint &pos) const;
    void PaintUserRow(QPainter &painter, const CParticipantTree::Node &node, const QRect &row);
    void PaintSpeakerRow(QPainter &painter, const CParticipantTree::Node &node, const QRect &row);
    void PaintDepartmentRow(QPainter &painter, const CParticipantTree::Node &node,
                            const QRect &row);
    void PaintRowStart(QPainter &painter, const CParticipantTree::Node &node, const QRect &row);
    const QImage *Image(unsigned id) const;
    int Indent(const CParticipantTree::Node &node) const;
    void SetHover(CParticipantTree::Node *node, uint8_t zone);
    void RowAction(CParticipantTree::Node *node, uint8_t zone);
    bool Privileged() const;
    uint16_t SelfId() const;
    const ParticipantItem *Target() const;
    void FloorCommand(const ParticipantItem &user);
    void PresenterCommand(const ParticipantItem &user);
    void BroadcastCommand(const ParticipantItem &user, int channel);
    void ReceiveCommand(const ParticipantItem &user, int channel);
    void AskToLeave(const ParticipantItem &user);
    void ShowBroadcastPanel();
    void PreviewVideo(const ParticipantItem &user);
    void ShowVideoPanel();
    // Puts the preview window under the target's row, or left of the docked participant list.
    void PlacePreview();
    void ShowTip(unsigned textId);
    void PlacePanel(CDlgPopSwitch &panel, int rows, int width);
    int ShowMessage(const QString &text);

    CParticipantTree m_model;
    CRowTextCache m_rowTexts;
    IUserTreeHost *m_pHost = nullptr;
    CMyTreeCtrl *m_pCompanion = nullptr;
    QPointer<QWidget> m_pPanelParent;
    std::unique_ptr<CDlgPopSwitch> m_pContextPanel;
    std::unique_ptr<CDlgPopSwitch> m_pBroadcastPanel;
    std::unique_ptr<CDlgPopSwitch> m_pTipPanel;
    std::unique_ptr<CDlgPopSwitch> m_pVideoPanel;
    CParticipantTree::Node *m_pHover = nullptr;
    uint16_t m_targetId = 0;
    QPoint m_cursor;
    QString m_tipText;
    QElapsedTimer m_touchDown;
    uint16_t m_lastTipUser = 0;
    QElapsedTimer m_lastTip;
    int m_nTipsShown = 0;
    bool m_bChoosingChannel = false;   // the video panel offered channels to preview
    int m_nHold = 0;
    bool m_bRebuildDue = false;
};
