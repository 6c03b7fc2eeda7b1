#pragma once
// 31 bools packed into the bits of a non-negative int, so a set of flags fits one stored int.
#include <array>
#include <string>

class BitwiseFlag {
  public:
    static constexpr int CAPACITY = 31;

    // Write access through flags[i] = value; checks the index before anything changes.
    class Reference {
      public:
        operator bool() const { return owner_._flags[static_cast<std::size_t>(index_)]; }
        Reference& operator=(bool value) {
            owner_._flags[static_cast<std::size_t>(index_)] = value;
            return *this;
        }
        Reference& operator=(const Reference& other) { return *this = static_cast<bool>(other); }
        Reference(const Reference&) = default;

      private:
        friend class BitwiseFlag;
        Reference(BitwiseFlag& owner, int index) : owner_(owner), index_(index) {}
        BitwiseFlag& owner_;
        int index_;
    };

    BitwiseFlag() = default;

    // An index outside 0..30 throws std::out_of_range("<index>is out of range").
    bool operator[](int index) const;
    Reference operator[](int index);

    int ToInt() const;
    // Flag i = (value >> i) is odd; a negative value therefore gives all flags false.
    static BitwiseFlag FromInt(int value);
    // 2^p for p >= 1, 1 for p <= 0; p above 30 throws like a bad index, as 2^31 is no int.
    static int PowTwo(int p);
    void ResetAll();
    // Flags 30 down to 0 as '1'/'0', then '=', then ToInt().
    std::string ToString() const;

  private:
    static void Check(int index);
    std::array<bool, CAPACITY> _flags{};
};
