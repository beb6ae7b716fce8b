// "Skarvelin" theme: A minor, 125 BPM (speed 6, 4 rows a beat, 64-row patterns of four bars).
// Channel 1 drums, 2 bass, 3 arpeggio chords, 4 lead. The song is an intro followed by a
// loop of verse (A), chorus (B), verse, breakdown, varied verse and chorus; the last chorus
// ends with a jump back to the first verse.
//
// Every pattern is one row of kPatterns: chords, bass style, drum lines, arpeggio rhythm and
// a melody written as NOTE:rows tokens ("A-2:6" holds A-2 for six rows, "r:2" rests).
#include "song.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "mod_samples.h"

namespace gen {
namespace {

enum Channel { CH_DRUMS, CH_BASS, CH_ARP, CH_LEAD, NUM_CHANNELS };
static_assert(NUM_CHANNELS == kModChannels);

constexpr int kRowsPerBar = 16;
constexpr int kBars = kModRows / kRowsPerBar;

// Note index from its tracker name ("A-2", "C#3"); -1 when malformed.
int parse_note(const std::string& s)
{
    static constexpr std::array<int, 7> kSemitone{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.size() != 3 || s[0] < 'A' || s[0] > 'G' || (s[1] != '-' && s[1] != '#') || s[2] < '1' ||
        s[2] > '3') {
        return -1;
    }
    const int note = (s[2] - '1') * 12 + kSemitone[static_cast<std::size_t>(s[0] - 'A')] +
                     (s[1] == '#' ? 1 : 0);
    return note < kModNotes ? note : -1;
}

// Chords of the song: bass root (bass sample, A-1 sounds as A2), arpeggio root and the 0xy
// parameter that spells the chord from it.
struct Chord {
    const char* name;
    const char* bass_root;
    const char* arp_root;
    int arp_param;
};

constexpr Chord kChords[] = {
    {"Am", "A-1", "A-1", 0x37},  // A C E
    {"F", "F-1", "F-1", 0x47},   // F A C
    {"G", "G-1", "G-1", 0x47},   // G B D
    {"Em", "E-1", "E-1", 0x37},  // E G B
    {"E", "E-1", "E-1", 0x47},   // E G# B: the dominant that pulls back to Am
    {"C", "C-1", "C-2", 0x47},   // C E G
};

// Finds a chord by name; null when unknown.
const Chord* find_chord(const std::string& name)
{
    for (const Chord& c : kChords) {
        if (name == c.name) {
            return &c;
        }
    }
    return nullptr;
}

enum BassStyle {
    BASS_ROOT_QUARTERS,  // root on every beat: the intro's pulse
    BASS_ROOT_EIGHTHS,   // root on every eighth
    BASS_OCTAVES,        // eighths jumping root / octave: the verse drive
    BASS_GALLOP,         // eighth + two sixteenths with octave pickups: the chorus push
    BASS_HALVES,         // two long notes a bar: the breakdown
};

enum ArpStyle {
    ARP_NONE,
    ARP_SYNCOPATED,  // plucks on 3+3+2 sixteenths, twice a bar
    ARP_EIGHTHS,     // a pluck every eighth
    ARP_BARS,        // one pluck a bar, left to ring
};

struct PatternPlan {
    const char* chords;                       // one chord name per bar
    BassStyle bass;
    ArpStyle arp;
    int arp_first_bar;                        // bars before it have no chords
    std::array<const char*, kBars> drums;     // 16 steps per bar, see write_drums
    InstrumentId lead_instrument;             // INS_LEAD, or INS_PAD for held chords
    const char* melody;                       // NOTE:rows tokens covering 64 rows
};

enum PatternId {
    PAT_INTRO,
    PAT_VERSE_1,
    PAT_VERSE_2,
    PAT_CHORUS_1,
    PAT_CHORUS_2,
    PAT_BREAKDOWN,
    PAT_VERSE_VAR_1,
    PAT_VERSE_VAR_2,
    NUM_PATTERNS
};

// Drum steps: K kick, X kick with crash, S snare, s ghost snare, r snare roll (louder each
// step), h closed hat, o open hat, T high tom, M low tom, '.' nothing.
constexpr PatternPlan kPatterns[] = {
    // intro: pad over a pulsing bass, drums building to a roll; chords join in bar 3
    {"Am Am F G", BASS_ROOT_QUARTERS, ARP_BARS, 2,
     {"K...K...K...K...", "K.h.K.h.K.h.K.h.", "K.h.S.h.K.KhS.h.", "K.h.S.h.rrrrrrrr"},
     INS_PAD, "E-3:32 C-3:16 D-3:16"},
    // verse, first half: the theme
    {"Am F G Em", BASS_OCTAVES, ARP_SYNCOPATED, 0,
     {"X.h.S.h.K.KhS.h.", "K.h.S.h.K.KhS.h.", "K.h.S.h.K.KhS.h.", "K.h.S.h.K.KhS.ho"},
     INS_LEAD,
     "A-2:6 C-3:2 E-3:4 D-3:2 C-3:2  D-3:6 C-3:2 A-2:8  "
     "B-2:4 D-3:2 G-2:2 B-2:2 C-3:2 D-3:4  E-3:12 D-3:2 B-2:2"},
    // verse, second half: the theme climbs and lands on the dominant
    {"Am F G E", BASS_OCTAVES, ARP_SYNCOPATED, 0,
     {"K.h.S.h.K.KhS.h.", "K.h.S.h.K.KhS.h.", "K.h.S.h.K.KhS.h.", "K.h.S.h.T.T.M.M."},
     INS_LEAD,
     "A-2:6 C-3:2 E-3:2 A-3:4 G-3:2  F-3:6 E-3:2 C-3:4 A-2:4  "
     "B-2:2 C-3:2 D-3:4 G-3:4 F-3:2 D-3:2  E-3:8 G#2:4 B-2:4"},
    // chorus, first half: higher and busier over the relative major side
    {"F G Em Am", BASS_GALLOP, ARP_EIGHTHS, 0,
     {"X.h.S.hKK.h.S.h.", "K.h.S.hKK.h.S.h.", "K.h.S.hKK.h.S.h.", "K.h.S.hKK.h.S.ho"},
     INS_LEAD,
     "r:2 C-3:2 F-3:2 A-3:4 G-3:2 F-3:2 E-3:2  D-3:6 B-2:2 D-3:2 G-3:6  "
     "E-3:2 G-3:2 E-3:2 D-3:2 B-2:4 G-2:4  A-2:10 B-2:2 C-3:2 E-3:2"},
    // chorus, second half: rises to the top, then falls onto E for the turn-around
    {"F G E E", BASS_GALLOP, ARP_EIGHTHS, 0,
     {"K.h.S.hKK.h.S.h.", "K.h.S.hKK.h.S.h.", "K.h.S.hKK.h.S.h.", "K.h.S.h.rrrrrrrr"},
     INS_LEAD,
     "F-3:4 E-3:2 F-3:2 A-3:4 G-3:2 F-3:2  G-3:4 F-3:2 E-3:2 D-3:4 B-2:4  "
     "E-3:6 F-3:2 E-3:2 D-3:2 C-3:2 B-2:2  G#2:4 B-2:4 E-3:4 r:4"},
    // breakdown: pad and ringing chords over a bare kick, a snare roll back into the verse
    {"Am F C G", BASS_HALVES, ARP_BARS, 0,
     {"X.......K.......", "K.......K...h.h.", "K...K...K...K...", "K.s.K.s.rrrrrrrr"},
     INS_PAD, "E-3:16 F-3:16 E-3:16 D-3:16"},
    // varied verse, first half: the theme in a syncopated answer, with sixteenth hats
    {"Am F G Em", BASS_OCTAVES, ARP_SYNCOPATED, 0,
     {"XhhhShhhKhKhShhh", "KhhhShhhKhKhShhh", "KhhhShhhKhKhShhh", "KhhhShhhKhKhShho"},
     INS_LEAD,
     "A-2:2 A-2:2 C-3:2 E-3:4 D-3:2 C-3:2 B-2:2  C-3:4 A-2:4 F-2:2 A-2:2 C-3:4  "
     "D-3:2 D-3:2 B-2:2 G-2:4 B-2:2 D-3:2 G-3:2  E-3:6 D-3:2 E-3:2 G-3:2 E-3:4"},
    // varied verse, second half: up an octave's reach, back down to the leading tone
    {"Am F G E", BASS_OCTAVES, ARP_SYNCOPATED, 0,
     {"KhhhShhhKhKhShhh", "KhhhShhhKhKhShhh", "KhhhShhhKhKhShhh", "KhhhShhhT.T.M.M."},
     INS_LEAD,
     "A-3:4 G-3:2 E-3:2 C-3:4 E-3:2 G-3:2  A-3:6 G-3:2 F-3:4 E-3:2 C-3:2  "
     "D-3:4 B-2:2 G-2:2 B-2:2 D-3:2 F-3:2 D-3:2  E-3:6 D-3:2 C-3:2 B-2:2 G#2:4"},
};
static_assert(std::size(kPatterns) == NUM_PATTERNS, "one plan per pattern");

// Song order; the last entry ends with a jump back to kLoopOrder.
constexpr std::array<PatternId, 12> kOrder{
    PAT_INTRO,       PAT_VERSE_1,     PAT_VERSE_2,  PAT_CHORUS_1, PAT_CHORUS_2, PAT_VERSE_1,
    PAT_VERSE_2,     PAT_BREAKDOWN,   PAT_VERSE_VAR_1, PAT_VERSE_VAR_2, PAT_CHORUS_1,
    PAT_CHORUS_2,
};
constexpr int kLoopOrder = 1;  // the first verse: the intro plays once

constexpr int kLeadVibrato = 0x62;    // 4.7 Hz, about a quarter tone
constexpr int kGhostVolume = 0x0E;
constexpr int kRollStartVolume = 0x06;
constexpr int kRollStep = 2;  // the roll swells to a little above a normal snare

// Places a note with its sample in a cell.
void put_note(ModCell& cell, int note, InstrumentId ins)
{
    cell.note = note;
    cell.sample = sample_slot(ins);
}

// Writes the drum channel of one bar from its 16-step line.
bool write_drums(ModPattern& pat, int bar, const char* line, std::string& err)
{
    if (std::strlen(line) != kRowsPerBar) {
        err = std::string("drum line needs 16 steps: ") + line;
        return false;
    }
    for (int step = 0; step < kRowsPerBar; ++step) {
        ModCell& cell = pat.rows[static_cast<std::size_t>(bar * kRowsPerBar + step)][CH_DRUMS];
        switch (line[step]) {
        case 'K': put_note(cell, kDrumNote, INS_KICK); break;
        case 'X': put_note(cell, kDrumNote, INS_CRASH); break;
        case 'S': put_note(cell, kDrumNote, INS_SNARE); break;
        case 's':
            put_note(cell, kDrumNote, INS_SNARE);
            cell.effect = FX_SET_VOLUME;
            cell.param = kGhostVolume;
            break;
        case 'r':
            put_note(cell, kDrumNote, INS_SNARE);
            cell.effect = FX_SET_VOLUME;
            cell.param = std::min(64, kRollStartVolume + kRollStep * step);
            break;
        case 'h': put_note(cell, kDrumNote, INS_HAT); break;
        case 'o': put_note(cell, kDrumNote, INS_OPEN_HAT); break;
        case 'T': put_note(cell, kDrumNote + 7, INS_KICK); break;  // kick up a fifth
        case 'M': put_note(cell, kDrumNote + 3, INS_KICK); break;  // kick up a minor third
        case '.': break;
        default:
            err = std::string("unknown drum step in ") + line;
            return false;
        }
    }
    return true;
}

// Writes the bass channel of one bar: the chord root (or its octave) in the given rhythm.
void write_bass(ModPattern& pat, int bar, int root, BassStyle style)
{
    static constexpr std::array<int, 16> kGallop{1, 0, 1, 1, 2, 0, 1, 1, 1, 0, 1, 1, 2, 0, 2, 1};
    for (int step = 0; step < kRowsPerBar; ++step) {
        int note = -1;
        switch (style) {
        case BASS_ROOT_QUARTERS: note = step % 4 == 0 ? root : -1; break;
        case BASS_ROOT_EIGHTHS: note = step % 2 == 0 ? root : -1; break;
        case BASS_OCTAVES: note = step % 2 == 0 ? root + (step % 4 == 2 ? 12 : 0) : -1; break;
        case BASS_GALLOP: {
            const int kind = kGallop[static_cast<std::size_t>(step)];
            note = kind == 0 ? -1 : root + (kind == 2 ? 12 : 0);
            break;
        }
        case BASS_HALVES: note = step % 8 == 0 ? root : -1; break;
        }
        if (note >= 0) {
            put_note(pat.rows[static_cast<std::size_t>(bar * kRowsPerBar + step)][CH_BASS], note,
                     INS_BASS);
        }
    }
}

// Arpeggio channel of one bar: plucks on the style's steps, the chord effect on every row so
// the arpeggio keeps cycling while a pluck rings.
void write_arp(ModPattern& pat, int bar, const Chord& chord, ArpStyle style)
{
    static constexpr std::array<bool, 16> kSyncopated{true, false, false, true,  false, false,
                                                      true, false, true,  false, false, true,
                                                      false, false, true, false};
    if (style == ARP_NONE) {
        return;
    }
    const int root = parse_note(chord.arp_root);
    for (int step = 0; step < kRowsPerBar; ++step) {
        ModCell& cell = pat.rows[static_cast<std::size_t>(bar * kRowsPerBar + step)][CH_ARP];
        bool pluck = false;
        switch (style) {
        case ARP_SYNCOPATED: pluck = kSyncopated[static_cast<std::size_t>(step)]; break;
        case ARP_EIGHTHS: pluck = step % 2 == 0; break;
        case ARP_BARS: pluck = step == 0; break;
        case ARP_NONE: break;
        }
        if (pluck) {
            put_note(cell, root, INS_ARP);
        }
        cell.effect = FX_ARPEGGIO;
        cell.param = chord.arp_param;
    }
}

// Writes the lead channel from NOTE:rows tokens; held lead notes get a delayed vibrato and
// rests silence the channel.
bool write_melody(ModPattern& pat, const char* melody, InstrumentId ins, std::string& err)
{
    std::istringstream in(melody);
    std::string token;
    int row = 0;
    while (in >> token) {
        const auto colon = token.find(':');
        const int rows = colon == std::string::npos ? 0 : std::atoi(token.c_str() + colon + 1);
        const std::string name = token.substr(0, colon);
        if (rows <= 0 || row + rows > kModRows) {
            err = "bad or overlong melody token " + token;
            return false;
        }
        ModCell& first = pat.rows[static_cast<std::size_t>(row)][CH_LEAD];
        if (name == "r") {
            first.effect = FX_SET_VOLUME;
            first.param = 0;
        } else {
            const int note = parse_note(name);
            if (note < 0) {
                err = "bad note in melody token " + token;
                return false;
            }
            put_note(first, note, ins);
            if (ins == INS_LEAD) {
                for (int r = row + 2; rows >= 4 && r < row + rows; ++r) {
                    ModCell& held = pat.rows[static_cast<std::size_t>(r)][CH_LEAD];
                    held.effect = FX_VIBRATO;
                    held.param = kLeadVibrato;
                }
            }
        }
        row += rows;
    }
    if (row != kModRows) {
        err = "melody covers " + std::to_string(row) + " rows, not 64: " + melody;
        return false;
    }
    return true;
}

// Builds one pattern from its row of kPatterns.
bool build_pattern(const PatternPlan& plan, ModPattern& pat, std::string& err)
{
    std::istringstream chords(plan.chords);
    for (int bar = 0; bar < kBars; ++bar) {
        std::string name;
        const Chord* chord = (chords >> name) ? find_chord(name) : nullptr;
        if (chord == nullptr) {
            err = std::string("bad chord list: ") + plan.chords;
            return false;
        }
        if (!write_drums(pat, bar, plan.drums[static_cast<std::size_t>(bar)], err)) {
            return false;
        }
        write_bass(pat, bar, parse_note(chord->bass_root), plan.bass);
        write_arp(pat, bar, *chord, bar < plan.arp_first_bar ? ARP_NONE : plan.arp);
    }
    return write_melody(pat, plan.melody, plan.lead_instrument, err);
}

}  // namespace

bool compose_song(Module& mod, std::string& err)
{
    mod.title = "skarvelin";
    mod.patterns.assign(NUM_PATTERNS, ModPattern{});
    for (std::size_t p = 0; p < std::size(kPatterns); ++p) {
        if (!build_pattern(kPatterns[p], mod.patterns[p], err)) {
            return false;
        }
    }
    // Speed 6, set on the first row for players with another default. The tempo is left at
    // the format's 125 BPM: a tempo command would read as a speed of 125 in older players.
    ModCell& speed = mod.patterns[kOrder[0]].rows[0][CH_BASS];
    if (speed.effect != 0 || speed.param != 0) {
        err = "the first row has no free effect slot for the speed";
        return false;
    }
    speed.effect = FX_SET_SPEED;
    speed.param = 6;
    mod.orders.assign(kOrder.begin(), kOrder.end());
    // The last entry's pattern also plays earlier in the song, where it must not jump, so the
    // last entry gets a copy of its own that ends with the jump to the loop point.
    mod.patterns.push_back(mod.patterns[static_cast<std::size_t>(kOrder.back())]);
    mod.orders.back() = static_cast<int>(mod.patterns.size()) - 1;
    ModCell& jump = mod.patterns.back().rows[kModRows - 1][CH_BASS];
    if (jump.effect != 0 || jump.param != 0) {
        err = "the last row has no free effect slot for the jump";
        return false;
    }
    jump.effect = FX_JUMP;
    jump.param = kLoopOrder;
    return true;
}

}  // namespace gen
