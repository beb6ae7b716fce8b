// RIFF/WAVE writer: a 44-byte canonical header ("RIFF", "fmt " with PCM format 1, "data").
#include "wav_writer.h"

namespace gen {

Bytes encode_wav(const std::vector<std::int16_t>& pcm, std::uint32_t rate)
{
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBits = 16;
    constexpr std::uint32_t kBlockAlign = kChannels * kBits / 8;
    const auto data_size = static_cast<std::uint32_t>(pcm.size() * kBlockAlign);

    Bytes out;
    out.reserve(44 + data_size);
    put_tag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 36 rather than 44: 1000 samples
    // make 2000 data bytes, a field of 2036 and a file of 2044 bytes.
    put_le32(out, 36 + data_size);
    put_tag(out, "WAVEfmt ");
    put_le32(out, 16);  // fmt chunk size
    put_le16(out, 1);   // PCM
    put_le16(out, kChannels);
    put_le32(out, rate);
    // Bytes per second: 44100 Hz gives 88200.
    put_le32(out, rate * kBlockAlign);
    put_le16(out, kBlockAlign);
    put_le16(out, kBits);
    put_tag(out, "data");
    put_le32(out, data_size);
    for (const std::int16_t s : pcm) {
        // The unsigned cast keeps the two's complement bits, so -1 is stored as 0xFFFF.
        put_le16(out, static_cast<std::uint16_t>(s));
    }
    return out;
}

bool write_wav(const std::string& path, const std::vector<std::int16_t>& pcm, std::uint32_t rate,
               std::string& err)
{
    return write_file(path, encode_wav(pcm, rate), err);
}

}  // namespace gen
