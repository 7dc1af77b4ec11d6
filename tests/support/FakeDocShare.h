/*
 * Stands in for document sharing with a single object that plays three interfaces. GetView and
 * GetDocList return the object itself, so whatever the code under test does through them lands in
 * the same public fields. The test sets the answer fields beforehand and reads the counters and
 * recorded values afterwards. Nothing links the two groups: a recorded request does not change a
 * later answer.
 */
#pragma once

#include "interfaces/IDocShare.h"

#include <array>
#include <cstdint>
#include <tuple>
#include <vector>

// The document-sharing object, its view and its document list in one, recording what it is
// asked and answering what the test sets.
class FakeDocShare final : public IDocShare, public IDocView, public IDocList
{
public:
    using Triple = std::tuple<uint16_t, uint16_t, uint16_t>;

    std::vector<Triple> commands;
    int switchResult = 1;
    int shareActive = 0;
    int switches = 0;
    bool ready = true;
    int readyCalls = 0;
    bool viewEnabled = false;
    uint32_t rights = 0;
    int32_t value = 0;
    int listResets = 0;
    int viewResets = 0;
    uint32_t language = 0;
    // What Capabilities writes; -1 writes nothing.
    std::array<int, 3> capabilities{-1, -1, -1};
    // Only stored here; a test can raise document events by calling through it.
    IZNDataHandleMsg *handler = nullptr;
    // What GetDocShareSub hands out (a FakeDocShareSub of the test, or none).
    IDocShareSub *docShareSub = nullptr;

    void SetDataHandler(IZNDataHandleMsg *h) override { handler = h; }
    void SetFileListHandler(IFileListMsgResult *) override {}
    int Login(const char16_t *, uint16_t, uint32_t, uint32_t, uint32_t, const char16_t *,
              uint16_t) override { return 7; }
    int Logout() override { return 0; }
    void ApplyLanguage(uint32_t ui) override { language = ui; }
    void SetContainer(QWidget *, uint32_t) override {}
    IDocView *GetView() override { return this; }
    IDocList *GetDocList() override { return this; }
    // Counts the request but leaves shareActive alone, so a test that wants sharing to appear
    // switched on must set that field itself.
    int SwitchShare() override { ++switches; return switchResult; }
    uint32_t ShareState() override { return 3; }
    int IsShareActive() override { return shareActive; }
    void NotifyFileStore() override {}
    int32_t GetState() override { return 2; }
    IDocShareSub *GetDocShareSub() override { return docShareSub; }

    void Enable(bool on) override { viewEnabled = on; }
    // One call raises both counters, so they show that a reset came but not through which
    // interface.
    void Reset() override { ++viewResets; ++listResets; }
    void SetRights(uint32_t r) override { rights = r; }
    void Command(uint16_t code, uint16_t first, uint16_t second) override
    {
        commands.emplace_back(code, first, second);
    }
    int32_t Value() override { return value; }
    void Move(int32_t, int32_t, int32_t, int32_t) override {}

    bool Ready() override { ++readyCalls; return ready; }
    void ActivateView(uint32_t) override {}
    void CloseView(uint32_t) override {}
    uint32_t NextView() override { return 0; }
    // Any negative entry leaves its output as the caller had it. With {1, -1, 0} the first becomes
    // 1, the second keeps its value and the third becomes 0. Other values are cut to eight bits,
    // so 256 would write 0.
    void Capabilities(uint8_t *word, uint8_t *sheet, uint8_t *presentation) override
    {
        if (capabilities[0] >= 0) *word = uint8_t(capabilities[0]);
        if (capabilities[1] >= 0) *sheet = uint8_t(capabilities[1]);
        if (capabilities[2] >= 0) *presentation = uint8_t(capabilities[2]);
    }
    // Always refuses: the view id is 0, and the reason is written only when the caller passed
    // somewhere to put it.
    uint32_t OpenFile(const char16_t *, uint32_t, int32_t *result) override
    {
        if (result)
            *result = DocOpenUnreadable;
        return 0;
    }
    uint32_t OpenBoard() override { return 1; }
};
