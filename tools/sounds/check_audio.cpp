// check_audio <datadir> [render.wav [seconds]]: verifies the generated audio. Every effect WAV
// must parse as mono 16-bit 22050 Hz PCM with a consistent size, sit near -3 dBFS, carry no
// DC and start and end quietly (the looped engine must join seamlessly instead). The module
// must be a well-formed 4-channel "M.K." file that other players read the same way (restart
// byte 0x7F, no tempo command), that DUMB loads, renders with sound and without heavy
// clipping, and that loops to where its last pattern jumps. Optionally writes the rendered
// music to a stereo WAV for inspection with sox. Prints a report; exits non-zero on any
// failure.
//
// check_audio --duration <file.mod>: renders the module through DUMB, as the game plays it,
// until it loops, and prints the seconds that took (the music test compares them with
// another player's).
#include <dumb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/asset_list.h"
#include "file_io.h"

namespace {

constexpr int kRate = 22050;
constexpr int kRestartByte = 0x7F;  // what ProTracker writes after the song length
constexpr long kLongestSong = 60L * 60 * kRate;  // a render this long has lost its loop

struct WavExpectation {
    const char* file;
    bool looped;
};

#define WAV_EXPECTATION(id, file, looped) {file, looped},
// The effect files the game loads, from its data list.
constexpr WavExpectation kWavs[] = {SKARVELIN_EFFECTS(WAV_EXPECTATION)};

int g_failures = 0;

// Records and prints one failure.
void fail(const std::string& what)
{
    std::printf("FAIL: %s\n", what.c_str());
    ++g_failures;
}

// Reads a little-endian 16-bit value at `at`. Called by the parsers below.
std::uint32_t le16(const gen::Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8));
}

// Reads a little-endian 32-bit value at `at`. Called by check_wav.
std::uint32_t le32(const gen::Bytes& b, std::size_t at)
{
    return le16(b, at) | (le16(b, at + 2) << 16);
}

// Reads a big-endian 16-bit value at `at`. Called by check_mod_layout.
std::uint32_t be16(const gen::Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t>((b[at] << 8) | b[at + 1]);
}

// Level in dBFS of a linear value (floor at -120).
double db(double v)
{
    return v > 1e-6 ? 20.0 * std::log10(v) : -120.0;
}

// Parses and measures one effect file.
void check_wav(const std::string& dir, const WavExpectation& w)
{
    const std::string path = dir + "/" + w.file;
    gen::Bytes b;
    std::string err;
    if (!gen::read_file(path, b, err)) {
        fail(err);
        return;
    }
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0 || le32(b, 4) != b.size() - 8) {
        fail(path + ": not a RIFF/WAVE file or RIFF size wrong");
        return;
    }
    std::size_t at = 12;
    bool have_fmt = false;
    std::vector<std::int16_t> pcm;
    bool have_data = false;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = le32(b, at + 4);
        if (at + 8 + size > b.size()) {
            fail(path + ": chunk runs past the end of the file");
            return;
        }
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            const bool ok = le16(b, at + 8) == 1 && le16(b, at + 10) == 1 &&
                            le32(b, at + 12) == kRate && le32(b, at + 16) == kRate * 2 &&
                            le16(b, at + 20) == 2 && le16(b, at + 22) == 16;
            if (!ok) {
                fail(path + ": format is not PCM mono 16-bit 22050 Hz");
                return;
            }
            have_fmt = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (size % 2 != 0 || at + 8 + size != b.size()) {
                fail(path + ": data size does not match the file");
                return;
            }
            for (std::size_t i = 0; i < size; i += 2) {
                pcm.push_back(static_cast<std::int16_t>(le16(b, at + 8 + i)));
            }
            have_data = true;
        }
        at += 8 + size + (size & 1);
    }
    if (!have_fmt || !have_data || pcm.empty()) {
        fail(path + ": missing fmt or data chunk");
        return;
    }
    double peak = 0.0;
    double sum = 0.0;
    double sq = 0.0;
    for (const std::int16_t s : pcm) {
        const double v = s / 32768.0;
        peak = std::max(peak, std::fabs(v));
        sum += v;
        sq += v * v;
    }
    const double n = static_cast<double>(pcm.size());
    const double dc = sum / n;
    const double first = std::fabs(pcm.front() / 32768.0);
    const double last = std::fabs(pcm.back() / 32768.0);
    const double seam = std::fabs((pcm.back() - pcm.front()) / 32768.0);
    std::printf("%-18s %6.3f s  peak %6.2f dBFS  rms %6.2f dBFS  dc %+.5f  ends %.4f/%.4f%s\n",
                w.file, n / kRate, db(peak), db(std::sqrt(sq / n)), dc, first, last,
                w.looped ? "  (loop)" : "");
    if (db(peak) > -2.0 || db(peak) < -4.0) {
        fail(path + ": peak is not near -3 dBFS");
    }
    if (std::fabs(dc) > 0.005) {
        fail(path + ": DC offset");
    }
    if (w.looped ? (seam > 0.05 || first > 0.05) : (first > 0.01 || last > 0.01)) {
        fail(path + (w.looped ? ": loop seam would click" : ": starts or ends with a click"));
    }
}

