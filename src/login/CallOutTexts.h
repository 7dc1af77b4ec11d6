#pragma once

// Language texts of the call-out dialog.
namespace CallOutTexts {
enum : unsigned {
    Title = 7300,
    Participants = 7303,
    SearchCue = 7306,
    LeftHeader = 7309,
    RightHeader = 7312,
    CallOut = 7315,
    Close = 7318,
    Back = 7321,
    Sent = 7324,
    Limit = 7327,
    InstantConf = 7330,
    CreateFailed1 = 7333,
    CreateFailed2 = 7336,
    // The web portal's texts for other refusals of a new conference and of its participants.
    CreateFailedOther = 10430,
    AssignFailed = 10484,
};
} // namespace CallOutTexts
