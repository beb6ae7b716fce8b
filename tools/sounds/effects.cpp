// Sound-effect recipes. Each recipe fills a signal of its row's length from the primitives in
// synth.h; render_effect then removes DC, fades the ends and sets the peak to -3 dBFS (looped
// effects are made periodic instead of faded). Many effects are played by the game at a
// different rate to tell events apart (up to five times faster for a warp portal, at a third
// of the speed for the shield), so recipes keep their energy low enough to survive being
// sped up and rich enough to survive being slowed down.
#include "effects.h"

#include <array>
#include <iterator>
#include <cmath>

#include "synth.h"

namespace gen {
namespace {

constexpr double kRate = kEffectRate;
constexpr double kPeakDb = -3.0;

// Time in seconds of sample i. Called by every recipe.
double at(std::size_t i)
{
    return static_cast<double>(i) / kRate;
}

// Each recipe below is called once, through kRecipes, by render_effect.

// Engine roar: filtered noise with a resonant body, a 55 Hz hum and a turbine flutter. Every
// component repeats exactly once per loop (noise from a table of the loop's length, tones with
// whole cycles per loop, filters run for a settling lap first), so the loop has no seam.
void render_ship_thrust(Signal& out, Rng& rng)
{
    const std::size_t n = out.size();
    const double period = static_cast<double>(n) / kRate;
    const auto cycles = [period](int k) { return k / period; };
    Signal white(n);
    for (double& v : white) {
        v = rng.bipolar();
    }
    Svf roar;
    roar.set(380.0, 0.8, kRate);
    Svf body;
    body.set(105.0, 2.2, kRate);
    OnePole grit_filter;
    grit_filter.set(900.0, kRate);
    OnePole swell;  // slow random surges of the roar
    swell.set(6.0, kRate);
    Oscillator hum(Wave::Saw, kRate);
    Oscillator hum_low(Wave::Sine, kRate);
    Svf hum_filter;
    hum_filter.set(260.0, 0.9, kRate);
    double prev_grit = 0.0;
    for (int lap = 0; lap < 2; ++lap) {
        for (std::size_t i = 0; i < n; ++i) {
            const double t = at(i);
            const double w = white[i];
            const double r = roar.process(w).low;
            const double b = body.process(w).band / 2.2;
            const double s = swell.lowpass(w);
            // Sparse burble: the noise differentiated and low-passed reads as combustion grit.
            const double g = grit_filter.lowpass(w - prev_grit);
            prev_grit = w;
            const double flutter = 1.0 + 0.22 * std::sin(kTwoPi * cycles(9) * t);
            const double h = hum_filter.process(hum.next(cycles(41))).low;
            const double sub = hum_low.next(cycles(41));
            const double v = (1.4 * r + 1.1 * b) * (0.75 + 6.0 * s) * flutter + 0.30 * h +
                             0.22 * sub + 0.05 * g;
            if (lap == 1) {
                out[i] = saturate(v, 1.3);
            }
        }
    }
}

// Player laser: a square and a buzzing fifth diving from 2.6 kHz, with a closing resonant
// filter and a click of noise at the front. Short, so it can repeat every few frames.
void render_ship_fire(Signal& out, Rng& rng)
{
    Oscillator square(Wave::Square, kRate);
    square.set_width(0.3);
    Oscillator fifth(Wave::Saw, kRate);
    Svf filter;
    OnePole click_filter;
    click_filter.set(2500.0, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double f = glide(2600.0, 240.0, t / 0.13);
        filter.set(glide(7000.0, 900.0, t / 0.14), 1.8, kRate);
        const double tone = 0.6 * square.next(f) + 0.3 * fifth.next(f * 1.503);
        const double click = click_filter.highpass(rng.bipolar()) * decay(t, 0.004);
        out[i] = (filter.process(tone).low + 0.5 * click) * rise(t, 0.002) * decay(t, 0.06);
    }
}

// Ship explosion: a falling sub thump, a noise roar whose filter closes over the whole tail,
// old-chip crunch noise slowing down, and scattered debris crackles. The game plays it at
// 0.7 to 0.9 of its rate, which only deepens it.
void render_explode(Signal& out, Rng& rng)
{
    const double len = at(out.size());
    Oscillator thump(Wave::Sine, kRate);
    Svf roar;
    SampleHold crunch(rng, kRate);
    OnePole crunch_filter;
    crunch_filter.set(3000.0, kRate);
    Svf debris;
    debris.set(1100.0, 1.5, kRate);
    OnePole debris_soften;
    debris_soften.set(2500.0, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double boom = thump.next(32.0 + 95.0 * decay(t, 0.07)) * decay(t, 0.22);
        roar.set(glide(3200.0, 150.0, std::pow(t / len, 0.45)), 0.7, kRate);
        const double noise =
            roar.process(rng.bipolar()).low * (0.6 * decay(t, 0.15) + 0.4 * decay(t, 0.7));
        const double grit =
            crunch_filter.lowpass(crunch.next(glide(4200.0, 160.0, t / (len * 0.75)))) *
            decay(t, 0.3);
        const double spark = rng.uniform() < 70.0 / kRate * decay(t, 0.5) ? rng.bipolar() : 0.0;
        const double crackle =
            debris_soften.lowpass(debris.process(spark * 4.0).band) * decay(t, 0.45);
        const double v = 1.1 * boom + 2.2 * noise + 0.45 * grit + 0.5 * crackle;
        out[i] = saturate(v * rise(t, 0.004), 2.0);
    }
}

// Alien blown up: crunchy stepped noise, a low square pop and a hiss, all short. Played at
// 0.8 to 2.5 times its rate (one pitch per alien slot), so the crunch stays low.
void render_alien_explode(Signal& out, Rng& rng)
{
    const double len = at(out.size());
    SampleHold crunch(rng, kRate);
    Svf crunch_filter;
    Oscillator pop(Wave::Square, kRate);
    Svf hiss;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double steps = std::round(crunch.next(glide(3000.0, 350.0, t / len)) * 3.0) / 3.0;
        crunch_filter.set(glide(6000.0, 1500.0, t / len), 0.7, kRate);
        const double grit = crunch_filter.process(steps).low;
        const double body = pop.next(glide(300.0, 55.0, t / 0.12)) * decay(t, 0.045);
        hiss.set(glide(6000.0, 500.0, t / 0.3), 0.7, kRate);
        const double air = hiss.process(rng.bipolar()).low * decay(t, 0.05);
        const double v = grit * decay(t, 0.1) + 0.8 * body + 0.6 * air;
        out[i] = saturate(v * rise(t, 0.002), 2.5);
    }
}

// Lock-on alarm: four rising chirps, each a little higher than the one before.
void render_human_seized(Signal& out, Rng& /*rng*/)
{
    constexpr double kChirp = 0.125;
    Oscillator square(Wave::Square, kRate);
    square.set_width(0.35);
    Oscillator tri(Wave::Triangle, kRate);
    Svf filter;
    filter.set(2600.0, 0.9, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double k = std::floor(t / kChirp);
        const double tc = t - k * kChirp;
        const double f = glide(620.0, 1180.0, tc / 0.09) * (1.0 + 0.06 * k);
        const double gate = rise(tc, 0.004) * (1.0 - smooth((tc - 0.095) / 0.02));
        const double tone = 0.6 * square.next(f) + 0.4 * tri.next(f);
        out[i] = filter.process(tone).low * gate;
    }
}

// Boing: a triangle whose pitch snaps down and then wobbles like a spring. It doubles as the
// menu tick (played up to 2.5 times faster), so it stays round.
void render_rebound(Signal& out, Rng& /*rng*/)
{
    Oscillator tri(Wave::Triangle, kRate);
    Oscillator shine(Wave::Sine, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double wobble = 1.0 + 0.08 * decay(t, 0.12) * std::sin(kTwoPi * 17.0 * t);
        const double f = 250.0 * (1.0 + 1.2 * decay(t, 0.01)) * wobble;
        const double v = 0.7 * tri.next(f) + 0.25 * shine.next(f * 2.0) * decay(t, 0.05);
        out[i] = v * rise(t, 0.002) * decay(t, 0.085);
    }
}

// Warp whoosh: resonant noise and a pair of tones sweeping up together, swelling and fading.
// Alien portals play it 2.5 to 5 times faster, so nearly all of it sits below 2 kHz.
void render_warp_created(Signal& out, Rng& rng)
{
    const double len = at(out.size());
    Svf whoosh;
    Oscillator tone(Wave::Sine, kRate);
    Oscillator fifth(Wave::Sine, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double x = t / len;
        whoosh.set(glide(160.0, 1700.0, smooth(x * 1.15)), 5.0, kRate);
        const double air = whoosh.process(rng.bipolar()).band / 5.0;
        const double f = glide(80.0, 950.0, std::pow(x, 0.8));
        const double phasing = 0.5 + 0.5 * std::sin(kTwoPi * 24.0 * t);
        const double sweep = (tone.next(f) + 0.5 * fifth.next(f * 1.5)) * (0.6 + 0.4 * phasing);
        const double shape = std::pow(std::sin(kPi * std::pow(x, 0.55)), 2.0);
        out[i] = (3.0 * air + 0.35 * sweep) * shape;
    }
}

// Alien shot "pew": a soft triangle falling fast, ring-modulated for an off-world edge.
void render_lander_fire(Signal& out, Rng& /*rng*/)
{
    Oscillator tri(Wave::Triangle, kRate);
    Oscillator square(Wave::Square, kRate);
    Svf filter;
    filter.set(3500.0, 0.7, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double f = glide(1500.0, 380.0, t / 0.12);
        const double ring = 0.75 + 0.25 * std::sin(kTwoPi * 90.0 * t);
        const double v = filter.process(0.6 * tri.next(f) + 0.25 * square.next(f)).low * ring;
        out[i] = v * rise(t, 0.002) * decay(t, 0.045);
    }
}

// Mutant buzz: beating saws driven into clipping, flickering at random, with arcing crackles.
void render_electric(Signal& out, Rng& rng)
{
    static constexpr std::array<Point, 4> kShape{
        {{0.0, 0.0}, {0.004, 1.0}, {0.24, 0.9}, {0.3, 0.0}}};
    Oscillator saw_a(Wave::Saw, kRate);
    Oscillator saw_b(Wave::Saw, kRate);
    Oscillator mains(Wave::Square, kRate);
    OnePole low_cut;
    low_cut.set(150.0, kRate);
    Svf tone;
    tone.set(3800.0, 1.2, kRate);
    SampleHold flicker(rng, kRate);
    Svf arc;
    arc.set(2600.0, 1.3, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double raw = saw_a.next(119.0) + 0.8 * saw_b.next(123.5) + 0.5 * mains.next(59.5);
        const double buzz = tone.process(saturate(low_cut.highpass(raw), 4.0)).low;
        const double gate = 0.55 + 0.45 * flicker.next(55.0);
        const double spark = rng.uniform() < 0.006 ? rng.bipolar() : 0.0;
        const double crackle = arc.process(spark * 3.0).band;
        out[i] = (0.7 * buzz * gate + crackle) * envelope(kShape, t);
    }
}

// Podlet swarm: three thin pulses jittering around each other under a fast wing tremolo,
// rising slightly.
void render_podlet(Signal& out, Rng& rng)
{
    static constexpr std::array<double, 3> kBase{900.0, 1130.0, 1370.0};
    static constexpr std::array<Point, 4> kShape{
        {{0.0, 0.0}, {0.005, 1.0}, {0.14, 0.7}, {0.2, 0.0}}};
    const double len = at(out.size());
    std::array<Oscillator, 3> voices{Oscillator(Wave::Square, kRate, 0.0),
                                     Oscillator(Wave::Square, kRate, 0.33),
                                     Oscillator(Wave::Square, kRate, 0.67)};
    std::array<SampleHold, 3> jitter{SampleHold(rng, kRate), SampleHold(rng, kRate),
                                     SampleHold(rng, kRate)};
    for (Oscillator& v : voices) {
        v.set_width(0.3);
    }
    Svf filter;
    filter.set(4200.0, 0.8, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double chirp = glide(0.8, 1.2, t / len);
        double sum = 0.0;
        for (std::size_t k = 0; k < voices.size(); ++k) {
            sum += voices[k].next(kBase[k] * chirp * (1.0 + 0.08 * jitter[k].next(70.0)));
        }
        const double wings = 0.6 + 0.4 * std::sin(kTwoPi * 38.0 * t);
        out[i] = filter.process(sum / 3.0).low * wings * envelope(kShape, t);
    }
}

// Alien pulse: a pulse-width-wobbling beep over a sub octave, with a closing filter. Played
// from a third of its rate (shield) to three times (baiter hum), so it carries both a body
// and an edge.
void render_alien1(Signal& out, Rng& /*rng*/)
{
    const double len = at(out.size());
    Oscillator pulse(Wave::Square, kRate);
    Oscillator sub(Wave::Sine, kRate);
    Svf filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double f = 520.0 * (1.0 + 0.12 * decay(t, 0.012));
        pulse.set_width(0.3 + 0.15 * std::sin(kTwoPi * 9.0 * t));
        filter.set(glide(4500.0, 1100.0, t / len), 1.5, kRate);
        const double v = filter.process(0.6 * pulse.next(f)).low + 0.45 * sub.next(f * 0.5);
        out[i] = v * rise(t, 0.003) * (0.35 + 0.65 * decay(t, 0.05));
    }
}