// Checks the module's layout against the format and returns the order the song goes on
// from after its last entry: the target of a jump in the last entry's pattern, else 0
// (-1 on error). Called by check_music.
int check_mod_layout(const gen::Bytes& b, const std::string& path)
{
    if (b.size() < 1084 || std::memcmp(b.data() + 1080, "M.K.", 4) != 0) {
        fail(path + ": no M.K. signature");
        return -1;
    }
    std::size_t sample_bytes = 0;
    int used = 0;
    for (int i = 0; i < 31; ++i) {
        const std::size_t h = 20 + static_cast<std::size_t>(i) * 30;
        const std::uint32_t len = be16(b, h + 22);
        const std::uint32_t vol = b[h + 25];
        const std::uint32_t loop_start = be16(b, h + 26);
        const std::uint32_t loop_len = be16(b, h + 28);
        if (vol > 64 || (b[h + 24] & 0xF0) != 0 || loop_len == 0 ||
            (loop_len > 1 && loop_start + loop_len > len)) {
            fail(path + ": sample " + std::to_string(i + 1) +
                 " has a bad volume, finetune or loop");
        }
        sample_bytes += len * 2;
        used += len > 0 ? 1 : 0;
    }
    const int song_length = b[950];
    const int restart = b[951];
    int patterns = 0;
    for (int i = 0; i < 128; ++i) {
        patterns = std::max(patterns, b[952 + static_cast<std::size_t>(i)] + 1);
    }
    if (song_length < 1 || song_length > 128) {
        fail(path + ": bad song length");
    }
    if (restart != kRestartByte) {
        fail(path + ": restart byte is not 0x7F; other players may read an older format");
    }
    const std::size_t expected = 1084 + static_cast<std::size_t>(patterns) * 1024 + sample_bytes;
    if (b.size() != expected) {
        fail(path + ": file size " + std::to_string(b.size()) + " != " + std::to_string(expected));
        return -1;
    }
    const int last_pattern = song_length >= 1 ? b[952 + static_cast<std::size_t>(song_length) - 1]
                                              : -1;
    int loop_order = 0;
    bool jumps = false;
    for (int p = 0; p < patterns; ++p) {
        for (int cell = 0; cell < 256; ++cell) {
            const std::size_t c = 1084 + static_cast<std::size_t>(p) * 1024 +
                                  static_cast<std::size_t>(cell) * 4;
            const int sample = (b[c] & 0xF0) | (b[c + 2] >> 4);
            const int period = ((b[c] & 0x0F) << 8) | b[c + 1];
            const int effect = b[c + 2] & 0x0F;
            const int param = b[c + 3];
            if (sample > used || (period != 0 && (period < 113 || period > 856))) {
                fail(path + ": pattern " + std::to_string(p) + " has a bad note or sample");
                return -1;
            }
            if (effect == 0xF && param >= 0x20) {
                fail(path + ": pattern " + std::to_string(p) +
                     " sets a tempo, which older players read as a speed");
            }
            if (effect == 0xB && p == last_pattern && !jumps) {
                loop_order = param;
                jumps = true;
            }
        }
    }
    std::printf("%-18s %zu bytes, %d samples, %d patterns, %d orders, restart byte "
                "0x%02X, loops to order %d\n",
                SKARVELIN_MUSIC_FILE, b.size(), used, patterns, song_length, restart, loop_order);
    return loop_order;
}

// Writes interleaved stereo 16-bit frames as a WAV file for inspection.
void write_stereo_wav(const std::string& path, const std::vector<short>& frames)
{
    gen::Bytes out;
    const auto bytes = static_cast<std::uint32_t>(frames.size() * 2);
    gen::put_tag(out, "RIFF");
    gen::put_le32(out, 36 + bytes);
    gen::put_tag(out, "WAVEfmt ");
    gen::put_le32(out, 16);
    gen::put_le16(out, 1);
    gen::put_le16(out, 2);
    gen::put_le32(out, kRate);
    gen::put_le32(out, kRate * 4);
    gen::put_le16(out, 4);
    gen::put_le16(out, 16);
    gen::put_tag(out, "data");
    gen::put_le32(out, bytes);
    for (const short s : frames) {
        gen::put_le16(out, static_cast<std::uint16_t>(s));
    }
    std::string err;
    if (!gen::write_file(path, out, err)) {
        fail(err);
    } else {
        std::printf("rendered music written to %s\n", path.c_str());
    }
}

