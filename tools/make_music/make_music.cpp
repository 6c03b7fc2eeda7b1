// Synthesises the menu music and the radio tracks and writes them as Ogg Vorbis: hammered-string
// melodies with plucked answers, hand drums, a warm combo organ and an electric bass, in Persian
// modes with their three-quarter-tone steps. Every track is rendered on a circular buffer (a note
// ringing past the end rings on at the start, the reverb runs round twice), so it loops without a
// seam. After writing, each file is decoded again and measured: peak, loudness, offset, the step at
// the loop point and the largest sample step; a track that fails a check makes the run fail.
//
//   make_music <out dir> [track name]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// ---------------------------------------------------------------------------------------------
// The circular stereo bus.

struct Bus {
    explicit Bus(std::int64_t frames) : n(frames), l(static_cast<std::size_t>(frames)), r(l) {}
    std::int64_t n;
    std::vector<float> l, r;
    void Add(std::int64_t i, float v, float pan) {
        // Constant-power pan, -1 left .. 1 right.
        const float a = (pan + 1.0f) * 0.25f * std::numbers::pi_v<float>;
        const std::size_t k = static_cast<std::size_t>(((i % n) + n) % n);
        l[k] += v * std::cos(a);
        r[k] += v * std::sin(a);
    }
};

std::int64_t ToFrame(float seconds) {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(seconds) * kRate));
}

// A few milliseconds of fade on every edge: no note starts or stops on a step.
float Ramp(float t, float attack) {
    return t <= 0.0f ? 0.0f : (t >= attack ? 1.0f : t / attack);
}

// ---------------------------------------------------------------------------------------------
// Instruments. Each renders one note onto the bus at `t0` seconds.

// Hammered strings: three slightly detuned strings per course, stiff-string partials that die
// faster the higher they are, a bright hammer at the start.
void Santur(Bus& bus, float t0, float f, float vel, float pan) {
    const float len = 2.6f;
    const float detune[3] = {-0.0011f, 0.0f, 0.0013f};
    const std::int64_t s0 = ToFrame(t0), count = ToFrame(len);
    for (std::int64_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float v = 0.0f;
        for (int k = 1; k <= 7; ++k) {
            const float fk = f * k * std::sqrt(1.0f + 0.0003f * k * k);
            if (fk > 12000.0f) break;
            const float amp = (k == 1 ? 1.0f : 0.75f / std::pow(static_cast<float>(k), 0.9f));
            const float decay = 1.4f + 0.8f * k;
            const float e = std::exp(-decay * t);
            for (float d : detune) v += amp * e * std::sin(kTau * fk * (1.0f + d) * t + 0.7f * k);
        }
        v *= Ramp(t, 0.0015f) * (1.0f - Ramp(t - (len - 0.05f), 0.05f));
        bus.Add(s0 + i, v * vel * 0.11f, pan);
    }
}

// Plucked long-necked lute: nasal middle partials, a pick that starts a little sharp.
void Tar(Bus& bus, float t0, float f, float vel, float pan) {
    const float len = 1.6f;
    const std::int64_t s0 = ToFrame(t0), count = ToFrame(len);
    float phase[12] = {};
    for (std::int64_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float bend = 1.0f + 0.006f * std::exp(-t / 0.025f);
        float v = 0.0f;
        for (int k = 1; k <= 11; ++k) {
            const float fk = f * k * bend;
            if (fk > 11000.0f) break;
            phase[k] += kTau * fk / kRate;
            const float nasal = 1.0f + 1.6f * std::exp(-0.5f * (k - 3.5f) * (k - 3.5f) / 2.0f);
            v += nasal / k * std::exp(-(2.2f + 1.1f * k) * t) * std::sin(phase[k]);
        }
        v *= Ramp(t, 0.002f) * (1.0f - Ramp(t - (len - 0.05f), 0.05f));
        bus.Add(s0 + i, v * vel * 0.12f, pan);
    }
}

