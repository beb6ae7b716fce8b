// The game's WAV reader against the library's load_sample: the same sample
// for every sound the game ships, and for the odd files a player's
// replacement sounds could be, down to the ones both refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <allegro.h>

#include "display/sample_reader.h"

namespace {

// A sample's bits, stereo flag (the library's TRUE is -1), frequency and length.
std::string describe(const SAMPLE *s) {
    return std::to_string(s->bits) + "/" + std::to_string(s->stereo) + "/" + std::to_string(s->freq) + "/" +
           std::to_string(s->len);
}

// "" when both are null or the same sample, else what differs.
std::string sample_difference(SAMPLE *a, SAMPLE *b) {
    if (!a || !b) return (a == b) ? "" : std::string(a ? "only ours" : "only the library's") + " read it";
    if (a->bits != b->bits || a->stereo != b->stereo || a->freq != b->freq || a->len != b->len)
        return "format or length differs: " + describe(a) + " vs " + describe(b);
    if (a->loop_start != b->loop_start || a->loop_end != b->loop_end || a->priority != b->priority)
        return "loop or priority differs";
    const size_t bytes = static_cast<size_t>(a->len) * (a->stereo ? 2 : 1) * (a->bits / 8);
    return std::memcmp(a->data, b->data, bytes) == 0 ? "" : "data differs";
}

// Reads path both ways and compares; frees both.
std::string compare_readers(const std::string &path) {
    SAMPLE *ours = read_sample(path.c_str());
    SAMPLE *library = load_sample(path.c_str());
    const std::string difference = sample_difference(ours, library);
    if (ours) destroy_sample(ours);
    if (library) destroy_sample(library);
    return difference;
}

// A little-endian number of `bytes` bytes.
std::string le(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; i++) s += static_cast<char>(v >> (8 * i));
    return s;
}

// A chunk: its id, its length (or `length` when given) and its bytes.
std::string chunk(const char *id, const std::string &body, long length = -1) {
    return std::string(id, 4) + le(static_cast<std::uint32_t>(length < 0 ? body.size() : length), 4) + body;
}

// A "fmt " chunk for PCM (format 1) unless another format is given.
std::string format(int channels, int bits, int freq = 11025, int pcm = 1, int extra = 0) {
    return chunk("fmt ", le(pcm, 2) + le(channels, 2) + le(freq, 4) + le(freq * channels * bits / 8, 4) +
                             le(channels * bits / 8, 2) + le(bits, 2) + std::string(extra, '\0'));
}

// `n` bytes that run through every value.
std::string ramp(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += static_cast<char>(i * 7 + 3);
    return s;
}

// A RIFF WAVE file around the chunks, written to a file of the test's own.
std::string wav_file(const std::string &name, const std::string &chunks) {
    const std::string path = testing::TempDir() + "sample_reader_" + name + ".wav";
    std::ofstream(path, std::ios::binary) << "RIFF" << le(static_cast<std::uint32_t>(chunks.size() + 4), 4)
                                          << "WAVE" << chunks;
    return path;
}

} // namespace

TEST(SampleReader, EveryShippedSoundIsTheLibrarysSample) {
    int sounds = 0;
    for (const auto &entry : std::filesystem::directory_iterator("data")) {
        if (entry.path().extension() != ".wav") continue;
        EXPECT_EQ(compare_readers(entry.path().string()), "") << entry.path();
        sounds++;
    }
    EXPECT_GE(sounds, 15);
}

TEST(SampleReader, OddFilesReadAsTheLibraryReadsThem) {
    struct Case {
        const char *name;
        std::string chunks;
    };
    const Case cases[] = {
        {"mono8", format(1, 8) + chunk("data", ramp(101))},
        {"stereo8", format(2, 8) + chunk("data", ramp(100))},
        {"mono16", format(1, 16) + chunk("data", ramp(200))},
        {"stereo16", format(2, 16, 44100) + chunk("data", ramp(400))},
        {"mono16_odd_then_list", format(1, 16) + chunk("data", ramp(201)) + chunk("LIST", ramp(9))},
        {"list_first_long_fmt", chunk("LIST", ramp(10)) + format(1, 16, 8000, 1, 2) + chunk("data", ramp(64))},
        {"two_data_chunks", format(1, 8) + chunk("data", ramp(30)) + chunk("data", ramp(50))},
        {"data_before_fmt", chunk("data", ramp(30)) + format(1, 16)},
        {"no_data", format(1, 16)},
        {"not_pcm", format(1, 16, 11025, 3) + chunk("data", ramp(64))},
        {"three_channels", format(3, 16) + chunk("data", ramp(60))},
        {"twelve_bits", format(1, 12) + chunk("data", ramp(60))},
        {"data_cut_short8", format(1, 8) + chunk("data", ramp(40), 100)},
        {"data_cut_short16", format(1, 16) + chunk("data", ramp(41), 100)},
        {"fmt_cut_short", format(1, 16).substr(0, 14)},
        {"huge_data_length", format(1, 16) + chunk("data", ramp(10), 0x7ffffff0)},
        {"empty_data", format(2, 16) + chunk("data", "")},
    };
    for (const Case &c : cases) EXPECT_EQ(compare_readers(wav_file(c.name, c.chunks)), "") << c.name;

    // Stereo 8-bit data of an odd length: the library leaves the last byte as
    // the allocator gave it; ours is silence, and the rest is the same.
    SAMPLE *ours = read_sample(wav_file("stereo8_odd", format(2, 8) + chunk("data", ramp(101))).c_str());
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->len, 51);
    EXPECT_EQ(std::memcmp(ours->data, ramp(101).data(), 101), 0);
    EXPECT_EQ(static_cast<unsigned char *>(ours->data)[101], 0x80);
    destroy_sample(ours);

    // Not a WAV at all, or no file: both refuse.
    const std::string not_wav = testing::TempDir() + "sample_reader_not.wav";
    std::ofstream(not_wav, std::ios::binary) << "RIFX....WAVEfmt ";
    EXPECT_EQ(compare_readers(not_wav), "");
    EXPECT_EQ(read_sample("data/no_such_sound.wav"), nullptr);
}
