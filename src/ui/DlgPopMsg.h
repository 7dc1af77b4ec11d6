#pragma once

#include "ui/DlgCommon.h"
#include "ui/PopMsgLayout.h"

class CQvPngButton;
class CTransparentStatic;
class IPopMsgRoom;
class QImage;

// The program's own message box: a caption in the coloured title band, a message, an optional
// extra line and up to two buttons whose captions, places and looks depend on the kind (0 to
// 23). An optional count-down ends the box by itself. Run it with DoModal(); it returns IDOK
// or IDCANCEL. Esc, Enter and Space never close it.
class CDlgPopMsg : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 133;
    enum ControlId {
        IdTitle = 1027,
        IdMessage = 1028,
        IdClose = 1029,
        IdExtra = 1030,
    };
    enum TimerId : UINT_PTR {
        TimerCountdown = 100,
        TimerShow = 101,
        TimerWatchFirst = 102,
        TimerWatchSecond = 103,
    };

    CDlgPopMsg(const QString &caption, const QString &message, unsigned countdown = 0,
               unsigned kind = 0, QWidget *parent = nullptr, bool onTop = true);
    ~CDlgPopMsg() override;

    // Custom captions of the two buttons (kind 1).
    void SetTexts(const QString &okCaption, const QString &cancelCaption);
    // The extra line becomes language text 5336.
    void SetDefaultText();

    // The room controller that the paired boxes (kinds 7 and 8) watch; null when none.
    static void SetRoom(IPopMsgRoom *room);
    static IPopMsgRoom *GetRoom();

    unsigned GetKind() const { return m_nKind; }
    unsigned GetCountdown() const { return m_countdown.Seconds(); }
    const PopMsg::Layout &GetLayout() const { return m_layout; }
    bool IsShownFlag() const { return m_bShown; }

    CTransparentStatic *TitleLabel() const { return m_pTitle; }
    CTransparentStatic *MessageLabel() const { return m_pMessage; }
    CTransparentStatic *ExtraLabel() const { return m_pExtra; }
    CQvPngButton *OkButton() const { return m_pOk; }
    CQvPngButton *CancelButton() const { return m_pCancel; }
    CQvPngButton *CloseButton() const { return m_pClose; }

    void OnOK();
    void OnCancel();

    void done(int result) override;

protected:
    void OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void PaintBackground(QPainter &painter) override;
    void showEvent(QShowEvent *event) override;
    // Return and Enter answer as the box's first shown button (OK, else Cancel); the other
    // keys that would close it by accident stay swallowed.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LRESULT OnCloseMessage(WPARAM wParam, LPARAM lParam);
    void ApplyButton(CQvPngButton &button, const PopMsg::Button &plan);
    // Widens the layout where a caption or a one-line message would be cut.
    void FitTexts();
    void LoadImages();
    void RunOkAction();
    QString ButtonCaption(const PopMsg::Button &plan) const;

    QString m_strOkCaption;
    QString m_strCancelCaption;
    CTransparentStatic *m_pTitle;
    CTransparentStatic *m_pMessage;
    CTransparentStatic *m_pExtra;
    CQvPngButton *m_pOk;
    CQvPngButton *m_pCancel;
    CQvPngButton *m_pClose;
    PopMsg::Countdown m_countdown;
    unsigned m_nKind;
    QString m_strCaption;
    QString m_strMessage;
    QString m_strExtra;
    bool m_bShown = false;
    const QImage *m_images[6] = {};
    bool m_bOnTop;
    PopMsg::Layout m_layout;
};
