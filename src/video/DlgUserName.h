#pragma once

#include "platform/WinTypes.h"

#include <QFont>
#include <QWidget>

// The caption strip over a video window: the participant's name in the caption colour on a
// transparent strip; clicks pass through to the video window.
class CDlgUserName : public QWidget
{
public:
    static constexpr UINT kTemplateId = 221;

    explicit CDlgUserName(QWidget *parent);

    void SetName(const QString &name) { m_strName = name; }
    QString GetName() const { return m_strName; }
    // Splits the low three bytes (0x00BBGGRR) into red, green and blue, and redraws.
    void SetColour(COLORREF rgb);
    COLORREF GetColour() const;
    // Draws the current name; an empty name keeps the last picture.
    void Draw();
    QString DrawnName() const { return m_strDrawn; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_strName;
    QString m_strDrawn;
    int m_nRed = 0;
    int m_nGreen = 0;
    int m_nBlue = 0;
    QFont m_font;
};
