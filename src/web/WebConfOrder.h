#pragma once

#include "interfaces/WebRecords.h"

#include <cstdint>
#include <vector>

// Equality and the one order of the web records. Equality decides whether a fetched list
// differs from the stored one; the order is a strict total order, used both to store and to
// show the web conference list: rooms (kind 0) first by name, then the other kinds from the
// largest kind down (4, 3, 2, 1), each by start time; the conference id breaks every tie.
namespace WebConfOrder {

bool Equal(const ST_WEB_CONF_INFO &a, const ST_WEB_CONF_INFO &b);
bool ListsEqual(const std::vector<ST_WEB_CONF_INFO> &a, const std::vector<ST_WEB_CONF_INFO> &b);
// The place of a kind in the list: 0 for rooms, then larger kinds before smaller ones.
int KindRank(uint8_t kind);
bool Less(const ST_WEB_CONF_INFO &a, const ST_WEB_CONF_INFO &b);
void Sort(std::vector<ST_WEB_CONF_INFO> &list);

bool ContactEqual(const ST_WEB_CONTACT &a, const ST_WEB_CONTACT &b);
bool ContactListsEqual(const std::vector<ST_WEB_CONTACT> &a, const std::vector<ST_WEB_CONTACT> &b);
// By the contact id as a signed number.
void SortContacts(std::vector<ST_WEB_CONTACT> &list);

} // namespace WebConfOrder
