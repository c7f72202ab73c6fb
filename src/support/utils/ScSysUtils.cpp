/*
 * Keeps a process-wide list of open named views and counts the opens of each, so that a second
 * open in the process finds the first view instead of mapping the object again. OpenSharedMemory
 * and CloseSharedView take SharedListLock before they search or change the list. The unit's start
 * and finish switch that lock on and off, while the list itself outlives both.
 */
#include "support/utils/ScSysUtils.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/rtl/Format.h"
#include "support/utils/NamedObjectFile.h"
#include "support/utils/ScSynch.h"
#include "support/utils/SupportUnit.h"

namespace {

// Identifiers 0xF020-0xF02F.
constexpr TResStringRec SCannotCreateEmptyMMF{0xF020, u"The MMF named \"%s\" cannot be created empty"};

constexpr const TResStringRec* ScSysUtilsStrings[] = {&SCannotCreateEmptyMMF};

struct TSharedView {
    String name;
    std::unique_ptr<TNamedObjectFile> file;
    int references;
};

// The views this process has open, newest first, under SharedListLock.
class TSharedViews {
public:
    std::vector<TSharedView> items;

    auto FindName(const String& name) {
        return std::find_if(items.begin(), items.end(), [&](const TSharedView& item) { return SameText(item.name, name); });
    }
    auto FindView(const void* view) {
        return std::find_if(items.begin(), items.end(), [&](const TSharedView& item) { return item.file->Data() == view; });
    }
};

// Never destroyed: a view stays mapped until the process ends, for the static
// objects whose destructors still write to theirs (the unit versioning's slot).
TSharedViews& SharedViews() {
    static auto* views = new TSharedViews;
    return *views;
}

TNamedObjectFile::TView ViewFor(uint32_t desiredAccess) {
    // Compared whole, not by bit: FILE_MAP_ALL_ACCESS (0xF001F) also contains bit 0x0001 and must
    // pass on to the write test, where 0xF001F & 0x0002 makes it ReadWrite.
    if (desiredAccess == FILE_MAP_COPY) return TNamedObjectFile::TView::CopyOnWrite;
    return desiredAccess & FILE_MAP_WRITE ? TNamedObjectFile::TView::ReadWrite : TNamedObjectFile::TView::ReadOnly;
}

std::atomic<TScIntfCriticalSection*> ListLock{nullptr};
std::atomic<bool> Finished{false};

void StartSysUtils() { Finished = false; }

void FinishSysUtils() {
    // Set before the lock goes, so that a later SharedListLock answers null instead of making a
    // new lock.
    Finished = true;
    delete ListLock.exchange(nullptr);
}

} // namespace

extern const TSupportUnit ScSysUtilsUnit{u"ScSysUtils", SC_UNIT_VERSION("src/support/utils/ScSysUtils.cpp"), ScSysUtilsStrings,
                                         StartSysUtils, FinishSysUtils};

TIntfPtr<IInterface> SharedListLock() {
    if (Finished) return nullptr;
    TScIntfCriticalSection* lock = ListLock.load();
    if (!lock) {
        auto made = std::make_unique<TScIntfCriticalSection>();
        // When another thread has stored its lock first, the exchange fails and puts that pointer
        // in lock; made then frees the unused one.
        if (ListLock.compare_exchange_strong(lock, made.get())) lock = made.release();
    }
    return TIntfPtr<IInterface>(lock);
}

void ZeroFill(void* buffer, ptrdiff_t size) {
    // A negative size must stop here: as size_t, -1 would be the largest length there is.
    if (size > 0) std::memset(buffer, 0, static_cast<size_t>(size));
}

int OpenSharedMemory(void*& view, const String& name, size_t size, uint32_t desiredAccess) {
    view = nullptr;
    TSharedViews& views = SharedViews();
    const TIntfPtr<IInterface> lock = SharedListLock();
    if (auto item = views.FindName(name); item != views.items.end()) {
        ++item->references;
        view = item->file->Data();
        return ERROR_ALREADY_EXISTS;
    }
    auto file = TNamedObjectFile::Open(TNamedObjectFile::TKind::SharedMemory, name, size, ViewFor(desiredAccess));
    if (!file) throw ESharedMemError(Format(LoadResString(SCannotCreateEmptyMMF), {name}));
    // Read before the file is moved into the list, which leaves this pointer null.
    const int result = file->Existed() ? ERROR_ALREADY_EXISTS : 0;
    view = file->Data();
    views.items.insert(views.items.begin(), TSharedView{name, std::move(file), 1});
    return result;
}

bool CloseSharedView(void*& view) {
    if (!view) return true;
    TSharedViews& views = SharedViews();
    const TIntfPtr<IInterface> lock = SharedListLock();
    const auto item = views.FindView(view);
    if (item == views.items.end()) return false;
    // Two opens of a name need two closes: the count goes 2, 1, 0, and at 0 the erase destroys the
    // file object.
    if (--item->references == 0) views.items.erase(item);
    view = nullptr;
    return true;
}