// Smart-bomb blast: detuned saws diving from 1.7 kHz to a growl under a resonant filter
// closing from 9 kHz, with a noise burst, a sub drop and a fluttering amplitude.
void render_alien2(Signal& out, Rng& rng)
{
    Oscillator saw_a(Wave::Saw, kRate);
    Oscillator saw_b(Wave::Saw, kRate);
    Oscillator square(Wave::Square, kRate);
    Oscillator sub(Wave::Sine, kRate);
    Svf zap_filter;
    Svf noise_filter;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double f = glide(1700.0, 42.0, std::pow(t / 0.7, 0.6));
        zap_filter.set(glide(9000.0, 180.0, t / 0.75), 2.8, kRate);
        const double raw = saw_a.next(f) + 0.8 * saw_b.next(f * 1.007) + 0.5 * square.next(f * 0.5);
        const double zap = zap_filter.process(raw).low * (0.7 + 0.3 * std::sin(kTwoPi * 27.0 * t));
        noise_filter.set(glide(7000.0, 250.0, t / 0.5), 0.7, kRate);
        const double noise = noise_filter.process(rng.bipolar()).low * decay(t, 0.18);
        const double drop = sub.next(glide(90.0, 30.0, t / 0.6)) * decay(t, 0.3);
        const double amp = rise(t, 0.003) * (0.6 * decay(t, 0.22) + 0.4 * decay(t, 0.45));
        out[i] = saturate((0.8 * zap + 0.6 * noise + 0.8 * drop) * amp, 2.0);
    }
}

