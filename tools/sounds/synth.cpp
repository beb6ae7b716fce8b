// Synthesis primitives: random numbers, oscillators, noise, filters, envelopes, finishing.
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {

// PolyBLEP correction around a discontinuity at phase 0; t is the phase, dt the increment.
double poly_blep(double t, double dt)
{
    if (dt <= 0.0) {
        return 0.0;
    }
    // Just after the wrap the correction climbs from -1 to 0, and just before it from 0 to 1. With
    // dt 0.1, phase 0.05 gives -0.25 and phase 0.95 gives 0.25, so the jump spreads over two
    // samples.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Scale factor that brings the signal's peak to peak_db dBFS (1 when silent).
double peak_gain(const Signal& s, double peak_db)
{
    double peak = 0.0;
    for (const double v : s) {
        peak = std::max(peak, std::fabs(v));
    }
    // A peak of 0.25 with peak_db -6 gives 0.501 / 0.25, a gain of about 2.
    return peak > 0.0 ? std::pow(10.0, peak_db / 20.0) / peak : 1.0;
}

}  // namespace

std::uint64_t Rng::next()
{
    // The state is a plain counter stepped by an odd constant, so it visits all 2^64 values before
    // repeating; the mixing below works on a copy and must not feed back into it.
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double Rng::uniform()
{
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
    // stays below 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

double Oscillator::next(double hz)
{
    // The ceiling of half a cycle per sample keeps the two correction zones of poly_blep from
    // overlapping; the floor stops the phase from running backwards.
    const double dt = std::clamp(hz / rate_, 0.0, 0.5);
    const double p = phase_;
    double v = 0.0;
    switch (wave_) {
    case Wave::Sine:
        v = std::sin(kTwoPi * p);
        break;
    case Wave::Triangle:
        v = p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
        break;
    case Wave::Saw:
        v = 2.0 * p - 1.0 - poly_blep(p, dt);
        break;
    case Wave::Square: {
        const double w = std::clamp(width_, 0.02, 0.98);
        v = p < w ? 1.0 : -1.0;
        v += poly_blep(p, dt);
        // The falling edge sits at phase w, so the phase is shifted to put that edge at 0: with w
        // 0.25, p 0.2 becomes 0.95, just before the edge.
        v -= poly_blep(std::fmod(p + 1.0 - w, 1.0), dt);
        // At width 0.25 the levels become 1.5 and -0.5, so narrow pulses peak above 1.
        v -= 2.0 * w - 1.0;  // keep the pulse centred whatever its width
        break;
    }
    }
    phase_ += dt;
    phase_ -= std::floor(phase_);
    return v;
}

double SampleHold::next(double hz)
{
    // The phase starts at 1, so the first call already draws a value. The generator is shared by
    // reference, so each draw also shifts what its other users get.
    phase_ += hz / rate_;
    if (phase_ >= 1.0) {
        phase_ -= std::floor(phase_);
        value_ = rng_.bipolar();
    }
    return value_;
}

void OnePole::set(double cutoff_hz, double rate)
{
    a_ = 1.0 - std::exp(-kTwoPi * cutoff_hz / rate);
}

double OnePole::lowpass(double x)
{
    // highpass() runs through here too, so calling both for one sample would advance the state
    // twice.
    z_ += a_ * (x - z_);
    return z_;
}

void Svf::set(double cutoff_hz, double q, double rate)
{
    // The upper limit keeps the tangent's argument at 0.45 pi, short of its pole at pi / 2.
    const double fc = std::clamp(cutoff_hz, 10.0, rate * 0.45);
    g_ = std::tan(kPi * fc / rate);
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

Svf::Out Svf::process(double x)
{
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // The integrator states carry over between samples and set() leaves them alone, which lets the
    // cutoff move mid-signal without a restart.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {v2, v1, x - k_ * v1 - v2};
}

double glide(double a, double b, double x)
{
    x = std::clamp(x, 0.0, 1.0);
    // Equal steps of x multiply by equal ratios: 800 to 200 passes 400 halfway. Both ends must be
    // nonzero and of the same sign.
    return a * std::pow(b / a, x);
}

double decay(double t, double tau)
{
    return std::exp(-t / tau);
}

double rise(double t, double attack)
{
    return attack <= 0.0 ? 1.0 : std::clamp(t / attack, 0.0, 1.0);
}

double smooth(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

double envelope(std::span<const Point> points, double t)
{
    if (points.empty()) {
        return 0.0;
    }
    if (t <= points.front().t) {
        return points.front().v;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        // The strict comparison means a chosen segment has nonzero length, so two inner points
        // sharing a time make a clean jump, with the later value holding from that instant.
        if (t < points[i].t) {
            const Point& a = points[i - 1];
            const Point& b = points[i];
            return a.v + (b.v - a.v) * (t - a.t) / (b.t - a.t);
        }
    }
    return points.back().v;
}

double saturate(double x, double drive)
{
    // Dividing by tanh(drive) maps 1 to 1 for any nonzero drive; with drive 2, an input of 0.5
    // comes out near 0.79.
    return std::tanh(x * drive) / std::tanh(drive);
}

double additive(std::span<const double> harmonics, double phase)
{
    double v = 0.0;
    for (std::size_t n = 0; n < harmonics.size(); ++n) {
        if (harmonics[n] != 0.0) {
            v += harmonics[n] * std::sin(kTwoPi * static_cast<double>(n + 1) * phase);
        }
    }
    return v;
}

void finish_one_shot(Signal& s, double rate, double fade_in, double fade_out, double peak_db)
{
    // DC blocker: y = x - x1 + r * y1 with a corner near 20 Hz.
    const double r = std::exp(-kTwoPi * 20.0 / rate);
    double x1 = 0.0;
    double y1 = 0.0;
    for (double& v : s) {
        const double y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = y;
    }
    const auto n = s.size();
    const auto in_len = static_cast<std::size_t>(fade_in * rate);
    const auto out_len = static_cast<std::size_t>(fade_out * rate);
    // Fades follow the DC blocker so that its output cannot lift the ends off zero again. A zero
    // length skips the loop and its division, and a signal shorter than the fade is only partly
    // ramped.
    for (std::size_t i = 0; i < n && i < in_len; ++i) {
        s[i] *= smooth(static_cast<double>(i) / static_cast<double>(in_len));
    }
    for (std::size_t i = 0; i < n && i < out_len; ++i) {
        s[n - 1 - i] *= smooth(static_cast<double>(i) / static_cast<double>(out_len));
    }
    // Scaling comes last because both the filter and the fades can change the peak.
    const double g = peak_gain(s, peak_db);
    for (double& v : s) {
        v *= g;
    }
}

void finish_loop(Signal& s, double peak_db)
{
    const auto n = s.size();
    if (n < 2) {
        return;
    }
    double mean = 0.0;
    for (const double v : s) {
        mean += v;
    }
    // Subtracting a constant keeps the signal periodic, whereas the running filter used for
    // one-shots would start with a transient and spoil the seam.
    mean /= static_cast<double>(n);
    for (double& v : s) {
        v -= mean;
    }
    // Start at the upward zero crossing with the smallest step: the sample is periodic, so
    // rotating keeps the loop seamless while the first and last samples sit near zero.
    std::size_t best = 0;
    double best_step = 1e30;
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before the modulo avoids unsigned underflow at i = 0, where the previous sample
        // is the last one.
        const double prev = s[(i + n - 1) % n];
        if (prev < 0.0 && s[i] >= 0.0) {
            const double step = s[i] - prev;
            if (step < best_step) {
                best_step = step;
                best = i;
            }
        }
    }
    // Without any crossing, as in silence, best is still 0 and the rotation changes nothing.
    std::rotate(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(best), s.end());
    const double g = peak_gain(s, peak_db);
    for (double& v : s) {
        v *= g;
    }
}

std::vector<std::int16_t> to_pcm16(const Signal& s)
{
    std::vector<std::int16_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const long v = std::lround(s[i] * 32767.0);
        // Clamping must precede the narrowing cast: 1.5 rounds to 49151, which would otherwise
        // wrap to -16385.
        out[i] = static_cast<std::int16_t>(std::clamp(v, -32768L, 32767L));
    }
    return out;
}

std::vector<std::int8_t> to_pcm8(const Signal& s)
{
    std::vector<std::int8_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Scaling by 127 keeps the range symmetric: -1 gives -127, and -128 is reached only by
        // overshoot.
        const long v = std::lround(s[i] * 127.0);
        out[i] = static_cast<std::int8_t>(std::clamp(v, -128L, 127L));
    }
    return out;
}

}  // namespace gen
