#pragma once

#include "interfaces/ModuleExports.h"
#include "interfaces/ModuleLoader.h"

#include "foundation/Log.h"

#include <utility>

// Owns an object made by a module library's factory and releases it through the library's
// release function. Without a release function the object lives until the process ends.
template<typename T>
class ModuleObject
{
public:
    using Destroy = void (*)(T *);

    ModuleObject() = default;
    ModuleObject(T *object, Destroy destroy) : m_object(object), m_destroy(destroy) {}
    ~ModuleObject() { Reset(); }

    ModuleObject(ModuleObject &&other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
        , m_destroy(std::exchange(other.m_destroy, nullptr))
    {
    }
    ModuleObject &operator=(ModuleObject &&other) noexcept
    {
        if (this != &other) {
            Reset();
            m_object = std::exchange(other.m_object, nullptr);
            m_destroy = std::exchange(other.m_destroy, nullptr);
        }
        return *this;
    }
    ModuleObject(const ModuleObject &) = delete;
    ModuleObject &operator=(const ModuleObject &) = delete;

    T *Get() const { return m_object; }
    T *operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    void Reset()
    {
        if (m_object && m_destroy)
            m_destroy(m_object);
        m_object = nullptr;
        m_destroy = nullptr;
    }

private:
    T *m_object = nullptr;
    Destroy m_destroy = nullptr;
};

// Loads T's module library and makes one object with its factory. Empty (and logged) when the
// library, its factory or the object is missing.
template<typename T>
ModuleObject<T> CreateModuleObject(ModuleLoader &loader)
{
    const ModuleExport &entry = ModuleExportFor(ModuleTraits<T>::kind);
    static_assert(ModuleExportFor(ModuleTraits<T>::kind).createName != nullptr,
                  "the module library of T exports no factory");
    using Create = T *(*)();
    auto create = reinterpret_cast<Create>(loader.Resolve(entry.createName));
    if (!create)
        return {};
    T *object = create();
    if (!object) {
        QV_LOG_WARN("%s returned no object", entry.createName);
        return {};
    }
    // A library without a release function keeps its object until the process ends.
    auto destroy = reinterpret_cast<typename ModuleObject<T>::Destroy>(
        loader.Resolve(entry.destroyName, true));
    return ModuleObject<T>(object, destroy);
}

template<typename T>
ModuleObject<T> CreateModuleObject()
{
    ModuleLoader loader(ModuleTraits<T>::kind);
    return CreateModuleObject<T>(loader);
}