// Combo organ: a few drawbars, vibrato and a slow tremolo, soft attack and release.
void Organ(Bus& bus, float t0, float dur, float f, float vel, float pan) {
    const float release = 0.12f;
    const std::int64_t s0 = ToFrame(t0), count = ToFrame(dur + release);
    const float bars[][2] = {{0.5f, 0.35f}, {1.0f, 0.8f},  {2.0f, 0.45f},
                             {3.0f, 0.3f},  {4.0f, 0.14f}, {6.0f, 0.06f}};
    for (std::int64_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float depth = 0.0022f * Ramp(t, 0.4f);
        float v = 0.0f;
        for (const auto& [h, a] : bars) {
            const float fh = f * h;
            // Phase of a tone whose frequency wobbles by `vib`: the integral of fh (1 + depth sin).
            const float ph = kTau * fh * t - fh * depth / 5.6f * std::cos(kTau * 5.6f * t);
            v += a * std::sin(ph);
        }
        const float trem = 1.0f - 0.12f * (0.5f + 0.5f * std::sin(kTau * 6.3f * t));
        const float env = Ramp(t, 0.035f) * (1.0f - Ramp(t - dur, release));
        bus.Add(s0 + i, v * trem * env * vel * 0.045f, pan);
    }
}

// Electric bass: round fundamental, a little second harmonic, plucked decay.
void Bass(Bus& bus, float t0, float dur, float f, float vel) {
    const float release = 0.04f;
    const std::int64_t s0 = ToFrame(t0), count = ToFrame(dur + release);
    for (std::int64_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float v = std::sin(kTau * f * t) + 0.35f * std::sin(kTau * 2 * f * t) * std::exp(-4.0f * t) +
                        0.12f * std::sin(kTau * 3 * f * t) * std::exp(-7.0f * t);
        const float env = Ramp(t, 0.004f) * std::exp(-1.6f * t) * (1.0f - Ramp(t - dur, release));
        bus.Add(s0 + i, v * env * vel * 0.22f, 0.0f);
    }
}

struct Noise {
    std::mt19937 rng;
    float lp = 0.0f;
    float White() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng); }
};

// Goblet drum: the deep "dom" in the middle of the skin, the dry "tak" on the rim.
void Dom(Bus& bus, Noise& nz, float t0, float vel, float pan) {
    const std::int64_t s0 = ToFrame(t0), count = ToFrame(0.6f);
    float ph = 0.0f;
    for (std::int64_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f = 82.0f + 70.0f * std::exp(-t / 0.035f);
        ph += kTau * f / kRate;
        float v = std::sin(ph) * std::exp(-6.5f * t) + 0.25f * nz.White() * std::exp(-60.0f * t);
        v *= Ramp(t, 0.001f) * (1.0f - Ramp(t - 0.55f, 0.05f));
        bus.Add(s0 + i, v * vel * 0.34f, pan);
    }
}

void Tak(Bus& bus, Noise& nz, float t0, float vel, float pan) {
    const std::int64_t s0 = ToFrame(t0), count = ToFrame(0.18f);
    float hp = 0.0f, prev = 0.0f;
    for (std::int64_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float w = nz.White();
        hp = 0.85f * (hp + w - prev);  // one-pole high-pass: the dry slap
        prev = w;
        float v =
            0.5f * hp * std::exp(-45.0f * t) + 0.6f * std::sin(kTau * 540.0f * t) * std::exp(-38.0f * t);
        v *= Ramp(t, 0.0008f) * (1.0f - Ramp(t - 0.15f, 0.03f));
        bus.Add(s0 + i, v * vel * 0.22f, pan);
    }
}

