/*
 * Maps state flags and the set of present images to an image and two looks, keeping no state of
 * its own. The tests run in order of priority and the first match returns, so their order is the
 * rule: a button puts pressed before disabled before hovering, while a tab puts checked first.
 */
#include "ui/PngButtonState.h"

namespace PngButtonState {

Choice ChooseButton(const Input &s, const std::array<bool, ImageCount> &has)
{
    if (s.pressed) {
        if (s.checked && has[ImgCheckedPressed])
            return {ImgCheckedPressed, LookPressed, LookPressed};
        return {ImgPressed, LookPressed, LookPressed};
    }
    if (s.disabled) {
        int image;
        // A checked button with a checked-pressed image but no checked-disabled one falls back to
        // the normal image, even if a plain disabled image exists.
        if (s.checked && has[ImgCheckedPressed])
            image = has[ImgCheckedDisabled] ? ImgCheckedDisabled : ImgNormal;
        else
            image = has[ImgDisabled] ? ImgDisabled : ImgNormal;
        return {image, LookDisabled, LookDisabled};
    }
    if (s.hovering) {
        if (s.checked && has[ImgCheckedHover])
            return {ImgCheckedHover, LookPressed, LookHover};
        return {has[ImgHover] ? ImgHover : ImgNormal, LookHover, LookHover};
    }
    if (s.checked && has[ImgChecked])
        return {ImgChecked, LookPressed, LookNormal};
    return {ImgNormal, LookNormal, LookNormal};
}

Choice ChooseDocTab(const Input &s, const std::array<bool, ImageCount> &has)
{
    if (s.checked) {
        int image;
        if (s.disabled && has[ImgCheckedHover])
            image = ImgCheckedHover;
        else if (has[ImgCheckedPressed])
            image = ImgCheckedPressed;
        else if (has[ImgPressed])
            image = ImgPressed;
        else
            image = ImgNormal;
        return {image, LookPressed, LookPressed};
    }
    if (s.disabled)
        return {ImgDisabled, LookDisabled, LookDisabled};
    if (s.hovering)
        return {ImgHover, LookHover, LookHover};
    return {ImgNormal, LookNormal, LookNormal};
}

} // namespace PngButtonState