// Loads the module with DUMB as the game does, renders it and measures the result.
void check_music(const std::string& dir, const char* render_path, double seconds)
{
    const std::string path = dir + "/" SKARVELIN_MUSIC_FILE;
    gen::Bytes b;
    std::string err;
    if (!gen::read_file(path, b, err)) {
        fail(err);
        return;
    }
    const int loop_order = check_mod_layout(b, path);

    dumb_register_stdfiles();
    dumb_resampling_quality = 2;
    DUH* duh = dumb_load_mod(path.c_str());
    if (duh == nullptr) {
        fail(path + ": DUMB cannot load it");
        return;
    }
    const double length = duh_get_length(duh) / 65536.0;
    std::printf("module length      %.2f s (%d:%05.2f) before it loops\n", length,
                static_cast<int>(length) / 60, std::fmod(length, 60.0));
    if (length <= 0.0) {
        fail(path + ": zero length");
    }

    DUH_SIGRENDERER* sr = duh_start_sigrenderer(duh, 0, 2, 0);
    if (sr == nullptr) {
        fail(path + ": cannot start a renderer");
        unload_duh(duh);
        return;
    }
    const long frames = static_cast<long>(seconds * kRate);
    std::vector<short> pcm(static_cast<std::size_t>(frames) * 2);
    const long got = duh_render(sr, 16, 0, 1.0f, 65536.0f / kRate, frames, pcm.data());
    pcm.resize(static_cast<std::size_t>(std::max(got, 0L)) * 2);
    double peak = 0.0;
    double sq = 0.0;
    std::size_t clipped = 0;
    for (const short s : pcm) {
        const double v = s / 32768.0;
        peak = std::max(peak, std::fabs(v));
        sq += v * v;
        clipped += (s >= 32767 || s <= -32768) ? 1 : 0;
    }
    const double rms = pcm.empty() ? 0.0 : std::sqrt(sq / static_cast<double>(pcm.size()));
    const double clip_share = pcm.empty() ? 0.0 : static_cast<double>(clipped) / pcm.size();
    std::printf("music at volume 1  %.1f s rendered, peak %.2f dBFS, rms %.2f dBFS, "
                "clipped %.4f%%\n",
                got / static_cast<double>(kRate), db(peak), db(rms), clip_share * 100.0);
    if (got < frames) {
        fail(path + ": rendering stopped early");
    }
    if (db(rms) < -40.0) {
        fail(path + ": silent");
    }
    if (clip_share > 0.001) {
        fail(path + ": clips heavily");
    }
    if (render_path != nullptr) {
        write_stereo_wav(render_path, pcm);
    }

    // Play on past the end: the song must carry on from its loop point.
    const long past_end = static_cast<long>((length - seconds + 2.0) * kRate);
    std::vector<short> scratch(8192 * 2);
    for (long left = past_end; left > 0; left -= 8192) {
        duh_render(sr, 16, 0, 1.0f, 65536.0f / kRate, std::min(left, 8192L), scratch.data());
    }
    const int order = dumb_it_sr_get_current_order(duh_get_it_sigrenderer(sr));
    std::printf("2 s after the end  playing order %d\n", order);
    if (loop_order >= 0 && past_end > 0 && order != loop_order) {
        fail(path + ": does not continue from its loop point");
    }
    duh_end_sigrenderer(sr);
    unload_duh(duh);
}

// Renders the module as the game does until DUMB reaches its loop and returns the seconds
// that took, or a negative value when it cannot be played or never loops. Called by main.
double rendered_duration(const char* path)
{
    dumb_register_stdfiles();
    dumb_resampling_quality = 2;
    DUH* duh = dumb_load_mod(path);
    if (duh == nullptr) {
        std::fprintf(stderr, "check_audio: DUMB cannot load %s\n", path);
        return -1.0;
    }
    DUH_SIGRENDERER* sr = duh_start_sigrenderer(duh, 0, 2, 0);
    if (sr == nullptr) {
        unload_duh(duh);
        return -1.0;
    }
    // Reaching the loop ends the render instead of playing on.
    dumb_it_set_loop_callback(duh_get_it_sigrenderer(sr), &dumb_it_callback_terminate, nullptr);
    std::vector<short> scratch(8192 * 2);
    long total = 0;
    long got = 0;
    do {
        got = duh_render(sr, 16, 0, 1.0f, 65536.0f / kRate, 8192, scratch.data());
        total += std::max(got, 0L);
    } while (got == 8192 && total < kLongestSong);
    duh_end_sigrenderer(sr);
    unload_duh(duh);
    return total < kLongestSong ? static_cast<double>(total) / kRate : -1.0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--duration") == 0) {
        const double seconds = rendered_duration(argv[2]);
        dumb_exit();
        if (seconds < 0.0) {
            std::fprintf(stderr, "check_audio: %s does not play to a loop\n", argv[2]);
            return 1;
        }
        std::printf("%.2f\n", seconds);
        return 0;
    }
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s <datadir> [render.wav [seconds]] | --duration <file.mod>\n",
                     argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const char* render_path = argc >= 3 ? argv[2] : nullptr;
    const double seconds = argc >= 4 ? std::atof(argv[3]) : 20.0;
    if (seconds <= 0.0) {
        std::fprintf(stderr, "check_audio: seconds must be positive\n");
        return 2;
    }
    for (const WavExpectation& w : kWavs) {
        check_wav(dir, w);
    }
    check_music(dir, render_path, seconds);
    dumb_exit();
    if (g_failures > 0) {
        std::printf("%d check(s) failed\n", g_failures);
        return 1;
    }
    std::printf("all audio checks passed\n");
    return 0;
}
