/*
 * Plays the room for document windows under test. Questions are answered from public fields, and
 * requests are appended to lists or counted, in the order they arrive. Apart from the layout mode,
 * a request does not change an answer, so the test moves the room's state on by hand.
 */
#pragma once

#include "docshare/IDocWindowHost.h"

#include <tuple>
#include <vector>

// The room controller as the document windows see it: records what they ask, answers what
// the test sets.
class FakeDocWindowHost final : public IDocWindowHost
{
public:
    using Triple = std::tuple<uint16_t, uint16_t, uint16_t>;

    bool control = true;
    int32_t viewValue = 0;
    uint16_t openViews = 1;
    uint8_t layoutMode = 4;
    uint32_t nextView = 0;
    bool confirmClose = true;
    DocRoomStates states;
    bool fullScreen = false;
    std::vector<Triple> commands;
    std::vector<uint8_t> layoutModes;
    std::vector<uint32_t> activated;
    std::vector<uint32_t> closed;
    int boardCloses = 0;
    int closeQuestions = 0;

    bool IsDocControlAllowed() const override { return control; }
    void SendDocViewCommand(uint16_t code, uint16_t first, uint16_t second) override
    {
        commands.emplace_back(code, first, second);
    }
    int32_t GetDocViewValue() override { return viewValue; }
    uint16_t OpenDocViewCount() const override { return openViews; }
    uint8_t DocLayoutMode() const override { return layoutMode; }
    // Keeps the history and also takes effect: after a call with 1, DocLayoutMode answers 1
    // instead of the initial 4, and the list holds just 1.
    void SetDocLayoutMode(uint8_t mode) override
    {
        layoutModes.push_back(mode);
        layoutMode = mode;
    }
    void ActivateDocView(uint32_t viewId) override { activated.push_back(viewId); }
    // Notes the id only; openViews and nextView stay as they are until the test changes them.
    void CloseDocView(uint32_t viewId) override { closed.push_back(viewId); }
    uint32_t NextDocView() override { return nextView; }
    void CloseBoard() override { ++boardCloses; }
    // Counts the question whichever answer is set, so a test can tell "asked and refused" from
    // "not asked".
    bool ConfirmCloseDocView() override
    {
        ++closeQuestions;
        return confirmClose;
    }
    DocRoomStates GetDocRoomStates() const override { return states; }
    bool IsRoomFullScreen() const override { return fullScreen; }
};