// Frame drum: a low thump and the rings' shimmer.
void Daf(Bus& bus, Noise& nz, float t0, float vel, float thump, float pan) {
    const std::int64_t s0 = ToFrame(t0), count = ToFrame(0.45f);
    float hp = 0.0f, prev = 0.0f;
    for (std::int64_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float w = nz.White();
        hp = 0.7f * (hp + w - prev);
        prev = w;
        const float rings = hp * std::exp(-11.0f * t) * (0.75f + 0.25f * std::sin(kTau * 31.0f * t));
        float v = 0.32f * rings + thump * std::sin(kTau * 68.0f * t) * std::exp(-9.0f * t);
        v *= Ramp(t, 0.001f) * (1.0f - Ramp(t - 0.4f, 0.05f));
        bus.Add(s0 + i, v * vel * 0.25f, pan);
    }
}

// ---------------------------------------------------------------------------------------------
// Modes, in cents above the tonic. 150 and 850 are the "koron" steps, a quarter tone under.

struct Mode {
    const char* name;
    int cents[7];
};
constexpr Mode kShur{"shur", {0, 150, 300, 500, 700, 800, 1000}};
constexpr Mode kEsfahan{"esfahan", {0, 200, 300, 500, 700, 850, 1100}};
constexpr Mode kChahargah{"chahargah", {0, 150, 400, 500, 700, 850, 1100}};
constexpr Mode kHomayoun{"homayoun", {0, 150, 400, 500, 700, 800, 1000}};
constexpr Mode kMahur{"mahur", {0, 200, 400, 500, 700, 900, 1100}};

float DegreeHz(const Mode& m, float tonic, int degree) {
    const int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int d = degree - oct * 7;
    return tonic * std::pow(2.0f, (oct * 1200 + m.cents[d]) / 1200.0f);
}

int Interval(const Mode& m, int from, int to) {
    const int a = m.cents[((from % 7) + 7) % 7], b = m.cents[((to % 7) + 7) % 7];
    return ((b - a) % 1200 + 1200) % 1200;
}

// ---------------------------------------------------------------------------------------------
// A track: a mode, a tempo, a groove and a form, played by a seeded hand.

enum class Lead { Santur, Tar, Organ };

struct Track {
    const char* file;
    Mode mode;
    float tonic;   // Hz of degree 0 in the melody's middle octave
    float eighth;  // seconds
    int steps;     // eighths per bar: 6 for 6/8, 8 for 4/4
    int bars;
    unsigned seed;
    Lead lead;
    bool daf;                // frame drum instead of the goblet drum
    bool disco;              // straight eighths on the frame drum's rings
    std::vector<int> roots;  // one organ and bass root degree per bar of an eight-bar section
};

struct Note {
    int step;  // eighths from the phrase start
    int len;   // eighths
    int degree;
};

// A two-bar motif: rhythm cells that fill the bars, pitches walking mostly by step and landing on
// `goal` at the end.
std::vector<Note> Motif(std::mt19937& rng, int steps, int start, int goal) {
    static const std::vector<std::vector<int>> cells6 = {
        {3, 3}, {2, 1, 3}, {1, 1, 1, 3}, {2, 1, 2, 1}, {1, 1, 1, 1, 2}};
    static const std::vector<std::vector<int>> cells8 = {
        {2, 2, 2, 2}, {3, 3, 2}, {1, 1, 2, 2, 2}, {2, 1, 1, 4}, {1, 1, 1, 1, 4}};
    const auto& cells = steps == 6 ? cells6 : cells8;
    std::vector<Note> out;
    int at = 0, deg = start;
    for (int bar = 0; bar < 2; ++bar) {
        const auto& cell = cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(rng)];
        for (int len : cell) {
            out.push_back({at, len, deg});
            at += len;
            const int r = std::uniform_int_distribution<int>(0, 9)(rng);
            const int move = r < 3 ? 1 : r < 6 ? -1 : r < 7 ? 2 : r < 8 ? -2 : 0;
            deg = std::clamp(deg + move, -2, 9);
        }
    }
    // The last note lands on the goal; the one before leads into it by step.
    out.back().degree = goal;
    if (out.size() > 1) out[out.size() - 2].degree = goal + (out[out.size() - 2].degree > goal ? 1 : -1);
    return out;
}

