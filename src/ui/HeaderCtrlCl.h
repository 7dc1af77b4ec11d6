#pragma once

#include "platform/WinTypes.h"

#include <QColor>
#include <QHeaderView>
#include <QStringList>

#include <vector>

// The header of the report list: each column title on a vertical colour gradient, in its own
// font and alignment, with a height scaled by a factor.
class CHeaderCtrlCl : public QHeaderView
{
public:
    explicit CHeaderCtrlCl(QWidget *parent = nullptr);

    // The colour of each pixel row: starting at (r, g, b), every row takes step off each
    // channel, never below 0.
    static std::vector<QColor> GradientRows(int r, int g, int b, int step, int rows);
    // Where a title goes in its section for an alignment code ('0' left, '1' centre,
    // '2' right, anything else centre): the rectangle and the alignment.
    static QRect TitleRect(const QRect &section, QChar code, Qt::Alignment *align);

    QSize sizeHint() const override;

    QStringList m_titles;
    QString m_format;
    int m_R = 171;
    int m_G = 199;
    int m_B = 235;
    int m_nGradient = 8;
    float m_fHeight = 1.0f;
    int m_nFontHeight = 15;
    int m_nFontWidth = 0;
    COLORREF m_clrText = 0;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    void PaintGradient(QPainter &painter, const QRect &rect) const;
};
