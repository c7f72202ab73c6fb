#include "app/wizards/DvdScan.h"

#include "app/wizards/DvdListingWords.h"
#include "engine/DvdInfo.h"

namespace {

// Handed from the worker to the answer.
struct TScanned {
    std::unique_ptr<TDvdInfo> info;
    String failure;
};

} // namespace

TDvdScan::TDvdScan(const String& path, TAnswer answer, TDvdNavigationOpener open) {
    auto scanned = std::make_shared<TScanned>();
    work_ = std::make_unique<TDiscWork>(
        [scanned, path, open = std::move(open)](std::stop_token stop) {
            try {
                scanned->info = std::make_unique<TDvdInfo>(path, open, stop);
            } catch (const std::exception& error) {
                scanned->failure = DvdOpenFailureWords(error);
            }
        },
        [scanned, answer = std::move(answer)] { answer(std::move(scanned->info), scanned->failure); });
}
