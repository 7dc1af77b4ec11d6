/*
 * Computes the places of the icon, edit and clear button in a box that must start at (0, 0), since
 * its bottom B serves as the height.
 */
#include "ui/RoundSearchLayout.h"

#include "foundation/DisplayScale.h"

RoundSearchLayout RoundSearchLayout::Compute(const QRect &r, int editTop)
{
    const int L = r.left();
    const int T = r.top();
    const int Rr = r.left() + r.width();
    const int B = r.top() + r.height();
    RoundSearchLayout layout;
    const int iconSide = Scaled(11);
    layout.icon = QRect(L + (B - iconSide) / 2, T + (B - iconSide) / 2, iconSide, iconSide);
    const int clearSide = Scaled(13);
    layout.clear = QRect(Rr - (B + clearSide) / 2, T + (B - clearSide) / 2, clearSide, clearSide);
    // At scale 1 a 200 by 28 box gives the edit x 25 and width 141, so it ends before the clear
    // button at 180.
    layout.edit = QRect(L + (B + Scaled(22)) / 2, T + Scaled(editTop),
                        Rr - Scaled(11) - B - (B + clearSide) / 2, Scaled(15));
    return layout;
}
