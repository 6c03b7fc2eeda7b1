// Every fixed Persian text of the shipped catalogues is stored in its display forms: no letter of the
// basic Arabic block may be left unshaped (digits and punctuation stay as they are).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/CarDatabase.h"
#include "economy/CurrencyDB.h"
#include "economy/DriverDatabase.h"
#include "economy/EconomyTestSupport.h"
#include "economy/UtilityDatabase.h"
#include "platform/text/utf8.h"

namespace {

// An empty text passes as well, since the loop finds nothing in it, which is why the test checks
// for emptiness separately.
bool IsDisplayForm(const std::string& text) {
    for (char32_t c : engine::DecodeUtf8(text)) {
        // The first range runs from hamza to yeh, the second takes in added letters such as peh
        // and gaf. Peh stored as U+067E is caught, while its isolated form U+FB56 lies outside
        // both ranges.
        const bool basicLetter = (c >= 0x0621 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3);
        if (basicLetter) return false;
    }
    return true;
}

TEST(ShippedPersianText, IsStoredAlreadyShaped) {
    // Has to exist before the Instance calls, so that the catalogues come from the shipped asset
    // folder.
    econtest::StoreScope scope;
    std::vector<std::pair<std::string, std::string>> texts;  // where, text
    const CarDatabase* cars = CarDatabase::Instance();
    const DriverDatabase* drivers = DriverDatabase::Instance();
    const UtilityDatabase* util = UtilityDatabase::Instance();
    const CurrencyDB* currency = CurrencyDB::Instance();
    // Stops the test if a catalogue is missing, because the loops below dereference all four.
    ASSERT_TRUE(cars && drivers && util && currency);
    for (const auto& c : cars->cars) texts.emplace_back(c.carName, c.persianName);
    for (const auto& d : drivers->drivers) {
        texts.emplace_back(d.name, d.farsiName);
        texts.emplace_back(d.name + " description", d.description);
    }
    for (const auto& s : util->specialItems) {
        texts.emplace_back(s.name, s.farsiName);
        texts.emplace_back(s.name + " description", s.farsiDesc);
    }
    for (const auto& p : currency->Chests) texts.emplace_back(p.Name, p.FarsiName);
    const CurrencyDB::Texts& chest = currency->ChestTexts;
    for (const auto& [where, text] :
         {std::pair{"chest opened", &chest.Opened}, std::pair{"coins", &chest.Coins},
          std::pair{"gems", &chest.Gems}, std::pair{"and", &chest.And}})
        texts.emplace_back(where, *text);
    for (const auto& [where, text] : texts) {
        // EXPECT lets the loop go on after a failure, so one run names every bad text with its
        // place.
        EXPECT_FALSE(text.empty()) << where;
        EXPECT_TRUE(IsDisplayForm(text)) << where << ": " << text;
    }
}

}  // namespace
