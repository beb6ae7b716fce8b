// The game's own WAV reader. The library's loader reads every 16-bit sample
// through a call that reads a byte at a time; this one reads the file in one
// piece and walks its chunks in memory exactly as the library walks them.
#include "display/sample_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/picture_reader.h"

namespace {

// The file's bytes and the next one to read, as read_wav walks them.
struct WavBytes {
    const unsigned char *bytes;
    long size;
    long pos;
};

// Up to n bytes into dst (what is left when fewer); how many, as the
// library's pack_fread. Called by the chunk walk and take_data.
long take(WavBytes &in, void *dst, long n) {
    if (n > in.size - in.pos) n = in.size - in.pos;
    if (n <= 0) return 0;
    std::memcpy(dst, in.bytes + in.pos, static_cast<size_t>(n));
    in.pos += n;
    return n;
}

// A little-endian 16-bit number, or EOF when the file ends inside it
// (having used what was there, as the library's pack_igetw does). Called
// by take_format.
int take16(WavBytes &in) {
    if (in.size - in.pos < 2) {
        in.pos = in.size;
        return EOF;
    }
    const int v = in.bytes[in.pos] | in.bytes[in.pos + 1] << 8;
    in.pos += 2;
    return v;
}

// A little-endian 32-bit number, or EOF as the library's pack_igetl.
// Called by read_wav and take_format.
int take32(WavBytes &in) {
    if (in.size - in.pos < 4) {
        in.pos = in.size;
        return EOF;
    }
    const std::uint32_t v = std::uint32_t(in.bytes[in.pos]) | std::uint32_t(in.bytes[in.pos + 1]) << 8 |
                            std::uint32_t(in.bytes[in.pos + 2]) << 16 | std::uint32_t(in.bytes[in.pos + 3]) << 24;
    in.pos += 4;
    return static_cast<int>(v);
}

// The format a "fmt " chunk gives; false for one the library refuses.
// Called by read_wav.
bool take_format(WavBytes &in, int &length, int &channels, int &freq, int &bits) {
    const int format = take16(in);
    length -= 2;
    if (format != 1) return false;  // PCM only
    channels = take16(in);
    length -= 2;
    if (channels != 1 && channels != 2) return false;
    freq = take32(in);
    take32(in);  // bytes a second and the block size: not needed
    take16(in);
    length -= 10;
    bits = take16(in);
    length -= 2;
    return bits == 8 || bits == 16;
}

// A "data" chunk of `length` bytes as a new sample, null when it is cut
// short or cannot be made. Called by read_wav.
SAMPLE *take_data(WavBytes &in, int length, int channels, int freq, int bits) {
    int len = channels == 2 ? (length + 1) / 2 : length;  // frames, rounded up for stereo
    if (bits == 16) len /= 2;
    SAMPLE *sample = len >= 0 ? create_sample(bits, channels == 2 ? TRUE : FALSE, freq, len) : nullptr;
    if (!sample) return nullptr;
    if (bits == 8) {
        if (take(in, sample->data, length) < length) {
            destroy_sample(sample);
            return nullptr;
        }
        // Stereo with an odd length: the last frame's second byte is not in
        // the file (the library leaves it as it was); silence, the same each run.
        const long room = static_cast<long>(len) * channels;
        if (room > length) std::memset(static_cast<unsigned char *>(sample->data) + length, 0x80, room - length);
        return sample;
    }
    // The library keeps 16-bit samples unsigned.
    const long words = static_cast<long>(len) * channels;
    if (in.size - in.pos < words * 2) {
        destroy_sample(sample);
        in.pos = in.size;
        return nullptr;
    }
    auto *out = static_cast<std::uint16_t *>(sample->data);
    const unsigned char *s = in.bytes + in.pos;
    for (long i = 0; i < words; i++, s += 2) out[i] = static_cast<std::uint16_t>((s[0] | s[1] << 8) ^ 0x8000);
    in.pos += words * 2;
    return sample;
}

// The library's walk over a WAV file's chunks: the format, then each data
// chunk a sample (the last one kept), every other chunk skipped. Called by
// read_sample.
SAMPLE *read_wav(WavBytes &in) {
    char header[12] = {};
    take(in, header, 12);
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return nullptr;
    int freq = 22050, bits = 8, channels = 1;
    SAMPLE *sample = nullptr;
    char id[4];
    while (take(in, id, 4) == 4) {
        int length = take32(in);
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (!take_format(in, length, channels, freq, bits)) return sample;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (sample) destroy_sample(sample);  // a later data chunk takes an earlier one's place
            sample = take_data(in, length, channels, freq, bits);
            if (sample) length = 0;
        }
        if (length > 0) in.pos = length < in.size - in.pos ? in.pos + length : in.size;
    }
    return sample;
}

} // namespace

SAMPLE *read_sample(const char *path) {
    long size = 0;
    unsigned char *bytes = read_whole_file(path, size);
    const bool read = bytes != nullptr;
    WavBytes in = {bytes, size, 0};
    SAMPLE *sample = read ? read_wav(in) : nullptr;
    std::free(bytes);
    return sample;
}
