// Instrument synthesis for the module. Tonal instruments are built cycle by cycle from
// harmonic amplitudes, so they are band-limited and their loops join without a seam; drums
// are rendered at the rate they play at when triggered on C-3.
#include "mod_samples.h"

#include <array>
#include <iterator>
#include <cmath>
#include <functional>
#include <memory>

#include "synth.h"

namespace gen {
namespace {

// Sample rate of a note played on an Amiga-clock (PAL) tracker.
double playback_rate(int note)
{
    return 3546895.0 / note_period(note);
}

const double kDrumRate = playback_rate(kDrumNote);

// Fills harmonic amplitudes for the (fractional) cycle number c.
using HarmonicMix = std::function<void(double c, std::vector<double>& harmonics)>;

// Renders `cycles` cycles of cycle_len samples; the mix is re-evaluated every sample, so it
// may glide. Called by the tonal instrument builders.
Signal render_cycles(int cycle_len, int cycles, int harmonic_count, const HarmonicMix& mix)
{
    Signal s(static_cast<std::size_t>(cycle_len * cycles));
    std::vector<double> h(static_cast<std::size_t>(harmonic_count));
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double c = static_cast<double>(i) / cycle_len;
        mix(c, h);
        s[i] = additive(h, c - std::floor(c));
    }
    return s;
}

// Scales a signal so its peak is at `peak` (linear). Called by every builder.
void normalise(Signal& s, double peak)
{
    double m = 0.0;
    for (const double v : s) {
        m = std::max(m, std::fabs(v));
    }
    if (m > 0.0) {
        for (double& v : s) {
            v *= peak / m;
        }
    }
}

// Packs a tonal signal and its loop (in samples) into a module sample.
ModSample tonal(const char* name, int volume, const Signal& s, std::size_t loop_start,
                std::size_t loop_length)
{
    ModSample m;
    m.name = name;
    m.volume = volume;
    m.data = to_pcm8(s);
    m.loop_start = loop_start;
    m.loop_length = loop_length;
    return m;
}

// Packs a one-shot drum, padded to an even length.
ModSample one_shot(const char* name, int volume, Signal s)
{
    if (s.size() % 2 != 0) {
        s.push_back(0.0);
    }
    ModSample m;
    m.name = name;
    m.volume = volume;
    m.data = to_pcm8(s);
    return m;
}

// Each build_ function below is called once, through kInstruments, by build_instruments.

// Bass: 64-sample cycles (A-1 sounds as A2), a plucked saw-square whose filter closes over the
// first 24 cycles and then holds on a looped mellow cycle.
ModSample build_bass(const char* name, int volume)
{
    constexpr int kCycle = 64;
    constexpr int kAttack = 24;
    Signal s = render_cycles(kCycle, kAttack + 1, 28, [](double c, std::vector<double>& h) {
        const double settled = std::min(c, static_cast<double>(kAttack));
        const double corner = 3.0 + 10.0 * std::exp(-settled / 6.0);
        const double level = 0.75 + 0.25 * std::exp(-settled / 8.0);
        for (std::size_t k = 0; k < h.size(); ++k) {
            const double n = static_cast<double>(k + 1);
            const double odd_boost = (k % 2 == 0) ? 1.0 : 0.7;
            h[k] = level * odd_boost / n / (1.0 + std::pow(n / corner, 4.0));
        }
    });
    normalise(s, 0.97);
    return tonal(name, volume, s, kAttack * kCycle, kCycle);
}

// Lead: 32-sample cycles (C-2 sounds as C4), a rounded pulse with a bright onset and a looped
// 64-cycle pulse-width sweep that gives it a slow chorus.
ModSample build_lead(const char* name, int volume)
{
    constexpr int kCycle = 32;
    constexpr int kAttack = 16;
    constexpr int kLoop = 64;
    Signal s = render_cycles(kCycle, kAttack + kLoop, 14, [](double c, std::vector<double>& h) {
        const double settled = std::min(c, static_cast<double>(kAttack));
        const double sweep = c < kAttack ? 0.0 : std::sin(kTwoPi * (c - kAttack) / kLoop);
        const double width = 0.3 + 0.12 * sweep;
        const double bright = std::exp(-settled / 5.0);
        const double level = 0.85 + 0.15 * bright;
        for (std::size_t k = 0; k < h.size(); ++k) {
            const double n = static_cast<double>(k + 1);
            const double pulse = 2.0 / (n * kPi) * std::sin(n * kPi * width);
            const double rolloff = 1.0 / (1.0 + (n / 6.0) * (n / 6.0));
            h[k] = level * pulse * rolloff * (1.0 + 0.8 * bright * n / 14.0);
        }
    });
    normalise(s, 0.97);
    return tonal(name, volume, s, kAttack * kCycle, kLoop * kCycle);
}

// Arpeggio pluck: 32-sample cycles of a soft square that decays over 80 cycles to a quiet
// looped cycle, so chords played with the 0xy effect pulse in rhythm.
ModSample build_arp(const char* name, int volume)
{
    constexpr int kCycle = 32;
    constexpr int kDecay = 80;
    Signal s = render_cycles(kCycle, kDecay + 1, 11, [](double c, std::vector<double>& h) {
        const double settled = std::min(c, static_cast<double>(kDecay));
        const double level = 0.2 + 0.8 * std::exp(-settled / 22.0);
        const double corner = 4.0 + 5.0 * std::exp(-settled / 10.0);
        for (std::size_t k = 0; k < h.size(); ++k) {
            const double n = static_cast<double>(k + 1);
            const double square = (k % 2 == 0) ? 1.0 / n : 0.12 / n;
            h[k] = level * square / (1.0 + (n / corner) * (n / corner));
        }
    });
    normalise(s, 0.97);
    return tonal(name, volume, s, kDecay * kCycle, kCycle);
}

// Pad: three detuned soft saws (127, 128 and 129 cycles per 8192-sample loop, so the chorus
// beats once per loop and the loop is exact), fading in over 4096 samples. 64-sample cycles:
// C-2 sounds as C3.
ModSample build_pad(const char* name, int volume)
{
    constexpr std::size_t kLoop = 8192;
    constexpr std::size_t kSwell = 4096;
    constexpr std::array<int, 3> kCyclesPerLoop{127, 128, 129};
    constexpr int kHarmonics = 10;
    Rng rng(0xBADC0DE);
    std::array<std::array<double, kHarmonics>, 3> phases{};
    for (auto& voice : phases) {
        for (double& p : voice) {
            p = rng.uniform();
        }
    }
    Signal s(kSwell + kLoop);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = static_cast<double>(i % kLoop) / kLoop;
        double v = 0.0;
        for (std::size_t voice = 0; voice < kCyclesPerLoop.size(); ++voice) {
            for (int k = 0; k < kHarmonics; ++k) {
                const double n = k + 1.0;
                const double amp = 1.0 / n / (1.0 + (n / 4.0) * (n / 4.0));
                v += amp * std::sin(kTwoPi * (n * kCyclesPerLoop[voice] * x +
                                              phases[voice][static_cast<std::size_t>(k)]));
            }
        }
        s[i] = v * smooth(static_cast<double>(i) / kSwell);
    }
    normalise(s, 0.97);
    return tonal(name, volume, s, kSwell, kLoop);
}

