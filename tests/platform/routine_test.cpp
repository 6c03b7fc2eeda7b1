/*
 * Drives coroutine routines frame by frame and checks when they start, resume, stop and fail.
 * StartRoutine runs a body up to its first wait, and Frames(n) then advances the engine, which
 * resumes whichever waits are due. The tests see progress through plain locals handed in by
 * pointer, so those locals must outlive the routine. Several tests end by checking that
 * routineCount is back at zero.
 */
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/routine.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using engine::Routine;
using engine::Time;
using testsupport::EngineTest;

namespace {

class RoutineTest : public EngineTest {
  protected:
    struct Host : engine::Component {};
    Host* host = nullptr;
    void SetUp() override { host = GameObject::Create("Host")->AddComponent<Host>(); }
};

Routine Steps(std::vector<std::string>* log) {
    log->push_back("begin");
    co_await engine::NextFrame();
    log->push_back("frame " + std::to_string(Time::frameCount()));
    co_await engine::Seconds(0.5f);
    log->push_back("seconds");
    co_await engine::EndOfFrame();
    log->push_back("end of frame");
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenResumesOnItsWaits) {
    std::vector<std::string> log;
    Frames(1);
    host->StartRoutine(Steps(&log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    Frames(1);
    EXPECT_EQ(log.back(), "frame 2");
    const double started = Time::time();
    int frames = 0;
    // The cap of 100 frames turns a wait that does not finish into a failed check instead of a
    // hang.
    while (log.size() < 3 && frames < 100) {
        Frames(1);
        frames++;
    }
    EXPECT_GE(Time::time() - started, 0.5 - 1e-6);
    // The wait can overshoot by at most one 1/60 s frame, because it is only looked at once a
    // frame.
    EXPECT_LE(Time::time() - started, 0.5 + 1.0 / 60 + 1e-6);
    // The end-of-frame wait that follows resumes in the same frame.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "frame 2", "seconds", "end of frame"}));
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, GameTimeWaitsStopWithTimeScaleButRealTimeWaitsDoNot) {
    bool game = false, real = false;
    // The flag goes in as a parameter, not a capture: parameters are copied into the coroutine
    // frame, while the captures would die with the temporary lambda at the end of this statement.
    host->StartRoutine([](bool* flag) -> Routine {
        co_await engine::Seconds(0.2f);
        *flag = true;
    }(&game));
    host->StartRoutine([](bool* flag) -> Routine {
        co_await engine::RealSeconds(0.2f);
        *flag = true;
    }(&real));
    Time::SetTimeScale(0.0f);
    Frames(30);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1.0f);
    Frames(15);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, NestedRoutinesAndUntilAndFixedStep) {
    std::vector<std::string> log;
    bool gate = false;
    auto inner = [](std::vector<std::string>* l) -> Routine {
        l->push_back("inner start");
        co_await engine::NextFixedStep();
        // to_string turns the true flag into "1", which is the digit in the expected "inner fixed
        // 1".
        l->push_back("inner fixed " + std::to_string(Time::inFixedTimeStep()));
    };
    host->StartRoutine([](std::vector<std::string>* l, bool* g, auto innerFn) -> Routine {
        co_await innerFn(l);
        l->push_back("after inner");
        co_await engine::Until([g] { return *g; });
        l->push_back("gate open");
    }(&log, &gate, inner));
    // Awaiting a nested routine starts it at once, within the same StartRoutine call.
    EXPECT_EQ(log, (std::vector<std::string>{"inner start"}));
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner fixed 1", "after inner"}));
    gate = true;
    Frames(1);
    EXPECT_EQ(log.back(), "gate open");
}

Routine Forever(int* ticks) {
    for (;;) {
        (*ticks)++;
        co_await engine::NextFrame();
    }
}

TEST_F(RoutineTest, StoppedWithItsObjectOrComponent) {
    int ticks = 0;
    host->StartRoutine(Forever(&ticks));
    Frames(3);
    // One tick while starting, then one for each of the 3 frames.
    EXPECT_EQ(ticks, 4);

    host->gameObject()->SetActive(false);
    Frames(3);
    host->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_EQ(ticks, 4) << "deactivating stops routines for good";

    host->StartRoutine(Forever(&ticks));
    engine::Object::Destroy(host);
    Frames(3);
    // 4 from before, 1 on starting again and 1 in the frame of the destroy.
    EXPECT_EQ(ticks, 6) << "the frame of the destroy still runs it once";
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
    int after = 0;
    host->StartRoutine([](Host* h, int* a) -> Routine {
        co_await engine::NextFrame();
        h->gameObject()->SetActive(false);
        (*a)++;  // the current run continues to the next wait
        co_await engine::NextFrame();
        (*a)++;
    }(host, &after));
    Frames(5);
    // Only the first increment happens; the routine is ended at its second wait.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineAndInvoke) {
    int ticks = 0;
    auto id = host->StartRoutine(Forever(&ticks));
    int fired = 0;
    host->Invoke([&] { fired++; }, 0.25f);
    auto cancelled = host->Invoke([&] { fired += 100; }, 0.25f);
    host->StopRoutine(id);
    // The id from Invoke is stopped the same way as that of a routine.
    host->StopRoutine(cancelled);
    Frames(10);
    EXPECT_EQ(ticks, 1);
    // At 1/60 s a frame, 10 frames are about 0.17 s, short of 0.25 s; 20 frames are about 0.33 s.
    // A final count of 1, not 101, shows that the cancelled call stayed out.
    EXPECT_EQ(fired, 0);
    Frames(10);
    EXPECT_EQ(fired, 1);

    int repeats = 0;
    host->InvokeRepeating([&] { repeats++; }, 0.0f, 0.1f);
    Frames(60);
    // 60 frames are about 1 s, so a 0.1 s period gives 10 calls, give or take one at the ends.
    EXPECT_NEAR(repeats, 10, 1);
    host->CancelInvoke();
    const int before = repeats;
    Frames(30);
    EXPECT_EQ(repeats, before);
}

TEST_F(RoutineTest, StartingOnInactiveObjectIsRefused) {
    engine::LogCapture capture;
    host->gameObject()->SetActive(false);
    int ticks = 0;
    EXPECT_FALSE(host->StartRoutine(Forever(&ticks)));
    // Calling Forever runs none of its body, so a refused start leaves the counter untouched.
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(capture.ContainsSubstring("the object is inactive"));
}

TEST_F(RoutineTest, ThrowingRoutineIsEndedAndLogged) {
    engine::LogCapture capture;
    host->StartRoutine([]() -> Routine {
        co_await engine::NextFrame();
        throw std::runtime_error("boom");
    }());
    Frames(2);
    EXPECT_TRUE(capture.ContainsSubstring("boom"));
    EXPECT_EQ(engine.routineCount(), 0u);
}

}  // namespace
