// Per-frame cost of animators (UI fades, figures) and of the audio system with many voices, and
// the cost of decoding a clip.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/object/game_object.h"

namespace {

using namespace engine;

// Times whole engine frames over scenes of n animated figures or n looping sound sources, and the
// decoding of a WAV built in memory. Each frame benchmark builds its scene and runs one frame
// before timing starts, so creation and first-frame work stay out of the figures. FigureController
// supplies the one state machine that all the figures of BM_AnimatorFrame share. The two audio
// benchmarks set up the same sources and differ in the device, which is chosen before the Engine
// is constructed. BM_DecodeWav needs no engine.
std::shared_ptr<AnimatorController> FigureController() {
    auto walk = std::make_shared<AnimationClip>();
    walk->name = "Walk";
    walk->loop = true;
    walk->AddCurve("", "Transform", "localPosition.y",
                   {{0.0f, 0.0f, KeyInterpolation::Smooth}, {0.25f, 0.1f}, {0.5f, 0.0f}});
    // "Body" must match the name of the child created in BM_AnimatorFrame, as that is how the
    // curves find their object. First and last keys are equal (-5 at 0 s and at 0.5 s), so the
    // loop closes without a jump.
    walk->AddCurve("Body", "Transform", "localEulerAngles.z", {{0.0f, -5.0f}, {0.25f, 5.0f}, {0.5f, -5.0f}});
    walk->AddCurve("Body", "Transform", "localScale.y", {{0.0f, 1.0f}, {0.25f, 0.95f}, {0.5f, 1.0f}});
    walk->AddEvent(0.25f, "Step");
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Walk", AnimatorParameterType::Bool);
    c->AddState("Idle", nullptr);
    c->AddState("Walk", walk);
    // Both transitions test the same bool, so a figure whose "Walk" is set stays walking: the way
    // back needs it unset.
    c->AddTransition("Idle", "Walk").conditions = {{AnimatorConditionMode::If, "Walk"}};
    c->AddTransition("Walk", "Idle").conditions = {{AnimatorConditionMode::IfNot, "Walk"}};
    return c;
}

// N walking figures, each animating three properties on itself and a child, with a step event.
void BM_AnimatorFrame(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Engine e;
    auto controller = FigureController();
    const int n = static_cast<int>(state.range(0));
    int steps = 0;
    for (int i = 0; i < n; ++i) {
        GameObject* fig = GameObject::Create("Figure");
        GameObject::Create("Body", fig->transform());
        auto* a = fig->AddComponent<Animator>(controller);
        // The handler keeps a reference to the local counter, so no step event may fire once this
        // function has returned.
        a->AddEventHandler("Step", [&steps](const AnimationEvent&) { steps++; });
        a->SetBool("Walk", true);
    }
    e.Frame(1.0f / 60.0f);
    for (auto _ : state) e.Frame(1.0f / 60.0f);
    // Items are figures, so the rate reads as figures animated per second and can be compared
    // between the two counts.
    state.SetItemsProcessed(state.iterations() * n);
    benchmark::DoNotOptimize(steps);
}

// N playing 3D sources on the null device: the per-frame bookkeeping the game pays with or without sound.
void BM_AudioFrame(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    AudioSystem::SetPreferredDevice(AudioDevice::Null);
    Engine e;
    // One second of mono sound (44100 samples at 44100 Hz), shared by all the sources.
    auto clip = AudioClip::Create("hum", std::vector<float>(44100, 0.1f), 1, 44100);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* o = GameObject::Create("Car");
        o->transform()->SetPosition({static_cast<float>(i), 0.0f, 10.0f});
        auto* s = o->AddComponent<AudioSource>();
        s->clip = clip;
        // Without looping, the one-second clip could run out during the timed frames, which would
        // then measure idle sources.
        s->loop = true;
        s->spatialBlend = 1.0f;
        s->Play();
    }
    e.Frame(1.0f / 60.0f);
    for (auto _ : state) e.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n);
}

// The same through OpenAL Soft's mixer (loopback device), rendering each frame's samples.
void BM_AudioFrameOpenAL(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    AudioSystem::SetPreferredDevice(AudioDevice::Loopback);
    Engine e;
    auto clip = AudioClip::Create("hum", std::vector<float>(44100, 0.1f), 1, 44100);
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        GameObject* o = GameObject::Create("Car");
        o->transform()->SetPosition({static_cast<float>(i), 0.0f, 10.0f});
        auto* s = o->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->spatialBlend = 1.0f;
        s->Play();
    }
    AudioSystem& audio = AudioSystem::Get();
    // The loopback device is only a preference. If the system ended up on the null device, the run
    // is skipped rather than reporting numbers that belong to BM_AudioFrame.
    if (audio.isNullDevice()) {
        state.SkipWithError("no OpenAL loopback device");
        return;
    }
    // Room for 800 sample frames of two channels, allocated once outside the timed loop.
    // RenderLoopback is asked for the same 800, so the two numbers must change together.
    std::vector<float> out(800 * 2);
    e.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        e.Frame(1.0f / 60.0f);
        audio.RenderLoopback(out.data(), 800);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Decoding a 16-bit stereo WAV of `range` seconds at 44.1 kHz.
void BM_DecodeWav(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    const std::uint32_t frames = static_cast<std::uint32_t>(state.range(0) * 44100);
    std::vector<std::uint8_t> b = {'R',  'I',  'F', 'F', 0, 0, 0,  0, 'W', 'A', 'V',  'E',  'f', 'm',
                                   't',  ' ',  16,  0,   0, 0, 1,  0, 2,   0,   0x44, 0xAC, 0,   0,
                                   0x10, 0xB1, 2,   0,   4, 0, 16, 0, 'd', 'a', 't',  'a'};
    // Two channels of 16 bits make 4 bytes a frame: 10 s gives 441000 frames and 1764000 bytes.
    // The count must fit 32 bits, which holds up to 24347 s.
    const std::uint32_t bytes = frames * 4;
    // The data size follows its tag, low byte first as WAV requires: 1764000 is 0x1AEAA0 and goes
    // in as A0 EA 1A 00.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(bytes >> (8 * i)));
    b.resize(b.size() + bytes, 0x10);
    // The result is a temporary, so releasing it is timed along with the decoding.
    for (auto _ : state) benchmark::DoNotOptimize(AudioClip::Decode("w", b));
    state.SetBytesProcessed(state.iterations() * bytes);
}

}  // namespace

BENCHMARK(BM_AnimatorFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioFrame)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioFrameOpenAL)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeWav)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