struct Player {
    const Track& tr;
    Bus& bus;
    std::mt19937 rng;
    Noise nz;
    float Humanise(float t) { return t + std::uniform_real_distribution<float>(-0.004f, 0.004f)(rng); }
    float Vel(float v) { return v * std::uniform_real_distribution<float>(0.88f, 1.06f)(rng); }
    float Hz(int degree, int octave = 0) { return DegreeHz(tr.mode, tr.tonic, degree + 7 * octave); }

    // A melody note on the lead or answering instrument; long hammered notes become a tremolo.
    void Play(Lead who, float t, float lenSec, int degree, float vel, int octave = 0) {
        const float f = Hz(degree, octave);
        switch (who) {
            case Lead::Santur:
                if (lenSec >= 2.5f * tr.eighth) {
                    for (float s = 0.0f; s < lenSec - 0.04f; s += 0.075f)
                        Santur(bus, Humanise(t + s), f, Vel(vel) * (s == 0.0f ? 1.0f : 0.55f), 0.25f);
                } else {
                    Santur(bus, Humanise(t), f, Vel(vel), 0.25f);
                    Santur(bus, Humanise(t + 0.01f), f * 2.0f, Vel(vel) * 0.25f, 0.35f);
                }
                break;
            case Lead::Tar:
                // A grace from the step above, as a lute player leans into a note.
                if (lenSec >= 2.0f * tr.eighth)
                    Tar(bus, Humanise(t - 0.05f), Hz(degree + 1, octave), Vel(vel) * 0.5f, -0.3f);
                Tar(bus, Humanise(t), f, Vel(vel), -0.3f);
                break;
            case Lead::Organ:
                Organ(bus, t, lenSec * 0.95f, f, Vel(vel) * 1.3f, -0.1f);
                break;
        }
    }

    void Drums(float barT, int bar, bool fill, float level) {
        const float e = tr.eighth;
        if (tr.daf) {
            for (int s = 0; s < tr.steps; ++s) {
                const bool down = s == 0 || s == tr.steps / 2;
                if (down)
                    Daf(bus, nz, Humanise(barT + s * e), Vel(level), 0.9f, 0.1f);
                else if (tr.disco || s % 2 == 1)
                    Daf(bus, nz, Humanise(barT + s * e), Vel(level) * 0.45f, 0.0f, 0.15f);
            }
        }
        // The goblet drum's patterns: "dom . tak dom tak tak" in six, a walking one in four.
        static const char* six = "D.tDtt";
        static const char* four = "D.tDD.tt";
        const char* pat = tr.steps == 6 ? six : four;
        const float drumLevel = tr.daf ? 0.55f * level : level;
        for (int s = 0; s < tr.steps; ++s) {
            const float t = barT + s * e;
            if (fill && s >= tr.steps / 2) {
                // A roll of taks into the next section.
                for (int k = 0; k < 2; ++k)
                    Tak(bus, nz, Humanise(t + k * e / 2), Vel(drumLevel) * (0.6f + 0.2f * k), -0.1f);
                continue;
            }
            if (pat[s] == 'D') Dom(bus, nz, Humanise(t), Vel(drumLevel), -0.05f);
            if (pat[s] == 't') Tak(bus, nz, Humanise(t), Vel(drumLevel) * (s % 2 ? 0.8f : 1.0f), -0.15f);
        }
        (void)bar;
    }

