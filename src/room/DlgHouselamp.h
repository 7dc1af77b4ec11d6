#pragma once

#include "ui/RoomPanel.h"

#include <QString>

#include <cstdint>
#include <functional>

class CQvPngButton;
class CTransparentStatic;
class IChairDialogHost;
class QPlainTextEdit;

// The chair's marquee editor: a notice of up to 100 characters that every participant's
// bulletin strip runs. Publish writes it into the shared conference data; pressed again (stop)
// it clears it. The editor locks while a notice runs, as the conference reports it.
class CDlgHouselamp : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 167;
    static constexpr int kMaxChars = 100;
    enum ControlId { IdTitle = 1016, IdClose = 1029, IdPublish = 1045, IdText = 1253,
                     IdCounter = 1046 };

    explicit CDlgHouselamp(QWidget *parent);
    void SetHost(IChairDialogHost *host) { m_pHost = host; }
    // The room's notice operation: shows the strip with a text, hides it for an empty one.
    void SetNoticeSink(std::function<void(const QString &)> sink) { m_notice = std::move(sink); }

    // fromServer 0: this client publishes (or stops) the text; otherwise the conference
    // reports the notice that runs now (empty: none).
    void UpdateState(const QString &text, uint32_t fromServer);
    void OnPublish();
    void ShowAndFocus(int showCommand);
    bool IsCursorInside() const;
    void UpdateTexts() override;

    bool IsRunning() const { return m_bLocked; }
    QString Text() const { return m_strText; }
    QPlainTextEdit *TextEdit() const { return m_pEdit; }
    CQvPngButton *PublishButton() const { return m_pPublish; }
    QString CounterText() const;

protected:
    void OnInitDialog() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    void OnTextChanged();

    IChairDialogHost *m_pHost = nullptr;
    std::function<void(const QString &)> m_notice;
    QString m_strText;
    bool m_bLocked = false;
    CQvPngButton *m_pClose;
    CQvPngButton *m_pPublish;
    QPlainTextEdit *m_pEdit;
    CTransparentStatic *m_pCounter;
};