// Warning siren: two up-and-down sweeps between 520 and 980 Hz with a nervous wobble. The
// boss plays it at half speed (a slow, low wail), the baiter at double (a quick whoop).
void render_alien3(Signal& out, Rng& /*rng*/)
{
    static constexpr std::array<Point, 4> kShape{
        {{0.0, 0.0}, {0.012, 1.0}, {0.52, 1.0}, {0.6, 0.0}}};
    const double len = at(out.size());
    Oscillator square(Wave::Square, kRate);
    Oscillator saw(Wave::Saw, kRate);
    Oscillator sub(Wave::Sine, kRate);
    Svf filter;
    filter.set(3200.0, 1.0, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double lfo = 0.5 - 0.5 * std::cos(kTwoPi * 2.0 * t / len);
        const double f = glide(520.0, 980.0, lfo) * (1.0 + 0.012 * std::sin(kTwoPi * 30.0 * t));
        const double tone = 0.5 * square.next(f) + 0.35 * saw.next(f * 1.005);
        out[i] = (filter.process(tone).low + 0.3 * sub.next(f * 0.5)) * envelope(kShape, t);
    }
}

// Falling humanoid: a little triangle tone gliding down two octaves with a slight vibrato.
void render_alien4(Signal& out, Rng& /*rng*/)
{
    static constexpr std::array<Point, 4> kShape{
        {{0.0, 0.0}, {0.004, 1.0}, {0.3, 0.7}, {0.4, 0.0}}};
    const double len = at(out.size());
    Oscillator tri(Wave::Triangle, kRate);
    Oscillator square(Wave::Square, kRate);
    Svf filter;
    filter.set(3500.0, 0.8, kRate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double vibrato = 1.0 + 0.02 * std::sin(kTwoPi * 9.0 * t);
        const double f = glide(1250.0, 300.0, std::pow(t / len, 0.85)) * vibrato;
        const double v = 0.7 * tri.next(f) + 0.2 * square.next(f);
        out[i] = filter.process(v).low * envelope(kShape, t);
    }
}

