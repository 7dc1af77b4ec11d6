#pragma once

#include "platform/WndCore.h"

#include <QWidget>

#include <functional>
#include <memory>

class CDlgPopMsg;
class CQvPngButton;
class CTransparentStatic;
class IOwnUserSource;
class QImage;

// The own-user card: the logged-in user's name, the account fields (or a note when no account
// is linked) and one button that ends the program after a confirmation. It lives inside its
// host, the click catcher, which refreshes, places and hides it.
class CDlgShowMeInfo : public CWndT<QWidget>
{
public:
    static constexpr UINT kTemplateId = 235;
    static constexpr int kWidth = 246;
    static constexpr int kHeight = 241;
    enum ControlId {
        IdAccountLabel = 1418,
        IdAccount = 1419,
        IdNumberLabel = 1420,
        IdNumber = 1421,
        IdTextLabel = 1422,
        IdShortLabel = 1423,
        IdShort = 1424,
        IdText = 1425,
        IdName = 1426,
        IdNote = 1475,
        IdEnd = 1479,
    };
    enum ImageId : unsigned { ImageBackground = 1132, ImageButton = 1134 };
    // The name is cut to this many characters, the short field to the second.

    // The confirmation: given the box's owner, IDOK to end the program.
    using ConfirmFn = std::function<int(QWidget *owner)>;

    CDlgShowMeInfo(IOwnUserSource *source, QWidget *host);
    ~CDlgShowMeInfo() override;

    // Fills the card with the own user's current values.
    void Refresh();
    // The end button: asks, and on a yes posts WM_CLOSE to the start-up window.
    void OnEndClicked();
    // True while the confirmation is open.
    bool IsConfirming() const { return m_bConfirming; }

    // Called when a confirmation has ended (whatever its answer).
    void SetConfirmDone(std::function<void()> done) { m_confirmDone = std::move(done); }
    // Replaces the message box (tests).
    void SetConfirm(ConfirmFn confirm) { m_confirm = std::move(confirm); }
    // The confirmation box as the card shows it: kind 1, caption text 1, message 5261, the
    // confirming button 5264 and the declining one 7.
    static std::unique_ptr<CDlgPopMsg> MakeConfirmBox(QWidget *owner);

    CTransparentStatic *Field(ControlId id) const;
    CQvPngButton *EndButton() const { return m_pEnd; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    CTransparentStatic *AddLabel(int id, const QRect &rect, COLORREF color);
    void ShowAccountFields(bool show);

    IOwnUserSource *m_pSource;
    QWidget *m_pHost;
    ConfirmFn m_confirm;
    std::function<void()> m_confirmDone;
    bool m_bConfirming = false;
    const QImage *m_pBackground = nullptr;
    const QImage *m_pButtonImage = nullptr;
    CTransparentStatic *m_pName = nullptr;
    CTransparentStatic *m_pNote = nullptr;
    CTransparentStatic *m_fields[8] = {};
    CQvPngButton *m_pEnd = nullptr;
};
