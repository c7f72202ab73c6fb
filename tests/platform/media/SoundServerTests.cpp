// Audio is rendered only while a sound server answers: with none at the
// address PulseAudio is given, no audio renderer joins a graph; the private
// server, once it runs, answers.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "PrivatePulseServer.h"
#include "ScopedEnvironment.h"
#include "SoundServerStandIn.h"
#include "SyntheticSource.h"
#include "platform/media/AudioRenderer.h"
#include "platform/media/GraphManager.h"
#include "platform/media/PulseSimple.h"

using namespace media_test;

namespace {

// The other tests here play sound without a server, on the silent device.
[[maybe_unused]] testing::Environment* const standIn = testing::AddGlobalTestEnvironment(new TSoundServerStandIn);

TEST(SoundServer, AudioIsRenderedOnlyWhileASoundServerAnswers) {
    if (!HavePulseServerProgram()) GTEST_SKIP() << "the pulseaudio program is not installed";
    if (!PulseSimple()) GTEST_SKIP() << "libpulse-simple.so.0 is not installed";
    const TAskedSoundServer asked;
    std::unique_ptr<TPrivatePulseServer> server;
    const struct {
        const char* name;
        bool serverRuns;
        bool rendered;
    } cases[] = {{"no server there", false, false}, {"the private server", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.serverRuns) {
            server = std::make_unique<TPrivatePulseServer>();
            ASSERT_TRUE(server->Running()) << "a private pulseaudio server did not start";
        }
        const TScopedEnvironment address("PULSE_SERVER", server ? server->Address() : std::string("unix:/nonexistent/ostrel-media"));
        EXPECT_EQ(CanRenderAudio(), c.rendered);

        const auto graph = MakeIntf<TGraphManager>();
        TSyntheticFormat format;
        format.audio = true;
        const auto source = MakeIntf<TSyntheticSource>(format);
        ASSERT_EQ(graph->AddFilter(source.get(), u"Source"), S_OK);
        EXPECT_EQ(graph->Render(source->AudioPin()) == S_OK, c.rendered);
        TIntfPtr<IPin> connected;
        EXPECT_EQ(source->AudioPin()->ConnectedTo(connected) == S_OK, c.rendered);
    }
}

} // namespace
