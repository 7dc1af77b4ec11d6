#include "chat/ChatGroupRules.h"

#include <atomic>

namespace ChatGroupRules {

namespace {
// The counter of group ids lives for the process, as the ids must stay distinct within it.
std::atomic<uint16_t> s_counter{1};
} // namespace

uint32_t NewGroupId(uint16_t creator)
{
    return GroupId(creator, s_counter.fetch_add(1));
}

AddRefusal CheckAdd(bool groupSelected, int members, int checkedCandidates)
{
    if (!groupSelected)
        return AddRefusal::NoGroup;
    if (checkedCandidates <= 0)
        return AddRefusal::NoCandidate;
    if (members + checkedCandidates < kMinMembers)
        return AddRefusal::TooFew;
    if (members + checkedCandidates > kMaxMembers)
        return AddRefusal::TooMany;
    return AddRefusal::None;
}

std::set<uint32_t> DistinctGroups(const std::vector<uint32_t> &groupIds)
{
    std::set<uint32_t> groups;
    for (uint32_t id : groupIds) {
        if (id != 0)
            groups.insert(id);
    }
    return groups;
}

} // namespace ChatGroupRules
