#pragma once

#include "ui/DlgCommon.h"

class CQvPngButton;
class QImage;
class QPlainTextEdit;

// A modal box that shows a long text in a read-only scrolling box with a close button.
class CDlgShowManyMsg : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 249;
    static constexpr int kCloseId = 1389;
    static constexpr int kTextId = 1312;
    static constexpr UINT kCloseImage = 162;
    static constexpr UINT kCloseHoverImage = 160;
    static constexpr UINT kTitleText = 5153;
    // From this many lines on the text box gets a vertical scroll bar.
    static constexpr int kScrollLines = 18;

    CDlgShowManyMsg(const QString &text, QWidget *parent = nullptr);

    // Images handed in directly (they stay owned by the caller).
    void SetCloseImages(const QImage *normal, const QImage *hover);

    static bool NeedsScrollBar(const QString &text);
    QPlainTextEdit *GetTextBox() const { return m_pText; }
    CQvPngButton *GetCloseButton() const { return m_pClose; }

protected:
    void OnInitDialog() override;
    void PaintBackground(QPainter &painter) override;

private:
    QWidget *m_pParent;
    CQvPngButton *m_pClose;
    QPlainTextEdit *m_pText;
    QString m_strText;
    const QImage *m_pCloseNormal = nullptr;
    const QImage *m_pCloseHover = nullptr;
};