    // Organ pad and bass on the bar's root: only the notes that sit in tune with it are stacked.
    void Harmony(float barT, int root, float organLevel, float bassLevel) {
        const float barLen = tr.eighth * tr.steps;
        std::vector<int> chord = {root};
        for (int up : {2, 4}) {
            const int iv = Interval(tr.mode, root, root + up);
            if (std::abs(iv - 300) <= 10 || std::abs(iv - 400) <= 10 || std::abs(iv - 700) <= 10)
                chord.push_back(root + up);
        }
        if (organLevel > 0.0f)
            for (int d : chord)
                Organ(bus, barT, barLen - 0.02f, Hz(d, -1), organLevel, d == root ? 0.0f : -0.4f);
        if (bassLevel <= 0.0f) return;
        const bool fifthInTune = std::abs(Interval(tr.mode, root, root + 4) - 700) <= 10;
        const int fifth = fifthInTune ? root + 4 : root + 7;
        const std::vector<std::pair<int, int>> line =
            tr.steps == 6 ? std::vector<std::pair<int, int>>{{0, root}, {3, fifth}, {5, root + 7}}
                          : std::vector<std::pair<int, int>>{{0, root}, {3, root + 7}, {4, fifth}, {6, root}};
        for (std::size_t i = 0; i < line.size(); ++i) {
            const int next = i + 1 < line.size() ? line[i + 1].first : tr.steps;
            Bass(bus, Humanise(barT + line[i].first * tr.eighth), (next - line[i].first) * tr.eighth * 0.9f,
                 Hz(line[i].second, -2), Vel(bassLevel));
        }
    }
};

// The form, in eight-bar sections: an opening with the pad and a hammered tremolo, the tune, the
// tune answered by the other instrument, a second tune higher up, the tune with everyone, and a
// closing section that leads back to the opening.
Bus Render(const Track& tr) {
    const float barLen = tr.eighth * tr.steps;
    Bus bus(ToFrame(barLen * tr.bars));
    Player p{tr, bus, std::mt19937(tr.seed), Noise{std::mt19937(tr.seed * 7 + 1)}};
    const int sections = tr.bars / 8;
    std::mt19937 comp(tr.seed * 13 + 5);
    // Tune A: two motifs, the second landing home; tune B reaches for the fourth and fifth.
    const std::vector<Note> a1 = Motif(comp, tr.steps, 0, 4), a2 = Motif(comp, tr.steps, 4, 0);
    const std::vector<Note> b1 = Motif(comp, tr.steps, 4, 5), b2 = Motif(comp, tr.steps, 5, 3);
    const Lead answer = tr.lead == Lead::Tar ? Lead::Santur : Lead::Tar;
    for (int s = 0; s < sections; ++s) {
        const int kind = s == 0 ? 0 : s == sections - 1 ? 5 : 1 + (s - 1) % 4;
        for (int b = 0; b < 8; ++b) {
            const int bar = s * 8 + b;
            const float barT = bar * barLen;
            const int root = tr.roots[static_cast<std::size_t>(b) % tr.roots.size()];
            const bool fill = b == 7 && kind != 5;
            p.Harmony(barT, root, kind == 0 || kind == 5 ? 0.9f : 0.65f, kind == 0 ? 0.0f : 0.9f);
            if (kind != 0)
                p.Drums(barT, bar, fill, kind == 5 ? 0.7f : 1.0f);
            else if (b >= 4)
                p.Drums(barT, bar, fill, 0.45f);
        }
        // Melody, two bars per motif.
        const auto phrase = [&](const std::vector<Note>& m, int startBar, Lead who, float vel, int octave) {
            for (const Note& n : m)
                p.Play(who, (startBar * tr.steps + n.step) * tr.eighth, n.len * tr.eighth, n.degree, vel,
                       octave);
        };
        const int base = s * 8;
        switch (kind) {
            case 0:  // opening: a slow tremolo on the tonic and the fifth
                p.Play(Lead::Santur, (base + 0) * barLen, barLen * 1.9f, 0, 0.7f);
                p.Play(Lead::Santur, (base + 2) * barLen, barLen * 1.9f, 4, 0.7f);
                p.Play(Lead::Santur, (base + 4) * barLen, barLen * 1.9f, 2, 0.75f);
                p.Play(Lead::Santur, (base + 6) * barLen, barLen * 1.4f, 1, 0.75f);
                break;
            case 1:
                phrase(a1, base, tr.lead, 0.9f, 0);
                phrase(a2, base + 2, tr.lead, 0.9f, 0);
                phrase(a1, base + 4, tr.lead, 0.9f, 0);
                phrase(a2, base + 6, tr.lead, 0.9f, 0);
                break;
            case 2:  // the answer takes every other motif
                phrase(a1, base, tr.lead, 0.85f, 0);
                phrase(a1, base + 2, answer, 0.85f, 0);
                phrase(a2, base + 4, tr.lead, 0.85f, 0);
                phrase(a2, base + 6, answer, 0.85f, 0);
                break;
            case 3:
                phrase(b1, base, tr.lead, 0.95f, 0);
                phrase(b2, base + 2, tr.lead, 0.95f, 0);
                phrase(b1, base + 4, answer, 0.9f, 0);
                phrase(a2, base + 6, tr.lead, 0.9f, 0);
                break;
            case 4:  // everyone on the tune
                phrase(a1, base, tr.lead, 0.95f, 0);
                phrase(a1, base, answer, 0.6f, -1);
                phrase(a2, base + 2, tr.lead, 0.95f, 0);
                phrase(a2, base + 2, answer, 0.6f, -1);
                phrase(b1, base + 4, tr.lead, 0.95f, 0);
                phrase(a2, base + 6, tr.lead, 0.95f, 0);
                phrase(a2, base + 6, answer, 0.6f, -1);
                break;
            case 5:  // closing: the tune once more, then the tremolo that the opening picks up
                phrase(a1, base, tr.lead, 0.8f, 0);
                phrase(a2, base + 2, tr.lead, 0.8f, 0);
                phrase(b2, base + 4, answer, 0.75f, 0);
                p.Play(Lead::Santur, (base + 6) * barLen, barLen * 1.9f, 0, 0.65f);
                break;
        }
    }
    return bus;
}

