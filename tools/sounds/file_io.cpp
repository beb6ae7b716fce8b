// Whole-file reads and writes and byte-order helpers.
#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gen {

bool write_file(const std::string& path, const Bytes& bytes, std::string& err)
{
    // Mode "wb" truncates an existing file as soon as it opens, so a write that fails later leaves
    // a partial file, not the old contents.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        err = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the buffered bytes, so a full disk may show up only here. The close runs
    // before the test below so that a short write still releases the file.
    const bool closed = std::fclose(f) == 0;
    if (written != bytes.size() || !closed) {
        err = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool read_file(const std::string& path, Bytes& bytes, std::string& err)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        err = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // A zero from fread means either end of file or an error, and only ferror tells them apart. It
    // must be asked before fclose ends the stream.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        err = "cannot read " + path;
        return false;
    }
    return true;
}

void put_le16(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put_le32(Bytes& out, std::uint32_t v)
{
    // Low half first: 0x11223344 is appended as 44 33 22 11.
    put_le16(out, v & 0xFFFF);
    put_le16(out, v >> 16);
}

void put_tag(Bytes& out, const char* tag)
{
    for (const char* p = tag; *p != '\0'; ++p) {
        out.push_back(static_cast<std::uint8_t>(*p));
    }
}

void put_be16(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

}  // namespace gen
