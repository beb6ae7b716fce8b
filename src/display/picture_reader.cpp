// The game's own PNG reader. The library's loader reads a file a byte at a
// time, decodes it into a 24-bit bitmap and then converts that pixel by pixel
// through its generic blitter; here the file is read in large blocks, the
// zlib checksum that the chunk checksums already cover is not recomputed,
// and each row goes from the decoder straight into 16-bit pixels through
// three small tables made from the library's own makecol16.
#include "display/picture_reader.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <loadpng.h>
#include <png.h>

namespace {

constexpr int SIGNATURE_BYTES = 8;
constexpr png_uint_32 MAX_SIDE = 8192;  // no picture of the game comes near; a bad header is refused

// What a read holds while libpng runs, kept in memory (not in registers)
// so that it is still right after a longjmp out of libpng.
struct PictureRead {
    std::FILE *file;           // the PNG being read
    jmp_buf on_error;          // where libpng's errors land
    BITMAP *picture;           // the bitmap being filled, null until made
    png_bytep row;             // one decoded row of 8-bit red, green, blue
    std::uint16_t red[256];    // makecol16's red part of each 8-bit red
    std::uint16_t green[256];  // ... green part
    std::uint16_t blue[256];   // ... blue part
};

// libpng's error callback: back to read_picture's setjmp, which cleans up.
void on_png_error(png_structp png, png_const_charp) {
    auto *read = static_cast<PictureRead *>(png_get_error_ptr(png));
    longjmp(read->on_error, 1);
}

// Warnings (an unknown chunk, a wrong checksum of a chunk the picture does
// not need) change nothing in the pixels: not shown.
void on_png_warning(png_structp, png_const_charp) {}

// libpng's read callback: the bytes it asks for from the file, through the C
// library's buffer (large reads go to the system in one piece); a short read
// is a truncated file.
void read_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto *read = static_cast<PictureRead *>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, read->file) != length) png_error(png, "truncated");
}

// Whether the library's loader would change this picture's pixels beyond
// taking its red, green and blue as they are: palettes (it keeps six bits
// of each), grey of fewer than 8 bits, interlacing, a gamma of the file's
// own or the player's screen (SCREEN_GAMMA). Those are left to the library.
bool needs_library(png_structp png, png_infop info) {
    const int type = png_get_color_type(png, info);
    if (type & PNG_COLOR_MASK_PALETTE) return true;
    if (png_get_bit_depth(png, info) < 8) return true;
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return true;
    if (png_get_valid(png, info, PNG_INFO_gAMA) && !png_get_valid(png, info, PNG_INFO_sRGB)) return true;
    return std::getenv("SCREEN_GAMMA") != nullptr;
}

// The three tables of one read: makecol16 is a sum of a red, a green and a
// blue part, each from one channel alone, so the tables give its every value
// with the shifts of this screen.
void make_tables(PictureRead &read) {
    for (int v = 0; v < 256; v++) {
        read.red[v] = static_cast<std::uint16_t>(makecol16(v, 0, 0));
        read.green[v] = static_cast<std::uint16_t>(makecol16(0, v, 0));
        read.blue[v] = static_cast<std::uint16_t>(makecol16(0, 0, v));
    }
}

// Decodes every row into read.picture, converting as it goes. libpng's
// errors leave through read.on_error. Called by decode_picture.
void decode_rows(png_structp png, PictureRead &read) {
    BITMAP *picture = read.picture;
    const int w = picture->w;
    for (int y = 0; y < picture->h; y++) {
        png_read_row(png, read.row, nullptr);
        const png_byte *s = read.row;
        std::uint16_t *d = reinterpret_cast<std::uint16_t *>(picture->line[y]);
        for (int x = 0; x < w; x++, s += 3) d[x] = read.red[s[0]] | read.green[s[1]] | read.blue[s[2]];
    }
}

// What decode_picture found.
enum DecodeResult { DECODED, FAILED, LEAVE_TO_LIBRARY };

// Reads the file of `read` (its signature already checked) into
// read.picture. On FAILED or LEAVE_TO_LIBRARY whatever was made is in `read`
// for the caller to free. Called by read_picture.
DecodeResult decode_picture(PictureRead &read) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, on_png_error, on_png_warning);
    if (!png) return FAILED;
    png_infop info = png_create_info_struct(png);
    volatile DecodeResult result = FAILED;
    if (info && setjmp(read.on_error) == 0) {
        png_set_read_fn(png, &read, read_bytes);
        png_set_sig_bytes(png, SIGNATURE_BYTES);
#ifdef PNG_IGNORE_ADLER32
        // Every chunk's CRC is still checked; the zlib stream's own checksum
        // over the whole inflated picture costs more than the inflating.
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
        png_set_user_limits(png, MAX_SIDE, MAX_SIDE);
        png_read_info(png, info);
        if (needs_library(png, info)) {
            result = LEAVE_TO_LIBRARY;
        } else {
            png_set_strip_16(png);
            png_set_strip_alpha(png);
            png_set_gray_to_rgb(png);
            png_read_update_info(png, info);
            const int w = static_cast<int>(png_get_image_width(png, info));
            const int h = static_cast<int>(png_get_image_height(png, info));
            if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 3) png_error(png, "not 24-bit");
            read.row = static_cast<png_bytep>(std::malloc(static_cast<std::size_t>(w) * 3));
            read.picture = create_bitmap_ex(16, w, h);
            if (!read.row || !read.picture) png_error(png, "out of memory");
            make_tables(read);
            decode_rows(png, read);
            png_read_end(png, nullptr);  // the checksum of the last chunk, and the end
            result = DECODED;
        }
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return result;
}

} // namespace

BITMAP *read_picture_with_library(const char *path) { return load_png(path, nullptr); }

BITMAP *read_picture(const char *path) {
    // Pictures are made for the 16-bit screen; any other depth is the library's.
    if (get_color_depth() != 16) return read_picture_with_library(path);
    std::FILE *file = std::fopen(path, "rb");
    if (!file) return nullptr;
    png_byte signature[SIGNATURE_BYTES];
    if (std::fread(signature, 1, SIGNATURE_BYTES, file) != SIGNATURE_BYTES ||
        png_sig_cmp(signature, 0, SIGNATURE_BYTES) != 0) {
        std::fclose(file);
        return nullptr;
    }
    PictureRead read;
    read.file = file;
    read.picture = nullptr;
    read.row = nullptr;
    const DecodeResult result = decode_picture(read);
    std::fclose(file);
    std::free(read.row);
    if (result == DECODED) return read.picture;
    if (read.picture) destroy_bitmap(read.picture);
    return result == LEAVE_TO_LIBRARY ? read_picture_with_library(path) : nullptr;
}