// Renders a drum of `seconds` at the drum rate from a per-sample function of time.
Signal render_drum(double seconds, const std::function<double(double t)>& voice)
{
    Signal s(static_cast<std::size_t>(seconds * kDrumRate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = voice(static_cast<double>(i) / kDrumRate);
    }
    finish_one_shot(s, kDrumRate, 0.0, 0.01, -0.3);
    return s;
}

// Kick voice: a sine diving from 158 Hz to 48 Hz with a short click, lightly saturated.
std::function<double(double)> kick_voice()
{
    struct State {
        Oscillator body{Wave::Sine, kDrumRate};
        Rng rng{0x4B1C};
    };
    auto st = std::make_shared<State>();
    return [st](double t) {
        const double tone = st->body.next(48.0 + 110.0 * decay(t, 0.035)) * decay(t, 0.16);
        const double click = st->rng.bipolar() * decay(t, 0.002) * 0.4;
        return saturate(tone + click, 1.5);
    };
}

// Kick drum; pitched up in fills it doubles as a tom.
ModSample build_kick(const char* name, int volume)
{
    return one_shot(name, volume, render_drum(0.3, kick_voice()));
}

// Snare: two drum-head tones under a band of noise that rings a little longer.
ModSample build_snare(const char* name, int volume)
{
    Oscillator head(Wave::Sine, kDrumRate);
    Oscillator overtone(Wave::Sine, kDrumRate);
    OnePole low_cut;
    low_cut.set(1500.0, kDrumRate);
    Svf high_cut;
    high_cut.set(5200.0, 0.7, kDrumRate);
    Rng rng(0x5A4E);
    return one_shot(name, volume, render_drum(0.22, [&](double t) {
        const double tone =
            (head.next(185.0 * (1.0 + 0.3 * decay(t, 0.01))) + 0.5 * overtone.next(330.0)) *
            decay(t, 0.05);
        const double noise = high_cut.process(low_cut.highpass(rng.bipolar())).low * decay(t, 0.07);
        return saturate(0.5 * tone + 1.6 * noise, 1.4);
    }));
}

// Metal for the hats and the crash: six inharmonic squares plus noise above `corner` Hz.
std::function<double(double)> metal(double corner, double tau, std::uint64_t seed)
{
    struct State {
        std::array<Oscillator, 6> partials{
            Oscillator(Wave::Square, kDrumRate), Oscillator(Wave::Square, kDrumRate),
            Oscillator(Wave::Square, kDrumRate), Oscillator(Wave::Square, kDrumRate),
            Oscillator(Wave::Square, kDrumRate), Oscillator(Wave::Square, kDrumRate)};
        Svf filter;
        Rng rng{0};
    };
    auto st = std::make_shared<State>();
    st->filter.set(corner, 0.8, kDrumRate);
    st->rng = Rng(seed);
    return [st, tau](double t) {
        static constexpr std::array<double, 6> kRatios{2.0, 3.0, 4.16, 5.43, 6.79, 8.21};
        double ring = 0.0;
        for (std::size_t k = 0; k < kRatios.size(); ++k) {
            ring += st->partials[k].next(205.3 * kRatios[k]);
        }
        const double v = 0.15 * ring + st->rng.bipolar();
        return st->filter.process(v).high * decay(t, tau);
    };
}

// Closed hat: a short tick of metal.
ModSample build_hat(const char* name, int volume)
{
    return one_shot(name, volume, render_drum(0.07, metal(7000.0, 0.015, 0x4A7)));
}

// Open hat: a longer wash of metal.
ModSample build_open_hat(const char* name, int volume)
{
    return one_shot(name, volume, render_drum(0.3, metal(6500.0, 0.09, 0x0A7)));
}

// Crash on a kick: section starts need both and the drums have one channel.
ModSample build_crash(const char* name, int volume)
{
    auto kick = kick_voice();
    auto wash = metal(3500.0, 0.35, 0xC4A5);
    return one_shot(name, volume, render_drum(1.2, [&](double t) {
        return 0.8 * kick(t) + 0.7 * wash(t);
    }));
}

struct InstrumentRecipe {
    const char* name;  // sample name stored in the module
    int volume;        // default volume 0..64: the mix balance
    ModSample (*build)(const char* name, int volume);
};

constexpr InstrumentRecipe kInstruments[] = {
    {"bass", 28, build_bass},          // plucked saw-square, octave-jumping line
    {"lead", 35, build_lead},          // rounded pulse with slow width sweep: the tune
    {"arp", 21, build_arp},            // soft square pluck for 0xy chords
    {"pad", 26, build_pad},            // detuned saws for the intro and the breakdown
    {"kick", 40, build_kick},          // falling sine thump
    {"snare", 28, build_snare},        // tones plus noise
    {"closed hat", 14, build_hat},     // short metal tick
    {"open hat", 14, build_open_hat},  // longer metal wash
    {"kick+crash", 26, build_crash},   // long metal wash over a kick: section starts
};
static_assert(std::size(kInstruments) == NUM_INS, "one recipe per instrument");

}  // namespace

std::vector<ModSample> build_instruments()
{
    std::vector<ModSample> out;
    out.reserve(NUM_INS);
    for (const InstrumentRecipe& r : kInstruments) {
        out.push_back(r.build(r.name, r.volume));
    }
    return out;
}

}  // namespace gen
