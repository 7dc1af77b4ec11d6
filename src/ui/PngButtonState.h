#pragma once

#include <array>

// Which image, text colour and font a PNG button draws with, from its state. Kept apart from
// painting so it can be checked without pixels.
namespace PngButtonState {

enum Image {
    ImgNormal,
    ImgPressed,
    ImgHover,
    ImgChecked,
    ImgCheckedPressed,
    ImgCheckedHover,
    ImgDisabled,
    ImgCheckedDisabled,
    ImageCount
};

// Text colours and fonts come in four states.
enum Look { LookNormal, LookHover, LookPressed, LookDisabled };

struct Choice
{
    int image = ImgNormal;   // -1: draw no image
    Look colour = LookNormal;
    Look font = LookNormal;

    bool operator==(const Choice &) const = default;
};

struct Input
{
    bool pressed = false;
    bool disabled = false;
    bool hovering = false;
    bool checked = false;
};

Choice ChooseButton(const Input &state, const std::array<bool, ImageCount> &present);

// The document page tab: no pressed look; the current (checked) tab always uses the pressed
// colour and font.
Choice ChooseDocTab(const Input &state, const std::array<bool, ImageCount> &present);

} // namespace PngButtonState