// ---------------------------------------------------------------------------------------------
// The room and the master: a small reverb and a gentle low-pass, both run twice round the loop so
// their state at the end carries into the start; then soft saturation and the final level.

struct Reverb {
    struct Comb {
        std::vector<float> buf;
        std::size_t i = 0;
        float store = 0.0f;
        float Run(float x, float fb, float damp) {
            const float y = buf[i];
            store = y * (1.0f - damp) + store * damp;
            buf[i] = x + store * fb;
            i = (i + 1) % buf.size();
            return y;
        }
    };
    struct AllPass {
        std::vector<float> buf;
        std::size_t i = 0;
        float Run(float x) {
            const float b = buf[i];
            buf[i] = x + b * 0.5f;
            i = (i + 1) % buf.size();
            return b - x;
        }
    };
    std::vector<Comb> combs;
    std::vector<AllPass> aps;
    explicit Reverb(int spread) {
        for (int len : {1116, 1188, 1277, 1356})
            combs.push_back({std::vector<float>(static_cast<std::size_t>(len + spread)), 0, 0});
        for (int len : {556, 441})
            aps.push_back({std::vector<float>(static_cast<std::size_t>(len + spread)), 0});
    }
    float Run(float x) {
        float y = 0.0f;
        for (Comb& c : combs) y += c.Run(x, 0.78f, 0.3f);
        for (AllPass& a : aps) y = a.Run(y);
        return y * 0.25f;
    }
};