// Scream: a glottal saw whose pitch leaps up and then falls away with growing vibrato and a
// little roughness, shaped by three formant band-passes that drift from "ah" towards "oh".
void render_scream(Signal& out, Rng& rng)
{
    static constexpr std::array<Point, 4> kShape{
        {{0.0, 0.0}, {0.03, 1.0}, {0.35, 0.85}, {0.6, 0.0}}};
    const double len = at(out.size());
    Oscillator glottis(Wave::Saw, kRate);
    SampleHold jitter(rng, kRate);
    OnePole jitter_smooth;
    jitter_smooth.set(30.0, kRate);
    SampleHold rough(rng, kRate);
    OnePole rough_smooth;
    rough_smooth.set(200.0, kRate);
    std::array<Svf, 3> formants;
    static constexpr std::array<double, 3> kQ{6.0, 8.0, 10.0};
    static constexpr std::array<double, 3> kGain{1.0, 0.7, 0.35};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = at(i);
        const double x = t / len;
        const double f0 = t < 0.06 ? glide(600.0, 880.0, t / 0.06)
                                   : glide(880.0, 300.0, std::pow((t - 0.06) / (len - 0.06), 1.3));
        const double vibrato = 1.0 + (0.02 + 0.05 * x) * std::sin(kTwoPi * 7.5 * t) +
                               0.012 * jitter_smooth.lowpass(jitter.next(35.0));
        const double source = glottis.next(f0 * vibrato) + 0.12 * rng.bipolar();
        const std::array<double, 3> centre{glide(900.0, 560.0, x), glide(1350.0, 950.0, x), 2600.0};
        double voice = 0.0;
        for (std::size_t k = 0; k < formants.size(); ++k) {
            formants[k].set(centre[k], kQ[k], kRate);
            voice += kGain[k] * formants[k].process(source).band / kQ[k];
        }
        const double roughness = 1.0 + 0.15 * rough_smooth.lowpass(rough.next(90.0));
        out[i] = saturate(voice * roughness * envelope(kShape, t) * 3.0, 1.5);
    }
}

