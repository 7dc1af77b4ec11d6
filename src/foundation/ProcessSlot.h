#pragma once

#include <tuple>

// A process-wide object that the top of the program creates and knows by its class, while the
// layers below it know the same object only through interfaces of their own. The slot holds
// the object's pointer and, on every assignment, publishes it to each lower layer's interface
// pointer, so that a lower layer never includes the top to find it:
//     ProcessSlot<XMainFrame, ILoginController> g_pdlgMain{g_pLoginController};
// Reads and calls go through the slot as through a plain pointer.
template<typename T, typename... Views>
class ProcessSlot
{
public:
    constexpr explicit ProcessSlot(Views *&...views) : m_views(views...) {}

    ProcessSlot(const ProcessSlot &) = delete;
    ProcessSlot &operator=(const ProcessSlot &) = delete;

    ProcessSlot &operator=(T *object)
    {
        m_object = object;
        std::apply([object](Views *&...view) { ((view = object), ...); }, m_views);
        return *this;
    }

    T *Get() const { return m_object; }
    operator T *() const { return m_object; }
    T *operator->() const { return m_object; }

private:
    T *m_object = nullptr;
    std::tuple<Views *&...> m_views;
};
