#pragma once
// What the game calls where it wants memory back. Native code has no collector to run; the one
// thing worth releasing is the asset cache's entries that nothing holds any more.
namespace engine {

class Memory {
  public:
    Memory() = delete;
    // Drops unreferenced cached assets; returns how many.
    static int Collect();
};

}  // namespace engine
