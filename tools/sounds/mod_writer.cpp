// ProTracker module writer: header, sample descriptions, order table, "M.K.", patterns of
// 64 rows x 4 channels x 4 bytes, then the sample bodies. Lengths are stored in words.
#include "mod_writer.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace gen {
namespace {

// Periods for finetune 0, C-1 .. B-3.
constexpr int kPeriods[] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};
static_assert(std::size(kPeriods) == kModNotes, "three octaves of periods");

// The header stores a sample's length as a 16-bit count of two-byte words, so the limit is 65535 *
// 2 = 131070 bytes.
constexpr std::size_t kMaxSampleBytes = 0xFFFF * 2;

// Appends s, cut or zero-padded to exactly len bytes.
void put_text(Bytes& out, const std::string& s, std::size_t len)
{
    for (std::size_t i = 0; i < len; ++i) {
        // Text that fills the whole field gets no terminating zero.
        out.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    }
}

// Returns an error message for one sample slot, or an empty string when it is valid.
std::string check_sample(const ModSample& s, int slot)
{
    const std::string where = "sample " + std::to_string(slot) + " (" + s.name + "): ";
    if (s.name.size() > 22) {
        return where + "name longer than 22 characters";
    }
    // The header stores size / 2 but the body is written byte for byte, so an odd length would put
    // every later sample body one byte off for a reader.
    if (s.data.size() % 2 != 0 || s.data.size() > kMaxSampleBytes) {
        return where + "length must be even and at most 131070 bytes";
    }
    if (s.finetune < -8 || s.finetune > 7 || s.volume < 0 || s.volume > 64) {
        return where + "finetune or volume out of range";
    }
    if (s.loop_start % 2 != 0 || s.loop_length % 2 != 0) {
        return where + "loop start and length must be even";
    }
    // A two-byte loop is refused because a stored loop length of one word is how encode_mod writes
    // "no loop". A loop_length of 0 skips this test and means the sample plays once.
    if (s.loop_length > 0 && (s.loop_length < 4 || s.loop_start + s.loop_length > s.data.size())) {
        return where + "loop outside the sample";
    }
    return {};
}

}  // namespace

int note_period(int note)
{
    // Zero is not in the period table, so it can stand for "no such note"; validate_mod relies on
    // this to detect bad notes.
    return note >= 0 && note < kModNotes ? kPeriods[note] : 0;
}

bool validate_mod(const Module& mod, std::string& err)
{
    if (mod.title.size() > 20) {
        err = "module title longer than 20 characters";
        return false;
    }
    if (mod.samples.size() > kModSampleSlots) {
        err = "more than 31 samples";
        return false;
    }
    for (std::size_t i = 0; i < mod.samples.size(); ++i) {
        // The message doubles as the result: an empty string means the slot passed. Slots are
        // numbered from 1 here, as pattern cells name them.
        err = check_sample(mod.samples[i], static_cast<int>(i + 1));
        if (!err.empty()) {
            return false;
        }
    }
    if (mod.orders.empty() || mod.orders.size() > kModOrderSlots) {
        err = "order table must have 1..128 entries";
        return false;
    }
    if (mod.patterns.empty() || mod.patterns.size() > 64) {
        err = "pattern count must be 1..64";
        return false;
    }
    for (const int p : mod.orders) {
        if (p < 0 || static_cast<std::size_t>(p) >= mod.patterns.size()) {
            err = "order entry " + std::to_string(p) + " names no pattern";
            return false;
        }
    }
    // Readers count the stored patterns from the highest order entry, so a pattern beyond it
    // would shift the sample bodies.
    const int highest = *std::max_element(mod.orders.begin(), mod.orders.end());
    // Orders 0, 2, 1 need exactly three patterns. Taking the maximum relies on the earlier test
    // for an empty table, and the cast relies on the loop above having refused negative entries.
    if (static_cast<std::size_t>(highest) + 1 != mod.patterns.size()) {
        err = "the highest order entry must name the last pattern";
        return false;
    }
    for (std::size_t p = 0; p < mod.patterns.size(); ++p) {
        for (int r = 0; r < kModRows; ++r) {
            for (int c = 0; c < kModChannels; ++c) {
                const ModCell& cell = mod.patterns[p].rows[static_cast<std::size_t>(r)]
                                                          [static_cast<std::size_t>(c)];
                // kNoNote has to be let through explicitly, since note_period returns 0 for it
                // just as for an out-of-range note.
                const bool bad_note = cell.note != kNoNote && note_period(cell.note) == 0;
                // The upper bound is inclusive because sample numbers start at 1 and 0 means none:
                // with 9 samples, 0 to 9 are accepted.
                const bool bad_sample =
                    cell.sample < 0 || static_cast<std::size_t>(cell.sample) > mod.samples.size();
                const bool bad_effect = cell.effect < 0 || cell.effect > 15 || cell.param < 0 ||
                                        cell.param > 255;
                // Fxx from 0x20 up sets the tempo in later players and the speed in older ones.
                const bool two_way_speed = cell.effect == FX_SET_SPEED && cell.param >= 0x20;
                if (bad_note || bad_sample || bad_effect || two_way_speed) {
                    err = "pattern " + std::to_string(p) + " row " + std::to_string(r) +
                          " channel " + std::to_string(c) + ": bad note, sample or effect";
                    return false;
                }
            }
        }
    }
    err.clear();
    return true;
}

