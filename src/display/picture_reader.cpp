// The game's own PNG reader. The library's loader reads a file a byte at a
// time, decodes it into a 24-bit bitmap and then converts that pixel by pixel
// through its generic blitter; here the file is read in one piece, its
// chunks' checksums are checked once, the zlib checksum over the inflated
// rows (which costs more than the inflating) is not computed, and each row
// goes from the decoder straight into 16-bit pixels through three small
// tables made from the library's own makecol16.
#include "display/picture_reader.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <loadpng.h>
#include <png.h>
#include <zlib.h>

namespace {

constexpr int SIGNATURE_BYTES = 8;
constexpr long MAX_FILE_BYTES = 64L << 20;  // far above any picture or sound of the game
constexpr std::uint32_t MAX_SIDE = 8192;    // no picture of the game comes near; a bad header is refused

// What check_file found.
enum CheckResult { CHECK_FAST, CHECK_LIBRARY, CHECK_BAD };

// A big-endian 32-bit number of a PNG file. Called by check_chunks.
std::uint32_t be32(const unsigned char *p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// What the header and the chunks before the pixels say about a picture,
// as check_chunks finds it.
struct Header {
    std::uint32_t w, h;
    int depth, type, interlace;
    bool gamma, srgb;  // a gAMA chunk, an sRGB chunk
};

// Whether the library's loader would change this picture's pixels beyond
// taking its red, green and blue as they are: palettes (it keeps six bits
// of each), grey of fewer than 8 bits, interlacing, a gamma of the file's
// own or the player's screen (SCREEN_GAMMA), a screen not of 16 bits.
// Called by check_chunks.
bool needs_library(const Header &h) {
    if (h.type & PNG_COLOR_MASK_PALETTE) return true;
    if (h.depth < 8 || h.interlace != PNG_INTERLACE_NONE) return true;
    if (h.gamma && !h.srgb) return true;
    return std::getenv("SCREEN_GAMMA") != nullptr || get_color_depth() != 16;
}

// Walks the chunks of a whole file: the signature, the header first, every
// chunk inside the file with its checksum right, up to the end chunk.
// Called by check_file.
CheckResult check_chunks(const unsigned char *bytes, long size, Header &header) {
    if (size < SIGNATURE_BYTES || png_sig_cmp(bytes, 0, SIGNATURE_BYTES) != 0) return CHECK_BAD;
    long pos = SIGNATURE_BYTES;
    bool seen_header = false;
    while (size - pos >= 12) {
        const std::uint32_t length = be32(bytes + pos);
        if (length > 0x7fffffffu || length > static_cast<std::uint32_t>(size - pos - 12)) return CHECK_BAD;
        const unsigned char *type = bytes + pos + 4, *data = type + 4;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, length + 4);
        if (crc != be32(data + length)) return CHECK_BAD;
        if (!seen_header) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return CHECK_BAD;
            header = {be32(data), be32(data + 4), data[8], data[9], data[12], false, false};
            if (header.w == 0 || header.h == 0 || header.w > MAX_SIDE || header.h > MAX_SIDE) return CHECK_BAD;
            seen_header = true;
        }
        if (std::memcmp(type, "gAMA", 4) == 0) header.gamma = true;
        if (std::memcmp(type, "sRGB", 4) == 0) header.srgb = true;
        if (std::memcmp(type, "IEND", 4) == 0) return needs_library(header) ? CHECK_LIBRARY : CHECK_FAST;
        pos += 12 + static_cast<long>(length);
    }
    return CHECK_BAD;  // cut short before its end
}

// Reads the file at path whole into picture.bytes and checks it; on anything
// but CHECK_FAST nothing is kept. Called by check_picture and read_picture.
CheckResult check_file(const char *path, CheckedPicture &picture) {
    picture = {nullptr, 0, 0, 0};
    long size = 0;
    unsigned char *bytes = read_whole_file(path, size);
    const bool read = bytes != nullptr;
    Header header{};
    const CheckResult result = read ? check_chunks(bytes, size, header) : CHECK_BAD;
    if (result != CHECK_FAST) {
        std::free(bytes);
        return result;
    }
    picture = {bytes, size, static_cast<int>(header.w), static_cast<int>(header.h)};
    return result;
}

// What a decode holds while libpng runs, kept in memory (not in registers)
// so that it is still right after a longjmp out of libpng.
struct PictureDecode {
    const CheckedPicture *picture;  // the file's bytes
    long pos;                       // the next byte libpng reads
    jmp_buf on_error;               // where libpng's errors land
    BITMAP *dest;                   // the bitmap being filled
    int rows_done;                  // rows of dest filled so far
    png_bytep row;                  // one decoded row of 8-bit red, green, blue
    BITMAP *row16;                  // one converted row, for a dest not in memory
    std::uint16_t red[256];         // makecol16's red part of each 8-bit red
    std::uint16_t green[256];       // ... green part
    std::uint16_t blue[256];        // ... blue part
};

// libpng's error callback: back to decode_rows' setjmp, which cleans up.
void on_png_error(png_structp png, png_const_charp) {
    auto *decode = static_cast<PictureDecode *>(png_get_error_ptr(png));
    longjmp(decode->on_error, 1);
}

// libpng's warning callback: warnings (an unknown chunk) change nothing in
// the pixels, so they are not shown.
void on_png_warning(png_structp, png_const_charp) {}

