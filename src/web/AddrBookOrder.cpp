/*
 * Builds the rows of the address book and gives them their order. ItemOf turns a contact record
 * into a row, SortAndDedupe sorts a list of rows with Before and drops repeated contacts, and
 * Matching picks the rows for a search text without copying them. No state is kept between calls;
 * the caller owns the lists.
 */
#include "web/AddrBookOrder.h"

#include "foundation/Pinyin.h"
#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxInitials = 127;

QByteArray Initials(const QByteArray &gbk)
{
    QByteArray full;
    QByteArray initials;
    PinyinOfGbk(gbk.constData(), full, initials);
    return initials.left(kMaxInitials).toUpper();
}

} // namespace

namespace AddrBookOrder {

AddrBookItem ItemOf(const ST_WEB_CONTACT &contact)
{
    AddrBookItem item;
    item.displayName = RecordText::Wide(contact.displayName);
    // The row keeps at most 23 bytes of the account.
    item.account = RecordText::Narrow(contact.account).left(23);
    item.contactId = contact.contactId;
    item.state = contact.state;
    return item;
}

bool Before(const AddrBookItem &a, const AddrBookItem &b)
{
    const QByteArray ga = CTextConvert::WideToGbk(a.displayName);
    const QByteArray gb = CTextConvert::WideToGbk(b.displayName);
    if (ga.size() != gb.size())
        return ga.size() < gb.size();
    const QByteArray ia = Initials(ga);
    const QByteArray ib = Initials(gb);
    // Two names without initials compare as equal, which the sort needs: neither may come before
    // the other.
    if (ia.isEmpty())
        return false;
    if (ib.isEmpty())
        return true;
    // The extra byte is the terminating zero of the shorter text, so a prefix sorts first: AB
    // against ABC compares three bytes, and the zero is below C.
    return std::memcmp(ia.constData(), ib.constData(), std::size_t(std::min(ia.size(), ib.size()) + 1)) < 0;
}

void SortAndDedupe(std::vector<AddrBookItem> &items)
{
    std::stable_sort(items.begin(), items.end(), Before);
    std::vector<AddrBookItem> kept;
    for (AddrBookItem &item : items) {
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const AddrBookItem &k) { return k.contactId == item.contactId; }))
            kept.push_back(std::move(item));
    }
    items.swap(kept);
}

// The pointers lead into items, so they hold only until that vector is changed or destroyed.
std::vector<const AddrBookItem *> Matching(const std::vector<AddrBookItem> &items,
                                           const QString &text)
{
    std::vector<const AddrBookItem *> rows;
    for (const AddrBookItem &item : items) {
        if (text.isEmpty() || item.displayName.contains(text, Qt::CaseSensitive))
            rows.push_back(&item);
    }
    return rows;
}

void SortRequests(std::vector<ST_WEB_FRIEND> &requests)
{
    // Requests with equal keys keep their incoming order.
    std::stable_sort(requests.begin(), requests.end(),
                     [](const ST_WEB_FRIEND &a, const ST_WEB_FRIEND &b) {
                         return std::memcmp(a.sortKey, b.sortKey, sizeof(a.sortKey)) > 0;
                     });
}

} // namespace AddrBookOrder
