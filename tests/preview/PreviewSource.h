#pragma once
// A preview source made and loaded as the player does.

#include <functional>

#include "platform/media/BaseObject.h"
#include "preview/PushSource.h"

// Creates a source, configures it (after the player's defaults: one pass,
// YV12) and loads Url; the load's result in Result.
inline TIntfPtr<TFFPushSource> LoadPreview(const String& url, HRESULT& result,
                                            const std::function<void(TFFPushSource&)>& configure = {}) {
    auto source = MakeIntf<TFFPushSource>(u"Preview source");
    source->SetLoopCount(1);
    source->SetShowMode(TAVShowMode::smYv12);
    if (configure) configure(*source);
    result = source->Load(url, nullptr);
    return source;
}
