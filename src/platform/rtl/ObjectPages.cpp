/*
 * Gives back memory by walking the loaded objects and calling madvise on the page ranges of theirs
 * that were never written. For each object named by the caller, the read-only segments are widened
 * to whole pages, the written ranges are cut out of them, and what is left is dropped. The walks
 * share no state beyond the data pointer each one is given.
 */
#include "platform/rtl/ObjectPages.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using TRange = std::pair<std::uintptr_t, std::uintptr_t>;

// Range widened to the whole pages it touches.
TRange WholePages(TRange range, std::uintptr_t page) {
    // Page must be a power of two. With 0x1000, the range 0x1234 to 0x2001 becomes 0x1000 to
    // 0x3000.
    return {range.first & ~(page - 1), (range.second + page - 1) & ~(page - 1)};
}

bool IsSharedObject(const dl_phdr_info& info) {
    const std::string_view name = info.dlpi_name ? info.dlpi_name : "";
    // The program reports an empty name, and the vDSO is no file that could be mapped again.
    return !name.empty() && name.find("linux-vdso") == std::string_view::npos;
}

// Text relocations change pages of segments that are read-only by their flags. Dropping such pages
// would bring back the file's unrelocated bytes, so the caller skips the object.
bool RelocatesItsCode(const dl_phdr_info& info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC) continue;
        for (auto* entry = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + header.p_vaddr);
             entry->d_tag != DT_NULL; ++entry)
            if (entry->d_tag == DT_TEXTREL || (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)))
                return true;
    }
    return false;
}

// [From, To) less every range of Holes, each widened to whole pages.
std::vector<TRange> Without(TRange range, const std::vector<TRange>& holes, std::uintptr_t page) {
    std::vector<TRange> left = {range};
    for (const TRange& hole : holes) {
        const auto [from, to] = WholePages(hole, page);
        std::vector<TRange> next;
        for (const auto& [a, b] : left) {
            // Ranges are half-open, so one that only touches the hole is kept whole.
            if (to <= a || from >= b) {
                next.emplace_back(a, b);
                continue;
            }
            // A hole in the middle splits the range: 0x1000 to 0x5000 less 0x2000 to 0x3000 leaves
            // 0x1000 to 0x2000 and 0x3000 to 0x5000. A hole covering the range leaves nothing.
            if (a < from) next.emplace_back(a, from);
            if (to < b) next.emplace_back(to, b);
        }
        left = std::move(next);
    }
    return left;
}

// The pages of the object's never-written segments. A page a segment shares
// with another is mapped as the later one asks: it is left out when that is a
// written one.
std::vector<TRange> UnwrittenPages(const dl_phdr_info& info, std::uintptr_t page) {
    std::vector<TRange> readOnly, written;
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info.dlpi_phdr[i];
        const std::uintptr_t from = info.dlpi_addr + header.p_vaddr;
        const std::uintptr_t to = from + header.p_memsz;
        // The RELRO part counts as written whatever its flags say, because the linker fills it in
        // before protecting it.
        if (header.p_type == PT_GNU_RELRO || (header.p_type == PT_LOAD && (header.p_flags & PF_W)))
            written.emplace_back(from, to);
        else if (header.p_type == PT_LOAD)
            readOnly.push_back(WholePages({from, to}, page));
    }
    std::vector<TRange> pages;
    for (const TRange& range : readOnly) {
        if (range.first >= range.second) continue;
        for (const TRange& part : Without(range, written, page)) pages.push_back(part);
    }
    return pages;
}

struct TDrop {
    // Borrowed from the caller for the length of the walk.
    const std::set<std::string>* names;
    std::uintptr_t page;
    std::size_t bytes = 0;
};

} // namespace

std::set<std::string> MappedObjectNames() {
    std::set<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (IsSharedObject(*info)) static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

std::size_t DropUnwrittenPages(const std::set<std::string>& names) {
    TDrop drop{&names, static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE))};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            TDrop& drop = *static_cast<TDrop*>(data);
            if (!IsSharedObject(*info) || !drop.names->contains(info->dlpi_name) || RelocatesItsCode(*info))
                return 0;
            // MADV_DONTNEED discards private changes without a word, so a written page must not
            // get in here. A range that madvise refuses is left out of the count.
            for (const auto& [from, to] : UnwrittenPages(*info, drop.page))
                if (madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0) drop.bytes += to - from;
            return 0;
        },
        &drop);
    return drop.bytes;
}
