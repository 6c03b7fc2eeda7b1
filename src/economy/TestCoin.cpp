/*
 * Drives the coin flight and the wallet boards from the keyboard; the key checks drop out under
 * NDEBUG, while FireBurst itself is compiled in every build.
 */
#include "economy/TestCoin.h"

#include "economy/CoinSystem.h"
#include "economy/CoinVisualizer.h"
#include "platform/input/input.h"
#include "platform/object/game_object.h"
#include "platform/object/transform.h"

void TestCoin::FireBurst() {
    CoinVisualizer* visualizer = CoinVisualizer::Instance();
    CoinSystem* wallet = CoinSystem::Instance();
    if (!visualizer || !wallet) return;
    const glm::vec3 from = TestPoint ? TestPoint->position() : transform()->position();
    // The callback looks the wallet up again rather than capturing it, because the coins land
    // later and the wallet found above may be gone by then.
    visualizer->ShowCoin("TestCoin", from, wallet->GetWorldCoinPos(), 25, [] {
        if (CoinSystem* w = CoinSystem::Instance()) w->AddCoin(25, false);
    });
}

void TestCoin::Update() {
#ifndef NDEBUG
    if (engine::Input::GetKeyDown("M")) FireBurst();
    CoinSystem* wallet = CoinSystem::Instance();
    if (wallet && engine::Input::GetKeyDown("Z")) wallet->SetState(VisibilityState::IsShowen);
    if (wallet && engine::Input::GetKeyDown("X")) wallet->SetState(VisibilityState::IsHidden);
#endif
}
