#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class CQvPngButton;
class CTransparentStatic;

// The room's web window of the display modes without a participant panel. The program has no
// embedded browser: the panel shows the page's address and opens it in the desktop's browser
// (http and https addresses only).
class CDlgRoomWeb : public QWidget
{
public:
    enum ControlId { IdAddress = 1001, IdOpen = 1002 };

    explicit CDlgRoomWeb(QWidget *parent = nullptr);

    void SetUrl(const QString &url);
    QString GetUrl() const { return m_strUrl; }
    // Asks the desktop to open the page; false when there is no web address to open.
    bool OpenPage();
    // For tests: what opens an address.
    void SetOpener(std::function<bool(const QString &)> opener) { m_opener = std::move(opener); }
    void UpdateTexts();

    // The panel's place in the right panel's rectangle: moved down by 38 pixels and 38 taller
    // unless the full-screen layout flag is 1, never past the bottom of the client area.
    static QRect PanelRect(const QRect &rightPanel, uint8_t productType, int clientBottom);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_strUrl;
    CTransparentStatic *m_pAddress;
    CQvPngButton *m_pOpen;
    std::function<bool(const QString &)> m_opener;
};
