#pragma once
// A fresh engine per test, stepped with fixed 1/60 s frames, and a component that records its hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/object/game_object.h"
#include "platform/time.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    // Declared before the engine so that hooks run by its shutdown can still write here.
    std::vector<std::string> j;
    engine::Engine engine;

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
};

// Appends "<name>.<Hook>" to a shared journal for every hook it receives.
class Recorder : public engine::Component {
  public:
    Recorder(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        if (recordFrames) Note("FixedUpdate");
    }
    void Update() override {
        updates++;
        if (recordFrames) Note("Update");
    }
    void LateUpdate() override {
        if (recordFrames) Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    bool recordFrames = false;
    int updates = 0;

  private:
    void Note(const char* hook) { journal_->push_back(tag_ + "." + hook); }
    std::vector<std::string>* journal_;
    std::string tag_;
};

}  // namespace testsupport
