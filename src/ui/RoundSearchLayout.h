#pragma once

#include <QRect>

// Where the parts of the rounded search box go inside its client rectangle r: the magnifier
// icon at the left, the edit, and the clear button at the right. editTop is the owner's top
// offset of the edit (before scaling).
struct RoundSearchLayout
{
    QRect icon;
    QRect edit;
    QRect clear;

    static RoundSearchLayout Compute(const QRect &r, int editTop);
};
