#pragma once
// A disc's titles scanned off the window's thread (DiscWork.h): a disc whose
// navigation jumps about can take long to scan. Letting the scan go gives no
// answer; its worker stops after the title it scans.

#include <functional>
#include <memory>

#include "app/wizards/DiscWork.h"
#include "engine/DvdNavigation.h"

class TDvdInfo;

class TDvdScan {
public:
    // Info is null when the disc did not open, Failure then the words saying why.
    using TAnswer = std::function<void(std::unique_ptr<TDvdInfo> info, const String& failure)>;

    // GUI thread. Scans the disc, folder or image at Path through Open.
    TDvdScan(const String& path, TAnswer answer, TDvdNavigationOpener open = OpenDvdNavigationOrRaise);

private:
    std::unique_ptr<TDiscWork> work_;
};
