/*
 * Forwards reads, seeks and size queries to the title until stopped_ is set, then answers without
 * touching it.
 */
#include "app/wizards/StoppableTitleStream.h"

int64_t TStoppableTitleStream::Read(void* buffer, int64_t count) { return stopped_ ? 0 : title_->Read(buffer, count); }

int64_t TStoppableTitleStream::Seek(int64_t offset, TSeekOrigin origin) {
    return stopped_ ? -1 : title_->Seek(offset, origin);
}

int64_t TStoppableTitleStream::Size() { return stopped_ ? -1 : title_->Size(); }
