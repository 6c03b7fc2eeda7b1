#pragma once
// The two currencies every price in the game is given in.

enum class CurrencyType { Coin = 0, Gem = 1 };

inline const char* CurrencyTypeName(CurrencyType t) {
    switch (t) {
        case CurrencyType::Coin:
            return "Coin";
        case CurrencyType::Gem:
            return "Gem";
    }
    return "";
}
