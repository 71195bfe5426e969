// ComPtr: holds one reference to an interface and releases it when it goes.
#pragma once

#include <cstddef>
#include <utility>

#include "platform/com/Unknown.h"

namespace movrel::com {

template <class Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Shares the caller's pointer: takes a reference of its own.
    explicit ComPtr(Interface* shared) : held_(shared) { AddRefHeld(); }
    // Takes over a reference the caller already owns (a creation reference, an
    // out-parameter).
    static ComPtr Adopt(Interface* owned)
    {
        ComPtr result;
        result.held_ = owned;
        return result;
    }

    ComPtr(const ComPtr& other) : held_(other.held_) { AddRefHeld(); }
    ComPtr(ComPtr&& other) noexcept : held_(std::exchange(other.held_, nullptr)) {}
    ComPtr& operator=(const ComPtr& other)
    {
        ComPtr copy(other);
        swap(copy);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~ComPtr() { Reset(); }

    Interface* Get() const { return held_; }
    Interface* operator->() const { return held_; }
    explicit operator bool() const { return held_ != nullptr; }

    // Releases what is held and gives the slot for an out-parameter.
    Interface** Put()
    {
        Reset();
        return &held_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    // Gives up the reference to the caller.
    Interface* Detach() { return std::exchange(held_, nullptr); }
    void Reset()
    {
        if (Interface* old = std::exchange(held_, nullptr))
            old->Release();
    }
    void swap(ComPtr& other) noexcept { std::swap(held_, other.held_); }

    // QueryInterface for iid into target (released first).
    template <class Other>
    HRESULT QueryInto(REFIID iid, ComPtr<Other>& target) const
    {
        if (held_ == nullptr)
            return E_POINTER;
        return held_->QueryInterface(iid, target.PutVoid());
    }

private:
    void AddRefHeld()
    {
        if (held_ != nullptr)
            held_->AddRef();
    }

    Interface* held_ = nullptr;
};

template <class A, class B>
bool operator==(const ComPtr<A>& a, const ComPtr<B>& b)
{
    return a.Get() == b.Get();
}
template <class A>
bool operator==(const ComPtr<A>& a, std::nullptr_t)
{
    return a.Get() == nullptr;
}
template <class A>
bool operator!=(const ComPtr<A>& a, std::nullptr_t)
{
    return a.Get() != nullptr;
}

}  // namespace movrel::com
