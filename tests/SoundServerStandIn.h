#pragma once
// A program whose tests play sound without a sound server: each test starts
// as if one answered (its audio renderers play on the silent device), and a
// test that asks the server itself (TAskedSoundServer) gives the stand-in
// back when it ends. Register it once per program:
//   testing::AddGlobalTestEnvironment(new TSoundServerStandIn);

#include <gtest/gtest.h>

#include "platform/media/AudioRenderer.h"

class TSoundServerStandIn : public testing::Environment {
public:
    void SetUp() override { SetAudioProbeOverride(true); }
    void TearDown() override { SetAudioProbeOverride(std::nullopt); }
};

// For its scope, whether audio can be rendered is the server's answer.
class TAskedSoundServer {
public:
    TAskedSoundServer() { SetAudioProbeOverride(std::nullopt); }
    ~TAskedSoundServer() { SetAudioProbeOverride(true); }
    TAskedSoundServer(const TAskedSoundServer&) = delete;
    TAskedSoundServer& operator=(const TAskedSoundServer&) = delete;
};
