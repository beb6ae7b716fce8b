// Whole-file reads and writes shared by the generator and the checker.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gen {

using Bytes = std::vector<std::uint8_t>;

// Writes bytes to path, replacing the file; on failure fills err and returns false.
// Called by the WAV and MOD writers.
bool write_file(const std::string& path, const Bytes& bytes, std::string& err);

// Reads the whole file at path; on failure fills err and returns false. Called by check_audio.
bool read_file(const std::string& path, Bytes& bytes, std::string& err);

// Appends a little-endian 16-bit value. Called by the WAV writer.
void put_le16(Bytes& out, std::uint32_t v);

// Appends a little-endian 32-bit value. Called by the WAV writer.
void put_le32(Bytes& out, std::uint32_t v);

// Appends the characters of a chunk tag or signature such as "RIFF". Called by the writers.
void put_tag(Bytes& out, const char* tag);

// Appends a big-endian 16-bit value. Called by the MOD writer.
void put_be16(Bytes& out, std::uint32_t v);

}  // namespace gen
