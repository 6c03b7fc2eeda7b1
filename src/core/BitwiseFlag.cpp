/*
 * Converts between an array of 31 flags and one int, where flag i stands for the bit worth 2^i.
 * Indexed access goes through Check first, so a bad index throws before a flag is touched.
 */
#include "core/BitwiseFlag.h"

#include <stdexcept>

void BitwiseFlag::Check(int index) {
    if (index < 0 || index >= CAPACITY) throw std::out_of_range(std::to_string(index) + "is out of range");
}

bool BitwiseFlag::operator[](int index) const {
    Check(index);
    return _flags[static_cast<std::size_t>(index)];
}

BitwiseFlag::Reference BitwiseFlag::operator[](int index) {
    Check(index);
    return Reference(*this, index);
}

int BitwiseFlag::ToInt() const {
    // With all 31 flags set the sum is 2^31 - 1, the largest 32-bit int, so it cannot overflow.
    int sum = 0;
    for (int i = 0; i < CAPACITY; ++i)
        if (_flags[static_cast<std::size_t>(i)]) sum += PowTwo(i);
    return sum;
}

BitwiseFlag BitwiseFlag::FromInt(int value) {
    BitwiseFlag f;
    // For 5, flags 0 and 2 come out true. A negative odd number leaves -1 from % 2, which is not
    // 1.
    for (int i = 0; i < CAPACITY; ++i) f._flags[static_cast<std::size_t>(i)] = (value >> i) % 2 == 1;
    return f;
}

int BitwiseFlag::PowTwo(int p) {
    if (p <= 0) return 1;
    if (p >= CAPACITY) throw std::out_of_range(std::to_string(p) + "is out of range");
    return 1 << p;
}

void BitwiseFlag::ResetAll() {
    _flags.fill(false);
}

std::string BitwiseFlag::ToString() const {
    std::string text;
    text.reserve(CAPACITY + 12);
    for (int i = CAPACITY - 1; i >= 0; --i) text += _flags[static_cast<std::size_t>(i)] ? '1' : '0';
    text += '=';
    text += std::to_string(ToInt());
    return text;
}
