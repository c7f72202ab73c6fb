#pragma once
// Objects behind generational handles (region handles, paint DCs) that a
// paint makes and frees by the dozen. A freed object is reset and kept for the
// next handle, up to a small stock, so that a repaint allocates none; Reset
// brings an object back to its freshly made state and lets go of what it
// refers to, keeping only memory it can reuse. Internal.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/core/HandleTable.h"

template <class T, class Handle, void (*Reset)(T&)>
class TObjectStore {
public:
    TObjectStore() { spare_.reserve(kSpareLimit); }

    // Adds an object in its fresh state after Fill has set it up.
    template <class Fill>
    Handle Add(Fill&& fill) {
        std::unique_ptr<T> object = TakeSpare();
        fill(*object);
        std::lock_guard lock(mutex_);
        const Handle handle = table_.Add(object.get());
        object.release();
        ++count_;
        return handle;
    }
    size_t Count() {
        std::lock_guard lock(mutex_);
        return count_;
    }
    T* Find(Handle handle) const noexcept { return table_.Find(handle); }
    void Remove(Handle handle) {
        T* object;
        {
            std::lock_guard lock(mutex_);
            object = table_.Find(handle);
            if (!object) return;
            table_.Remove(handle);
            --count_;
        }
        Reset(*object);
        std::lock_guard lock(mutex_);
        if (spare_.size() < kSpareLimit)
            spare_.emplace_back(object);
        else
            delete object;
    }

private:
    // More than a paint holds at once, few enough not to keep a burst's worth.
    static constexpr size_t kSpareLimit = 64;

    std::unique_ptr<T> TakeSpare() {
        {
            std::lock_guard lock(mutex_);
            if (!spare_.empty()) {
                std::unique_ptr<T> object = std::move(spare_.back());
                spare_.pop_back();
                return object;
            }
        }
        return std::make_unique<T>();
    }

    std::mutex mutex_;
    THandleTable<T, Handle> table_;
    size_t count_ = 0;
    std::vector<std::unique_ptr<T>> spare_;
};