void Master(Bus& bus) {
    Reverb rl(0), rr(23);
    float lpl = 0.0f, lpr = 0.0f;
    const float k = 1.0f - std::exp(-kTau * 9000.0f / kRate);
    std::vector<float> outL(bus.l.size()), outR(bus.r.size());
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < bus.l.size(); ++i) {
            const float mono = 0.5f * (bus.l[i] + bus.r[i]);
            const float wl = rl.Run(mono), wr = rr.Run(mono);
            lpl += k * (bus.l[i] + 0.22f * wl - lpl);
            lpr += k * (bus.r[i] + 0.22f * wr - lpr);
            outL[i] = lpl;
            outR[i] = lpr;
        }
    // Remove any offset, saturate softly like a warm tape, and leave headroom for the encoder.
    for (auto* ch : {&outL, &outR}) {
        double sum = 0;
        for (float v : *ch) sum += v;
        const float dc = static_cast<float>(sum / static_cast<double>(ch->size()));
        for (float& v : *ch) v = std::tanh(1.3f * (v - dc));
    }
    float peak = 1e-9f;
    for (std::size_t i = 0; i < outL.size(); ++i)
        peak = std::max({peak, std::abs(outL[i]), std::abs(outR[i])});
    const float gain = std::pow(10.0f, -2.0f / 20.0f) / peak;  // -2 dBFS before encoding
    for (std::size_t i = 0; i < outL.size(); ++i) {
        bus.l[i] = outL[i] * gain;
        bus.r[i] = outR[i] * gain;
    }
}

// ---------------------------------------------------------------------------------------------
// Ogg Vorbis out and back in.

bool Encode(const Bus& bus, const std::filesystem::path& path, const char* title) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init(&vi, 2, kRate, -1, 96000, -1) != 0) {
        std::fprintf(stderr, "vorbis_encode_init failed\n");
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x7a78 + static_cast<int>(std::strlen(title)));
    std::ofstream out(path, std::ios::binary);
    const auto writePage = [&](const ogg_page& og) {
        out.write(reinterpret_cast<const char*>(og.header), og.header_len);
        out.write(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) writePage(og);
    const std::size_t chunk = 4096;
    bool eos = false;
    for (std::size_t at = 0; !eos;) {
        const std::size_t n = std::min(chunk, bus.l.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::copy_n(bus.l.data() + at, n, buf[0]);
            std::copy_n(bus.r.data() + at, n, buf[1]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return static_cast<bool>(out);
}

struct Decoded {
    int channels = 0, rate = 0;
    std::vector<std::vector<float>> ch;
};

bool Decode(const std::filesystem::path& path, Decoded& d) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return false;
    const vorbis_info* vi = ov_info(&vf, -1);
    d.channels = vi->channels;
    d.rate = static_cast<int>(vi->rate);
    d.ch.assign(static_cast<std::size_t>(d.channels), {});
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return false;
        }
        if (n == 0) break;
        for (int c = 0; c < d.channels; ++c)
            d.ch[static_cast<std::size_t>(c)].insert(d.ch[static_cast<std::size_t>(c)].end(), pcm[c],
                                                     pcm[c] + n);
    }
    ov_clear(&vf);
    return true;
}

float Db(double v) {
    return static_cast<float>(20.0 * std::log10(std::max(v, 1e-9)));
}