bool encode_mod(const Module& mod, Bytes& out, std::string& err)
{
    // The code below narrows values to bytes and nibbles without checks of its own, so it depends
    // on these limits. On failure out keeps its previous contents.
    if (!validate_mod(mod, err)) {
        return false;
    }
    out.clear();
    put_text(out, mod.title, 20);
    for (int slot = 0; slot < kModSampleSlots; ++slot) {
        if (static_cast<std::size_t>(slot) < mod.samples.size()) {
            const ModSample& s = mod.samples[static_cast<std::size_t>(slot)];
            put_text(out, s.name, 22);
            put_be16(out, static_cast<std::uint32_t>(s.data.size() / 2));
            // Finetune is stored as a signed nibble in two's complement: -1 becomes 15 and -8
            // becomes 8.
            out.push_back(static_cast<std::uint8_t>(s.finetune & 0x0F));
            out.push_back(static_cast<std::uint8_t>(s.volume));
            if (s.loop_length > 0) {
                // Loop fields count words like the length does: a loop at byte 1536 of 64 bytes is
                // stored as 768 and 32.
                put_be16(out, static_cast<std::uint32_t>(s.loop_start / 2));
                put_be16(out, static_cast<std::uint32_t>(s.loop_length / 2));
            } else {
                put_be16(out, 0);
                put_be16(out, 1);  // the format's "no loop"
            }
        } else {
            // Unused slots still take their full 30 bytes, because the sample table has a fixed 31
            // entries and everything after it sits at a fixed offset.
            put_text(out, "", 22);
            put_be16(out, 0);
            out.push_back(0);
            out.push_back(0);
            put_be16(out, 0);
            put_be16(out, 1);
        }
    }
    out.push_back(static_cast<std::uint8_t>(mod.orders.size()));
    out.push_back(static_cast<std::uint8_t>(kModRestartByte));
    for (int i = 0; i < kModOrderSlots; ++i) {
        const auto idx = static_cast<std::size_t>(i);
        out.push_back(static_cast<std::uint8_t>(idx < mod.orders.size() ? mod.orders[idx] : 0));
    }
    // The signature must land at offset 1080, where players look for it: 20 title bytes, 31 * 30
    // for the samples, 2 for song length and restart, and 128 orders.
    put_tag(out, "M.K.");
    for (const ModPattern& pattern : mod.patterns) {
        for (const auto& row : pattern.rows) {
            for (const ModCell& cell : row) {
                const int period = cell.note == kNoNote ? 0 : note_period(cell.note);
                // The sample number is split: its high nibble shares this byte with the top bits
                // of the period, its low nibble shares the third byte with the effect. Sample 17
                // on C-1 (period 856, 0x358) with effect 0xC and parameter 0x20 gives 13 58 1C 20.
                out.push_back(static_cast<std::uint8_t>((cell.sample & 0xF0) | (period >> 8)));
                out.push_back(static_cast<std::uint8_t>(period & 0xFF));
                out.push_back(static_cast<std::uint8_t>(((cell.sample & 0x0F) << 4) | cell.effect));
                out.push_back(static_cast<std::uint8_t>(cell.param));
            }
        }
    }
    // Bodies follow in slot order with no offsets or padding between them. Readers locate each one
    // by adding up the stored lengths, so this order must match the sample table.
    for (const ModSample& s : mod.samples) {
        for (const std::int8_t v : s.data) {
            out.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return true;
}

}  // namespace gen
