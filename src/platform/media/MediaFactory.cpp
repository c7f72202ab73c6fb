/*
 * Maps each known class identifier to a newly made object and hands out the one interface the
 * caller asked for.
 */
#include "platform/media/MediaFactory.h"

#include "platform/media/AudioRenderer.h"
#include "platform/media/CaptureGraphBuilder.h"
#include "platform/media/GraphManager.h"
#include "platform/media/MemAllocator.h"
#include "platform/media/ReferenceClock.h"
#include "platform/media/VideoRenderer.h"

namespace {
// The by-value pointer gives up its reference on return, so the object lives on only through the
// one QueryInterface counted; if the interface is missing, the object goes away here.
template <class T>
HRESULT QueryNewObject(TIntfPtr<T> object, const TGUID& iid, void** obj) {
    return object->QueryInterface(iid, obj);
}
} // namespace

HRESULT CreateMediaObject(const TGUID& classId, const TGUID& iid, void** obj) {
    // Cleared first, so an unknown class leaves null behind.
    if (!obj) return E_POINTER;
    *obj = nullptr;
    if (classId == CLSID_MemoryAllocator) return QueryNewObject(MakeIntf<TMemAllocator>(), iid, obj);
    if (classId == CLSID_SystemClock) return QueryNewObject(MakeIntf<TSystemReferenceClock>(), iid, obj);
    if (classId == CLSID_FilterGraph) return QueryNewObject(MakeIntf<TGraphManager>(), iid, obj);
    if (classId == CLSID_CaptureGraphBuilder2) return QueryNewObject(MakeIntf<TCaptureGraphBuilder>(), iid, obj);
    if (classId == CLSID_VideoRenderer) return QueryNewObject(MakeIntf<TVideoRenderer>(), iid, obj);
    if (classId == CLSID_AudioRenderer) return QueryNewObject(MakeIntf<TAudioRenderer>(), iid, obj);
    return E_FAIL;
}
