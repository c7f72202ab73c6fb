#include "support/storage/XcTypes.h"

#include "platform/rtl/ClassInfo.h"

RTL_PUBLISHED_NONE(TXCLAboutInfo);
RTL_PUBLISHED(TXcComponent, c) { c.Property("AboutXCL", &TXcComponent::AboutXCL, &TXcComponent::SetAboutXCL); }

TXCLAboutInfo* XCLAboutInfo() {
    static TXCLAboutInfo info;
    return &info;
}
