// Shaping throughput on run-time Persian text: a few thousand sentences built from taxi-ride words with
// vowel marks, zero-width non-joiners, Latin words, numbers of several kinds, punctuation and line breaks
// mixed in. Items are code points of input.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/utf8.h"
#include "text/PersianChar.h"

namespace {

// Besides plain words the list holds awkward joining cases: lam-alef, a lone tatweel, a bare hamza
// and its carriers. Adding or reordering entries changes what the generator picks, so timings
// before and after are not of the same text.
const char* const kWords[] = {
    "مسافر",    "تاکسی",
    "خیابان",   "تهران",
    "میدان",    "آزادی",
    "پیکان",    "کرایه",
    "تومان",    "سلام",
    "لطفاً",     "خداحافظ",
    "بنزین",    "ماشین",
    "راننده",   "می‌خواهم",
    "برویم",    "ایستگاه",
    "چهارراه",  "پلیس",
    "جریمه",    "سکه",
    "الماس",    "هدیه",
    "بازار",    "لاله‌زار",
    "شمیران",   "ونک",
    "تجریش",    "ولیعصر",
    "فردوسی",   "مُسافِر",
    "بِفَرمایید", "لا",
    "اللّه",     "گاراژ",
    "تعمیرگاه", "پمپ",
    "نیترو",    "چراغ",
    "قرمز",     "سبز",
    "زود",      "دیر",
    "شد",       "است",
    "از",       "به",
    "با",       "که",
    "ـ",        "ء",
    "ؤ",        "ة",
    "ئی",
};
const char* const kLatin[] = {"Peykan", "OK", "VIP", "Dyane", "504", "km/h"};
const char* const kPunct[] = {"،", "؟", "!", ".", ":", "(", ")", "«", "»"};

// A small fixed generator, so every run shapes the same text.
class Lcg {
  public:
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of a generator with a power-of-two modulus repeat quickly, the lowest
        // merely alternating, so the bottom eight are dropped. Results stay below 2^24.
        return state_ >> 8;
    }
    // n must not be zero. The remainder is 0 to n - 1, so Pick(6) == 0 holds about once in six.
    std::size_t Pick(std::size_t n) { return Next() % n; }

  private:
    std::uint32_t state_ = 12345u;
};

// Four of the five equally likely kinds add something to plain ASCII digits: a decimal point, a
// minus, a percent sign or leading Persian digits, as in 42.7, -13 or 85%.
std::string Number(Lcg& rng) {
    switch (rng.Pick(5)) {
        case 0:
            return std::to_string(rng.Next() % 100000);
        case 1:
            return std::to_string(rng.Next() % 100) + "." + std::to_string(rng.Next() % 10);
        case 2:
            return "-" + std::to_string(rng.Next() % 50);
        case 3:
            return std::to_string(rng.Next() % 100) + "%";
        default:
            return "۱۴۰" + std::to_string(rng.Next() % 10);  // Persian digits then an ASCII one
    }
}

const std::vector<std::string>& Sentences() {
    // Built once, on the first call, and shared by reference afterwards. The benchmarks here call
    // it before their timed loops, so building the text is not measured.
    static const std::vector<std::string> sentences = [] {
        Lcg rng;
        std::vector<std::string> out;
        for (int s = 0; s < 3000; ++s) {
            std::string line;
            // From 4 to 17 words, as Pick(14) returns 0 to 13.
            const std::size_t words = 4 + rng.Pick(14);
            for (std::size_t w = 0; w < words; ++w) {
                if (w > 0) line += rng.Pick(12) == 0 ? "\n" : " ";
                const std::size_t kind = rng.Pick(20);
                // Of the 20 values, 0 gives a number, 1 a Latin entry and the other 18 a Persian
                // word.
                if (kind == 0)
                    line += Number(rng);
                else if (kind == 1)
                    line += kLatin[rng.Pick(std::size(kLatin))];
                else
                    line += kWords[rng.Pick(std::size(kWords))];
                // Punctuation follows its word without a space, so the shaper meets the two side
                // by side.
                if (rng.Pick(6) == 0) line += kPunct[rng.Pick(std::size(kPunct))];
            }
            out.push_back(std::move(line));
        }
        return out;
    }();
    return sentences;
}

std::size_t CodePoints(const std::vector<std::string>& texts) {
    std::size_t n = 0;
    for (const std::string& t : texts) n += engine::Utf8Length(t);
    return n;
}

template <typename Fn>
void RunUtf8(benchmark::State& state, Fn fn) {
    const PersianChar pc;
    const auto& texts = Sentences();
    for (auto _ : state)
        for (const std::string& t : texts) benchmark::DoNotOptimize(fn(pc, t));
    // One iteration shapes the whole set, so ten iterations over 200,000 code points would count
    // as 2,000,000 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * CodePoints(texts)));
    state.counters["sentences"] = static_cast<double>(texts.size());
}

void BM_UnityPersianText(benchmark::State& state) {
    RunUtf8(state, [](const PersianChar& pc, const std::string& t) { return pc.UnityPersianText(t); });
}
BENCHMARK(BM_UnityPersianText)->Unit(benchmark::kMillisecond);

void BM_Reshape(benchmark::State& state) {
    RunUtf8(state, [](const PersianChar& pc, const std::string& t) { return pc.reshape(t); });
}
BENCHMARK(BM_Reshape)->Unit(benchmark::kMillisecond);

void BM_ReshapeReverse(benchmark::State& state) {
    RunUtf8(state, [](const PersianChar& pc, const std::string& t) { return pc.reshape_reverse(t); });
}
BENCHMARK(BM_ReshapeReverse)->Unit(benchmark::kMillisecond);

// The shaping alone, without the UTF-8 conversions.
void BM_ReshapeCodePoints(benchmark::State& state) {
    const PersianChar pc;
    std::vector<std::u32string> texts;
    std::size_t chars = 0;
    for (const std::string& t : Sentences()) {
        // Decoded ahead of the timed loop. The size of a u32string counts code points, so the item
        // rate is in the same unit as in the UTF-8 cases.
        texts.push_back(engine::DecodeUtf8(t));
        chars += texts.back().size();
    }
    for (auto _ : state)
        for (const std::u32string& t : texts) benchmark::DoNotOptimize(pc.reshape(t));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * chars));
}
BENCHMARK(BM_ReshapeCodePoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
