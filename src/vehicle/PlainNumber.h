#pragma once
// Numbers as the reserve read-outs show them: the shortest decimal that reads back as the same
// float ("150", "7.5", "0.1"), and whole numbers rounded with halves to the even neighbour.
#include <charconv>
#include <cmath>
#include <string>

inline std::string PlainNumber(float value) {
    if (value == 0.0f) value = 0.0f;  // no "-0"
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

inline long RoundHalfEven(float value) {
    return std::lrint(value);  // the default rounding mode sends halves to the even neighbour
}