// How an effect of the data list is made; whether it loops is the list's.
struct EffectRecipe {
    EffectId id;
    double seconds;  // length; for a loop, one period
    std::uint64_t seed;
    void (*render)(Signal& out, Rng& rng);
};

constexpr EffectRecipe kRecipes[] = {
    // engine, looped while thrusting; pitch follows speed (rate 1000..~1400)
    {SFX_SHIP_THRUST, 0.743, 0x5EED0001, render_ship_thrust},
    // laser zap of the last shot of a burst; also the volume test in the pause menu
    {SFX_SHIP_FIRE, 0.16, 0x5EED0002, render_ship_fire},
    // the ship blown up, a left and a right copy at rates 700..900
    {SFX_EXPLODE, 1.5, 0x5EED0003, render_explode},
    // an alien destroyed, rate 800..2500 by slot
    {SFX_ALIEN_EXPLODE, 0.4, 0x5EED0004, render_alien_explode},
    // a lander has locked on a humanoid
    {SFX_HUMAN_SEIZED, 0.5, 0x5EED0005, render_human_seized},
    // bounce: alien knocked back, weapon change, menu step, level complete
    {SFX_REBOUND, 0.3, 0x5EED0006, render_rebound},
    // warp portal (rate 2500..5000), hyperspace (800), humanoid lost to a portal (1750)
    {SFX_WARP_CREATED, 0.6, 0x5EED0007, render_warp_created},
    // an alien fires at the ship
    {SFX_LANDER_FIRE, 0.15, 0x5EED0008, render_lander_fire},
    // mutant buzz, rate 1000..1080
    {SFX_ELECTRIC, 0.3, 0x5EED0009, render_electric},
    // podlet swarm, rate 1200
    {SFX_PODLET, 0.2, 0x5EED000A, render_podlet},
    // pulse: baiter hum (3000), shield (350), pod (1200), boss (600)
    {SFX_ALIEN1, 0.2, 0x5EED000B, render_alien1},
    // smart-bomb blast
    {SFX_ALIEN2, 0.8, 0x5EED000C, render_alien2},
    // siren: baiter arrives (2000, 1400), boss arrives (500)
    {SFX_ALIEN3, 0.6, 0x5EED000D, render_alien3},
    // humanoid dropped and falling (500, 2000)
    {SFX_ALIEN4, 0.4, 0x5EED000E, render_alien4},
    // humanoid grabbed (1200), lost (500) or shot (400)
    {SFX_SCREAM, 0.6, 0x5EED000F, render_scream},
};
// Whether kRecipes has a row for every effect of the list, in the list's order.
constexpr bool recipes_in_list_order()
{
    if (std::size(kRecipes) != NUM_EFFECTS) {
        return false;
    }
    for (std::size_t i = 0; i < std::size(kRecipes); ++i) {
        if (static_cast<std::size_t>(kRecipes[i].id) != i) {
            return false;
        }
    }
    return true;
}
static_assert(recipes_in_list_order(), "one recipe per effect, in the list's order");

#define EFFECT_LOOPED(id, file, looped) looped,
#define EFFECT_FILE_NAME(id, file, looped) file,
constexpr bool kLooped[NUM_EFFECTS] = {SKARVELIN_EFFECTS(EFFECT_LOOPED)};
constexpr const char* kFiles[NUM_EFFECTS] = {SKARVELIN_EFFECTS(EFFECT_FILE_NAME)};

}  // namespace

const char* effect_file(EffectId id)
{
    return kFiles[id];
}

std::vector<std::int16_t> render_effect(EffectId id)
{
    const EffectRecipe& recipe = kRecipes[id];
    Signal s(static_cast<std::size_t>(std::lround(recipe.seconds * kRate)), 0.0);
    Rng rng(recipe.seed);
    recipe.render(s, rng);
    if (kLooped[id]) {
        finish_loop(s, kPeakDb);
    } else {
        finish_one_shot(s, kRate, 0.002, 0.015, kPeakDb);
    }
    return to_pcm16(s);
}

}  // namespace gen
