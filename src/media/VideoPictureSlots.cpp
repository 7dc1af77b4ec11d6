/*
 * Hands out shared pictures as loans and takes them back when a loan is destroyed. Borrow only
 * reuses a picture of the current size, while BorrowAt sets that size and may have a picture made.
 * The m_lent flag reserves a slot: it is set under m_mutex before the loan exists and cleared by
 * the loan's destructor through GiveBack. Each loan keeps both the pool and its picture alive.
 */
#include "media/VideoPictureSlots.h"

#include "platform/XShmPicture.h"

CVideoPictureSlots::Loan::Loan(std::shared_ptr<CVideoPictureSlots> pool, int index,
                               std::shared_ptr<CXShmPicture> picture)
    : m_slots(std::move(pool)), m_index(index), m_picture(std::move(picture))
{
}

CVideoPictureSlots::Loan::~Loan()
{
    // GiveBack locks m_mutex, so a loan must not end on a thread that holds this lock.
    m_slots->GiveBack(m_index);
}

std::shared_ptr<CVideoPictureSlots::Loan> CVideoPictureSlots::Borrow()
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return nullptr;
    for (int i = 0; i < kPictures; ++i) {
        const std::shared_ptr<CXShmPicture> &picture = m_pictures[std::size_t(i)];
        if (!m_lent[std::size_t(i)] && picture && picture->Size() == m_size) {
            m_lent[std::size_t(i)] = true;
            return std::make_shared<Loan>(shared_from_this(), i, picture);
        }
    }
    return nullptr;
}

std::shared_ptr<CVideoPictureSlots::Loan> CVideoPictureSlots::BorrowAt(QSize size,
                                                                       const Maker &make)
{
    int place = -1;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed || size.isEmpty())
            return nullptr;
        m_size = size;
        for (int i = 0; i < kPictures; ++i) {
            const std::size_t at = std::size_t(i);
            if (m_lent[at])
                continue;
            if (m_pictures[at] && m_pictures[at]->Size() == size) {
                m_lent[at] = true;
                return std::make_shared<Loan>(shared_from_this(), i, m_pictures[at]);
            }
            // The first slot not lent is remembered in case no picture fits. Whatever it holds has
            // another size and is replaced.
            if (place < 0)
                place = i;
        }
        if (place < 0)
            return nullptr;
        // Lent while it is made, outside the lock: making one asks the X server.
        m_lent[std::size_t(place)] = true;
        m_pictures[std::size_t(place)].reset();
    }
    std::shared_ptr<CXShmPicture> made = make(size);
    std::lock_guard lock(m_mutex);
    // Close may have run while the lock was off. The new picture is then dropped and the slot is
    // free again, as it is when none could be made.
    if (!made || m_closed) {
        m_lent[std::size_t(place)] = false;
        return nullptr;
    }
    m_pictures[std::size_t(place)] = made;
    return std::make_shared<Loan>(shared_from_this(), place, std::move(made));
}

void CVideoPictureSlots::Close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    for (int i = 0; i < kPictures; ++i) {
        if (!m_lent[std::size_t(i)])
            m_pictures[std::size_t(i)].reset();
    }
}

void CVideoPictureSlots::GiveBack(int index)
{
    std::lock_guard lock(m_mutex);
    const std::size_t at = std::size_t(index);
    m_lent[at] = false;
    // The loan holds the picture until it ends: one the window will not show again goes then.
    if (m_closed || (m_pictures[at] && m_pictures[at]->Size() != m_size))
        m_pictures[at].reset();
}
