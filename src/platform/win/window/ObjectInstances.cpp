#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/win/core/Procedures.h"
#include "platform/win/window/Windows.h"

namespace {

// Each instance is one of a fixed pool of distinct functions, so it is a real
// WNDPROC that compares by value.
constexpr size_t kInstances = 4096;

struct TInstance {
    TWndMethod method;
    TWndContextProc direct = nullptr; // with its context, instead of the method
    void* context = nullptr;
    int references = 0; // the maker's until freed, plus one per installation
    int running = 0;    // calls in progress
    bool freed = true;  // by its maker (or never made)
    uint32_t nextFree = 0;
};

LRESULT CallInstance(size_t index, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

template <size_t I>
LRESULT Trampoline(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallInstance(I, hwnd, message, wParam, lParam);
}

template <size_t... I>
constexpr std::array<WNDPROC, sizeof...(I)> MakeTrampolines(std::index_sequence<I...>) {
    return {&Trampoline<I>...};
}

constexpr std::array<WNDPROC, kInstances> trampolines = MakeTrampolines(std::make_index_sequence<kInstances>());

class TPool {
public:
    TPool() {
        for (size_t i = 0; i < kInstances; ++i) {
            indexOf_.emplace(trampolines[i], i);
            items_[i].nextFree = uint32_t(i + 1);
        }
        freeHead_ = 0;
        freeTail_ = kInstances - 1;
        freeCount_ = kInstances;
    }

    TInstance& operator[](size_t i) noexcept { return items_[i]; }

    // -1 for a procedure that is no instance.
    ptrdiff_t IndexOf(WNDPROC proc) const noexcept {
        const auto it = indexOf_.find(proc);
        return it == indexOf_.end() ? -1 : ptrdiff_t(it->second);
    }

    size_t Take() {
        std::lock_guard lock(mutex_);
        if (freeCount_ == 0) throw EOutOfMemory("Too many object instances");
        const size_t index = freeHead_;
        freeHead_ = items_[index].nextFree;
        --freeCount_;
        return index;
    }

    // Puts an unused instance at the end of the free list, so its function is
    // handed out again as late as possible.
    void Give(size_t index) {
        std::lock_guard lock(mutex_);
        if (freeCount_ == 0)
            freeHead_ = uint32_t(index);
        else
            items_[freeTail_].nextFree = uint32_t(index);
        freeTail_ = uint32_t(index);
        ++freeCount_;
    }

private:
    std::mutex mutex_;
    std::array<TInstance, kInstances> items_;
    std::unordered_map<WNDPROC, size_t> indexOf_;
    uint32_t freeHead_ = 0, freeTail_ = 0, freeCount_ = 0;
};

// Made by the first instance and never freed: instances may run during static
// destruction. An instance is called only after it was made, so its calls
// find the pool without asking.
TPool* pool = nullptr;

TPool& Pool() {
    if (!pool) pool = new TPool;
    return *pool;
}

// Drops what an instance no longer needs once no call of it runs.
void Settle(size_t index) {
    TInstance& instance = Pool()[index];
    if (instance.running > 0) return;
    if (instance.freed) {
        instance.method = nullptr;
        instance.direct = nullptr;
    }
    if (instance.references == 0) Pool().Give(index);
}

LRESULT CallInstance(size_t index, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TInstance& instance = (*pool)[index];
    // A plain function is copied before it is called: nothing of the instance
    // is read afterwards, so its call needs no count, and freeing the instance
    // clears it at once.
    if (const TWndContextProc direct = instance.direct) return direct(instance.context, hwnd, message, wParam, lParam);
    if (instance.freed || !instance.method) return DefWindowProcW(hwnd, message, wParam, lParam);
    // The callable stays until its last call ends; the instance is settled
    // then when it was freed or uninstalled meanwhile.
    struct TRunning {
        TInstance& instance;
        size_t index;
        ~TRunning() {
            if (--instance.running == 0 && (instance.freed || instance.references == 0)) Settle(index);
        }
    } running{instance, index};
    ++instance.running;
    return instance.method(hwnd, message, wParam, lParam);
}

} // namespace

namespace {

WNDPROC MakeInstance(TWndMethod method, TWndContextProc direct, void* context) {
    const size_t index = Pool().Take();
    TInstance& instance = Pool()[index];
    instance.method = std::move(method);
    instance.direct = direct;
    instance.context = context;
    instance.references = 1;
    instance.running = 0;
    instance.freed = false;
    return trampolines[index];
}

} // namespace

WNDPROC MakeObjectInstance(TWndMethod method) { return MakeInstance(std::move(method), nullptr, nullptr); }

WNDPROC MakeObjectInstance(TWndContextProc proc, void* context) { return MakeInstance(nullptr, proc, context); }

void FreeObjectInstance(WNDPROC proc) {
    const ptrdiff_t index = Pool().IndexOf(proc);
    if (index < 0) return;
    TInstance& instance = Pool()[index];
    if (instance.freed) return;
    instance.freed = true;
    --instance.references;
    Settle(index);
}

void RetainProcedure(WNDPROC proc) noexcept {
    const ptrdiff_t index = Pool().IndexOf(proc);
    // An instance back in the free list is not revived by a stale copy.
    if (index >= 0 && Pool()[index].references > 0) ++Pool()[index].references;
}

void ReleaseProcedure(WNDPROC proc) noexcept {
    const ptrdiff_t index = Pool().IndexOf(proc);
    if (index < 0 || Pool()[index].references == 0) return;
    --Pool()[index].references;
    Settle(index);
}
