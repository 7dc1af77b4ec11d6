#pragma once

#include "interfaces/WebRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// One row of the address book's contact list.
struct AddrBookItem
{
    QString displayName;
    QByteArray account;
    uint32_t contactId = 0;
    uint8_t state = 0;
};

// The order and the search of the address book.
namespace AddrBookOrder {

AddrBookItem ItemOf(const ST_WEB_CONTACT &contact);
// Shorter names (in GBK bytes) first; names of one length by their upper-cased pinyin
// initials, a name without initials after those with.
bool Before(const AddrBookItem &a, const AddrBookItem &b);
// Sorted, then only the first row of each contact id is kept.
void SortAndDedupe(std::vector<AddrBookItem> &items);
// The rows whose name holds the text (case-sensitive); all of them for an empty text.
std::vector<const AddrBookItem *> Matching(const std::vector<AddrBookItem> &items,
                                           const QString &text);
// Contact requests: the greater 24-byte sort text first.
void SortRequests(std::vector<ST_WEB_FRIEND> &requests);

} // namespace AddrBookOrder
