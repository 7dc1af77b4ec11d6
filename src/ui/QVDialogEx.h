#pragma once

#include "foundation/XCriticalSection.h"
#include "platform/WndCore.h"
#include "ui/LayeredSurface.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

// The layered base of the pop-up panels and tool windows: a frameless top-level window with
// per-pixel alpha. The skin image is stretched over a layer image, the derived class draws its
// controls into the layer, and the layer is pushed to the screen at a constant alpha. It can
// hide itself 100 ms after it loses activation, and keeps one companion window shown and
// hidden together with it. Enter, Escape and Space never close it.
class CQVDialogEx : public CWndT<QDialog>
{
public:
    static constexpr UINT_PTR kHideTimer = 100;
    static constexpr UINT kHideDelayMs = 100;

    explicit CQVDialogEx(UINT nIDTemplate, QWidget *parent = nullptr);
    ~CQVDialogEx() override;

    UINT GetTemplateId() const { return m_nIDTemplate; }

    // Creates the dialog: runs OnInitDialog once. The dialog then sits at the screen origin,
    // 10 x 10 pixels, until its owner places it.
    BOOL Create();
    bool IsCreated() const { return m_bCreated; }

    // Skin image id of the background; loadNow loads it at once (high-DPI variant first).
    void SetBackgroundImage(UINT id, bool loadNow);
    // An image handed in directly; it stays owned by the caller.
    void SetBackgroundImage(const QImage *image);
    const QImage *GetBackgroundImage() const { return m_pBackground; }
    UINT GetBackgroundImageId() const { return m_nBackgroundId; }

    // Shows or hides the dialog (SW_HIDE, SW_SHOW, SW_SHOWNOACTIVATE ...) and the companion
    // window with it; returns whether the dialog was visible before.
    BOOL ShowWindow(int nCmdShow);
    // The companion window alone.
    void SetCompanionWindow(QWidget *companion) { m_pCompanion = companion; }
    QWidget *GetCompanionWindow() const { return m_pCompanion; }
    void ShowCompanionWindow(int nCmdShow);

    // The style bytes that derived pop-ups set before creation: hide 100 ms after losing
    // activation, and the gate that the rule needs open (1).
    void SetStyleFlag(BYTE hideOnDeactivation) { m_bHideOnDeactivate = hideOnDeactivation; }
    void SetHideGate(BYTE gate) { m_bHideGate = gate; }
    BYTE GetStyleFlag() const { return m_bHideOnDeactivate; }
    // Non-zero: losing activation to the parent window does not start the hide.
    void SetKeepWithParent(DWORD keep) { m_nKeepWithParent = keep; }
    void SetAlphaPercent(WORD percent) { m_nAlphaPercent = percent; }
    WORD GetAlphaPercent() const { return m_nAlphaPercent; }
    // Where the 10 x 10 background sample is taken from (0: the whole image scaled).
    void SetSampleOffset(int offset) { m_nSampleOffset = offset; }

    int Redraw(BOOL redraw) { return UpdateLayered(redraw, m_nAlphaPercent); }
    // Makes the layer the size of the window and the background sample once.
    void RenderBackground();
    // Draws one child control's picture into the layer over the background under it and
    // clears the caller's dirty flag.
    void PaintChildToLayer(QWidget *child, const QImage *image, BYTE *dirtyFlag,
                           bool keepBackground);
    // Redraws the layer (all of it, or only the dirty controls) and pushes it at the
    // opacity percentage; 0 before the first full redraw.
    virtual int UpdateLayered(BOOL redraw, int alphaPercent);

    // Activation changes as Windows reports them: state WA_ACTIVE, WA_CLICKACTIVE or
    // WA_INACTIVE, other = the window that gets the activation when this loses it.
    void OnActivate(UINT state, QWidget *other);
    // Where the pointer was when the dialog last hid itself on losing the activation to
    // `window`, if that was less than `within` ago; forgotten once asked, and when the dialog
    // shows again.
    std::optional<QPoint> TakeSelfHide(const QWidget *window, std::chrono::milliseconds within);

    const CLayeredSurface &Surface() const { return m_surface; }
    const QImage &GetSample() const { return m_sample; }

    QString m_strCaption; // kept for derived classes

protected:
    // Draws every control (redrawAll) or only the dirty ones into the layer.
    virtual void DrawChildControls(BOOL redrawAll) = 0;
    virtual void LayoutChildControls() = 0;
    virtual BOOL OnInitDialog();
    void OnTimer(UINT_PTR id) override;

    QImage &Layer() { return m_surface.Layer(); }
    // Pushes the layer to the screen at a constant alpha (reshaping after a full redraw).
    int PushLayer(BYTE constantAlpha, bool reshape)
    {
        return m_surface.Push(this, constantAlpha, reshape);
    }
    // The plain background drawn when the skin has no image.
    static void PaintPlainBackground(QPainter &painter, const QRect &rect);

    XCriticalSection m_dialogLock;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool IsOwnWidget(QObject *object) const;

    UINT m_nIDTemplate;
    WORD m_nAlphaPercent = 100;
    int m_nSampleOffset = 0;
    BYTE m_bHideOnDeactivate = 0;
    BYTE m_bHideGate = 1;
    QPointer<QWidget> m_pCompanion;
    bool m_bLayerReady = false;
    const QImage *m_pBackground = nullptr;
    CLayeredSurface m_surface;
    QImage m_sample;
    UINT m_nBackgroundId = 0;
    DWORD m_nKeepWithParent = 0;
    bool m_bCreated = false;
    // The window that took the activation when the hide began.
    QPointer<QWidget> m_pLostTo;
    struct SelfHide
    {
        QPointer<QWidget> lostTo;
        QPoint pointer;
        std::chrono::steady_clock::time_point at;
    };
    std::optional<SelfHide> m_selfHide;
};