// libpng's read callback: the next bytes of the file in memory; past its
// end is an error. Called by libpng inside decode_into.
void read_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto *decode = static_cast<PictureDecode *>(png_get_io_ptr(png));
    const CheckedPicture &picture = *decode->picture;
    if (length > static_cast<png_size_t>(picture.size - decode->pos)) png_error(png, "truncated");
    std::memcpy(data, picture.bytes + decode->pos, length);
    decode->pos += static_cast<long>(length);
}

// The three tables of one decode: makecol16 is a sum of a red, a green and
// a blue part, each from one channel alone, so the tables give its every
// value with the shifts of this screen. Called by decode_into.
void make_tables(PictureDecode &decode) {
    for (int v = 0; v < 256; v++) {
        decode.red[v] = static_cast<std::uint16_t>(makecol16(v, 0, 0));
        decode.green[v] = static_cast<std::uint16_t>(makecol16(0, v, 0));
        decode.blue[v] = static_cast<std::uint16_t>(makecol16(0, 0, v));
    }
}

// Decodes every row into decode.dest, converting as it goes: straight into
// a memory bitmap's rows, through a one-row bitmap into video memory.
// libpng's errors leave through decode.on_error. Called by decode_into.
void decode_rows(png_structp png, PictureDecode &decode) {
    BITMAP *dest = decode.dest;
    const int w = dest->w;
    for (int y = 0; y < dest->h; y++) {
        png_read_row(png, decode.row, nullptr);
        const png_byte *s = decode.row;
        BITMAP *out = decode.row16 ? decode.row16 : dest;
        std::uint16_t *d = reinterpret_cast<std::uint16_t *>(out->line[decode.row16 ? 0 : y]);
        for (int x = 0; x < w; x++, s += 3) d[x] = decode.red[s[0]] | decode.green[s[1]] | decode.blue[s[2]];
        if (decode.row16) blit(decode.row16, dest, 0, 0, 0, y, w, 1);
        decode.rows_done = y + 1;
    }
}

// Runs libpng over the checked bytes into decode.dest; true when every row
// and the end were read. Called by decode_checked_picture.
bool decode_into(PictureDecode &decode) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decode, on_png_error, on_png_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    volatile bool decoded = false;
    if (info && setjmp(decode.on_error) == 0) {
        png_set_read_fn(png, &decode, read_bytes);
        png_set_sig_bytes(png, SIGNATURE_BYTES);
        // check_picture has checked every chunk's checksum already.
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
        png_read_info(png, info);
        png_set_strip_16(png);
        png_set_strip_alpha(png);
        png_set_gray_to_rgb(png);
        png_read_update_info(png, info);
        const int w = decode.dest->w;
        if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 3) png_error(png, "not 24-bit");
        decode.row = static_cast<png_bytep>(std::malloc(static_cast<std::size_t>(w) * 3));
        if (!is_memory_bitmap(decode.dest)) decode.row16 = create_bitmap_ex(16, w, 1);
        if (!decode.row || (!is_memory_bitmap(decode.dest) && !decode.row16)) png_error(png, "out of memory");
        make_tables(decode);
        decode_rows(png, decode);
        png_read_end(png, nullptr);
        decoded = true;
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return decoded;
}

} // namespace

bool check_picture(const char *path, CheckedPicture &picture) { return check_file(path, picture) == CHECK_FAST; }

bool decode_checked_picture(CheckedPicture &picture, BITMAP *dest) {
    PictureDecode decode;
    decode.picture = &picture;
    decode.pos = SIGNATURE_BYTES;
    decode.dest = dest;
    decode.rows_done = 0;
    decode.row = nullptr;
    decode.row16 = nullptr;
    const bool decoded = dest->w == picture.w && dest->h == picture.h && decode_into(decode);
    std::free(decode.row);
    if (decode.row16) destroy_bitmap(decode.row16);
    forget_checked_picture(picture);
    if (!decoded) rectfill(dest, 0, decode.rows_done, dest->w - 1, dest->h - 1, 0);
    return decoded;
}

void forget_checked_picture(CheckedPicture &picture) {
    std::free(picture.bytes);
    picture.bytes = nullptr;
}

BITMAP *read_picture_with_library(const char *path) { return load_png(path, nullptr); }

BITMAP *read_picture(const char *path) {
    CheckedPicture picture;
    const CheckResult result = check_file(path, picture);
    if (result == CHECK_LIBRARY) return read_picture_with_library(path);
    if (result == CHECK_BAD) return nullptr;
    return decode_into_new_bitmap(picture, create_bitmap_ex(16, picture.w, picture.h));
}

BITMAP *decode_into_new_bitmap(CheckedPicture &picture, BITMAP *bitmap) {
    if (!bitmap) {
        forget_checked_picture(picture);
        return nullptr;
    }
    if (decode_checked_picture(picture, bitmap)) return bitmap;
    destroy_bitmap(bitmap);
    return nullptr;
}

unsigned char *read_whole_file(const char *path, long &size) {
    size = 0;
    std::FILE *file = std::fopen(path, "rb");
    if (!file) return nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    unsigned char *bytes = nullptr;
    if (length > 0 && length <= MAX_FILE_BYTES && std::fseek(file, 0, SEEK_SET) == 0)
        bytes = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(length)));
    if (bytes && std::fread(bytes, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
        std::free(bytes);
        bytes = nullptr;
    }
    std::fclose(file);
    if (bytes) size = length;
    return bytes;
}
