#pragma once

#include <cstdint>
#include <set>
#include <vector>

// The rules of the voice chat groups: a group's id carries its creator's user id in the high
// 16 bits and 0x8000 + a process-wide counter in the low 16; a group has 2 to 8 members.
namespace ChatGroupRules {

constexpr int kMinMembers = 2;
constexpr int kMaxMembers = 8;

// The next group id for the creator (the process-wide counter starts at 1 and wraps at 65536).
uint32_t NewGroupId(uint16_t creator);
// The id for the creator and a given counter value.
constexpr uint32_t GroupId(uint16_t creator, uint16_t counter)
{
    return (uint32_t(creator) << 16) | uint16_t(0x8000 + counter);
}

// Why adding the checked candidates to a group is refused, in the order the checks run.
enum class AddRefusal { None, NoGroup, NoCandidate, TooFew, TooMany };
AddRefusal CheckAdd(bool groupSelected, int members, int checkedCandidates);

// The distinct groups among the participants' group ids (0: in no group). Groups are told
// apart by their whole id, so two creators' groups with equal low bits count as two.
std::set<uint32_t> DistinctGroups(const std::vector<uint32_t> &groupIds);

} // namespace ChatGroupRules
