// Synthesis primitives shared by the sound effects and the module's instruments: a seeded
// random generator, oscillators, noise sources, envelopes, filters and the finishing steps
// that turn a float signal into clean 16-bit or 8-bit samples. Everything is deterministic:
// no clock, no global state, no rand().
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace gen {

using Signal = std::vector<double>;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// SplitMix64: small, fast and fully reproducible from its seed.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    // Next raw 64-bit value. Called by the other draws.
    std::uint64_t next();
    // Uniform value in [0, 1). Called by noise sources and recipes.
    double uniform();
    // Uniform value in [-1, 1). Called by noise sources and recipes.
    double bipolar() { return uniform() * 2.0 - 1.0; }

private:
    std::uint64_t state_;
};

enum class Wave { Sine, Triangle, Saw, Square };

// Phase-accumulating oscillator; saw and square are band-limited with PolyBLEP so fast
// pitch sweeps do not alias into whistles.
class Oscillator {
public:
    Oscillator(Wave wave, double rate, double phase = 0.0)
        : wave_(wave), rate_(rate), phase_(phase) {}
    // Pulse width of the square wave, 0..1 (0.5 is a square). Called by recipes.
    void set_width(double width) { width_ = width; }
    // Returns the current sample at frequency hz and advances the phase. Called per sample.
    double next(double hz);

private:
    Wave wave_;
    double rate_;
    double phase_;
    double width_ = 0.5;
};

// Random value held for 1/hz seconds, as old sound chips made noise; low rates crunch.
class SampleHold {
public:
    SampleHold(Rng& rng, double rate) : rng_(rng), rate_(rate) {}
    // Returns the held value, drawing a new one when its time is up. Called per sample.
    double next(double hz);

private:
    Rng& rng_;
    double rate_;
    double phase_ = 1.0;
    double value_ = 0.0;
};

// One-pole low-pass; high-pass is the input minus the low-pass.
class OnePole {
public:
    // Sets the corner frequency. Called before or while filtering.
    void set(double cutoff_hz, double rate);
    // Filters one sample, returning the low-pass output. Called per sample.
    double lowpass(double x);
    // Filters one sample, returning the high-pass output. Called per sample.
    double highpass(double x) { return x - lowpass(x); }

private:
    double a_ = 1.0;
    double z_ = 0.0;
};

// State-variable filter (topology-preserving form), stable under fast cutoff sweeps.
class Svf {
public:
    struct Out {
        double low;
        double band;
        double high;
    };
    // Sets cutoff (clamped below Nyquist) and resonance q (0.5 = no peak). Called per sample
    // when sweeping.
    void set(double cutoff_hz, double q, double rate);
    // Filters one sample. Called per sample.
    Out process(double x);

private:
    double g_ = 0.0;
    double k_ = 2.0;
    double a1_ = 1.0;
    double a2_ = 0.0;
    double a3_ = 0.0;
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

// Exponential glide from a to b as x goes 0..1 (clamped): the natural curve for pitch and
// cutoff sweeps. Called by recipes.
double glide(double a, double b, double x);

// exp(-t / tau): the decay of struck and plucked things. Called by recipes.
double decay(double t, double tau);

// Linear rise over `attack` seconds, then 1. Called by recipes.
double rise(double t, double attack);

// Smooth 0..1 step (smoothstep) of x clamped to 0..1. Called by recipes.
double smooth(double x);

// A breakpoint of a piecewise-linear envelope.
struct Point {
    double t;
    double v;
};

// Piecewise-linear envelope through the points (sorted by t), held flat outside them.
// Called by recipes.
double envelope(std::span<const Point> points, double t);

// Soft saturation, normalised so that drive changes colour more than level. Called by recipes.
double saturate(double x, double drive);

// Band-limited single cycle built from harmonic amplitudes (index 0 = fundamental) and a
// phase in cycles. Called by the module's instrument builder.
double additive(std::span<const double> harmonics, double phase);

// Removes DC with a 20 Hz high-pass, fades the ends (seconds) and scales the peak to
// peak_db dBFS. Called by every one-shot effect.
void finish_one_shot(Signal& s, double rate, double fade_in, double fade_out, double peak_db);

// Makes a loop ready: removes the mean, rotates the (periodic) signal so it starts and ends at
// its quietest upward zero crossing, and scales the peak to peak_db dBFS. Called by looped
// effects.
void finish_loop(Signal& s, double peak_db);

// Rounds a signal in -1..1 to 16-bit PCM with clamping. Called by main for every effect.
std::vector<std::int16_t> to_pcm16(const Signal& s);

// Rounds a signal in -1..1 to signed 8-bit with clamping. Called by the instrument builder.
std::vector<std::int8_t> to_pcm8(const Signal& s);

}  // namespace gen