// Measures the decoded file. Clicks show as sample steps far above the music's own; the loop point
// is judged against the steps around it.
bool Analyse(const std::filesystem::path& path, std::int64_t expectFrames) {
    Decoded d;
    if (!Decode(path, d)) {
        std::fprintf(stderr, "%s: cannot decode\n", path.c_str());
        return false;
    }
    const std::size_t n = d.ch[0].size();
    const double seconds = static_cast<double>(n) / d.rate;
    double peak = 0, sq = 0, dc = 0, seamWorst = 0, stepP999 = 0, stepMax = 0, localWorst = 0;
    for (const auto& c : d.ch) {
        double sum = 0;
        std::vector<float> steps(n);
        for (std::size_t i = 0; i < n; ++i) {
            peak = std::max(peak, static_cast<double>(std::abs(c[i])));
            sq += static_cast<double>(c[i]) * c[i];
            sum += c[i];
            steps[i] = std::abs(c[i] - c[(i + n - 1) % n]);
        }
        dc = std::max(dc, std::abs(sum / static_cast<double>(n)));
        // The steps in the 12 ms either side of the seam, without the seam itself.
        double local = 0;
        for (std::size_t k = 1; k <= 512; ++k)
            local = std::max({local, static_cast<double>(steps[k]), static_cast<double>(steps[n - k])});
        seamWorst = std::max(seamWorst, static_cast<double>(steps[0]));
        localWorst = std::max(localWorst, local);
        std::vector<float> sorted = steps;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n * 999 / 1000),
                         sorted.end());
        stepP999 = std::max(stepP999, static_cast<double>(sorted[n * 999 / 1000]));
        stepMax = std::max(stepMax, static_cast<double>(*std::max_element(steps.begin(), steps.end())));
    }
    const double rms = std::sqrt(sq / static_cast<double>(n * d.ch.size()));
    std::printf(
        "%-22s %d ch %d Hz %6.1f s  peak %6.2f dBFS  rms %6.2f dBFS  dc %.5f  loop step %.4f "
        "(around it %.4f)  steps p99.9 %.4f max %.4f  %6.0f kB\n",
        path.filename().c_str(), d.channels, d.rate, seconds, Db(peak), Db(rms), dc, seamWorst, localWorst,
        stepP999, stepMax, static_cast<double>(std::filesystem::file_size(path)) / 1024.0);
    bool ok = true;
    const auto fail = [&](const char* what) {
        std::fprintf(stderr, "  FAIL %s: %s\n", path.filename().c_str(), what);
        ok = false;
    };
    if (static_cast<std::int64_t>(n) != expectFrames) fail("decoded length differs from the rendered one");
    if (seconds < 60.0 || seconds > 120.0) fail("length outside 60..120 s");
    if (peak >= std::pow(10.0, -0.3 / 20.0)) fail("peak at or above -0.3 dBFS: would clip");
    if (Db(rms) < -26.0f) fail("too quiet (rms under -26 dBFS)");
    if (dc > 0.005) fail("offset above 0.005");
    if (seamWorst > std::max(localWorst * 2.0, 0.002)) fail("a step at the loop point: it would click");
    if (stepMax > std::max(stepP999 * 8.0, 0.05)) fail("a sample step far above the music's: a click");
    return ok;
}

std::vector<Track> Tracks() {
    return {
        // The menu: unhurried, bright major-like mode, hammered strings over the organ.
        {"MenuTheme",
         kMahur,
         293.66f,
         0.24f,
         6,
         56,
         11,
         Lead::Santur,
         false,
         false,
         {0, 0, 3, 3, 4, 4, 0, 4}},
        // Radio tracks.
        {"RadioTehran",
         kShur,
         293.66f,
         0.19f,
         6,
         64,
         21,
         Lead::Santur,
         false,
         false,
         {0, 0, 6, 6, 3, 3, 6, 0}},
        {"LalehzarNights",
         kEsfahan,
         261.63f,
         0.27f,
         8,
         32,
         33,
         Lead::Organ,
         false,
         false,
         {0, 0, 3, 3, 0, 0, 4, 0}},
        {"ShemiranRoad",
         kChahargah,
         261.63f,
         0.22f,
         8,
         40,
         47,
         Lead::Santur,
         true,
         true,
         {0, 0, 3, 3, 2, 2, 3, 0}},
        {"GoldenCassette",
         kHomayoun,
         196.0f,
         0.2f,
         6,
         56,
         58,
         Lead::Tar,
         true,
         false,
         {0, 0, 3, 3, 6, 6, 3, 0}},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: make_music <out dir> [track name]\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = true, any = false;
    for (const Track& tr : Tracks()) {
        if (argc == 3 && std::string(argv[2]) != tr.file) continue;
        any = true;
        Bus bus = Render(tr);
        Master(bus);
        const std::filesystem::path path = dir / (std::string(tr.file) + ".ogg");
        if (!Encode(bus, path, tr.file)) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            ok = false;
            continue;
        }
        ok = Analyse(path, bus.n) && ok;
    }
    if (!any) {
        std::fprintf(stderr, "no track named %s\n", argv[2]);
        return 2;
    }
    return ok ? 0 : 1;
}
