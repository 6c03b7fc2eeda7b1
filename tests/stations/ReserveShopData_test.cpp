// The shipped shop data keeps the shop fair, and data that cannot be right is refused with a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "economy/CoinSystem.h"
#include "economy/EconomyTestSupport.h"
#include "platform/log.h"
#include "stations/ReserveShopData.h"

namespace {

// Price per unit of each pack, ordered by the amount it gives.
template <class Pack>
std::vector<std::pair<float, float>> AmountAndUnitPrice(const std::vector<Pack>& packs, float Pack::*amount) {
    // Each pair holds the amount first and the unit price second: a pack of 50 for 3 gems becomes
    // (50, 0.06). The amount must not be zero, as it is the divisor.
    std::vector<std::pair<float, float>> out;
    for (const Pack& p : packs) out.emplace_back(p.*amount, static_cast<float>(p.price) / (p.*amount));
    // Pairs compare by their first member, so packs of equal size end up next to each other, where
    // the strict check on neighbours finds them.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ReserveShopData, TheShippedPacksArePricedFairly) {
    econtest::StoreScope scope;
    const ReserveShopData* shop = ReserveShopData::Instance();
    ASSERT_NE(shop, nullptr);
    // An empty list would let the loops below pass without checking anything, and the search for
    // the cheapest pack would read past the end.
    ASSERT_FALSE(shop->FuelPacks.empty());
    ASSERT_FALSE(shop->NitroPacks.empty());
    // The two pack types name their amount differently, so the member to read is passed in and one
    // helper serves both.
    const auto fuel = AmountAndUnitPrice(shop->FuelPacks, &UI_FuelPage::NitroPack::amount);
    const auto nitro = AmountAndUnitPrice(shop->NitroPacks, &UI_NitroPage::NitroPack::nitroAmount);
    for (const auto* list : {&fuel, &nitro})
        for (std::size_t i = 1; i < list->size(); ++i) {
            EXPECT_GT((*list)[i].first, (*list)[i - 1].first) << "no two packs of the same size";
            // Comparing neighbours is enough: if no step up in size raises the unit price, no
            // larger pack is dearer per unit than a smaller one.
            EXPECT_LE((*list)[i].second, (*list)[i - 1].second) << "a bigger pack is not dearer per unit";
        }
    for (const auto& p : shop->FuelPacks) EXPECT_GE(p.price, 1) << p.name;
    for (const auto& p : shop->NitroPacks) EXPECT_GE(p.price, 1) << p.name;

    // A new player can buy the smallest of each at once.
    auto cheapest = [](const auto& packs) {
        // The lambda is generic because the lists hold different types. It reads through the
        // iterator at once, so the list must not be empty.
        return std::min_element(packs.begin(), packs.end(),
                                [](auto& a, auto& b) { return a.price < b.price; })
            ->price;
    };
    // Each pack is held against the full starting gems on its own; the test does not ask that both
    // can be bought together.
    EXPECT_LE(cheapest(shop->FuelPacks), CoinSystem::kDefaultGem);
    EXPECT_LE(cheapest(shop->NitroPacks), CoinSystem::kDefaultGem);

    // The emergency refill is the dearest litre: it is for being stranded, not for stocking up.
    ASSERT_GT(shop->EmergencyRefillLitres, 0.0f);
    ASSERT_GE(shop->EmergencyRefillGems, 1);
    // The litres were asserted to be above zero first, since they divide here. As an example, 10
    // litres for 1 gem is 0.1 per litre, dearer than 50 for 3 at 0.06. Equal prices pass too.
    const float refillPerLitre = static_cast<float>(shop->EmergencyRefillGems) / shop->EmergencyRefillLitres;
    for (const auto& [litres, perLitre] : fuel) EXPECT_GE(refillPerLitre, perLitre) << litres << " L";
}

TEST(ReserveShopData, DataThatCannotBeRightIsRefusedWithAReason) {
    const nlohmann::json good = {{"FuelPacks", {{{"name", "Can"}, {"price", 3}, {"amount", 50}}}},
                                 {"NitroPacks", {{{"name", "Puff"}, {"price", 1}, {"nitroAmount", 5.5}}}},
                                 {"EmergencyRefill", {{"litres", 10}, {"gems", 1}}}};
    // The unchanged data must load, so each refusal below can only come from the one value that
    // was altered.
    ASSERT_TRUE(ReserveShopData::FromJson(good));
    struct Case {
        const char* what;
        nlohmann::json::json_pointer at;
        nlohmann::json value;
        const char* logged;
    } cases[] = {
        {"a free pack", "/FuelPacks/0/price"_json_pointer, 0, "price"},
        {"a pack that gives nothing", "/NitroPacks/0/nitroAmount"_json_pointer, 0, "nitroAmount"},
        {"a price in words", "/FuelPacks/0/price"_json_pointer, "three", "price"},
        {"packs that are not a list", "/NitroPacks"_json_pointer, 5, "NitroPacks"},
        {"a refill for nothing", "/EmergencyRefill/gems"_json_pointer, 0, "EmergencyRefill"},
        {"a bad colour", "/FuelPacks/0/displayColor"_json_pointer, "orange", "displayColor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so that changes do not pile up.
        nlohmann::json bad = good;
        // Indexing by pointer replaces a value or adds a missing one, which is how the colour,
        // absent from the good data, gets in.
        bad[c.at] = c.value;
        engine::LogCapture log;
        EXPECT_FALSE(ReserveShopData::FromJson(bad));
        EXPECT_TRUE(log.ContainsSubstring(c.logged));
    }
    nlohmann::json noRefill = good;
    // Taking a section away cannot be written as a new value in the table, so it has its own
    // check.
    noRefill.erase("EmergencyRefill");
    EXPECT_FALSE(ReserveShopData::FromJson(noRefill));
}

}  // namespace
