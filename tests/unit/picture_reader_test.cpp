// The game's PNG reader against the library's loader and conversion: the same
// 16-bit pixels for every picture the generator makes and for the other kinds
// of PNG a player's replacement art could be, and a clean refusal (no bitmap,
// nothing left behind) of missing, truncated and damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <allegro.h>
#include <png.h>
#include <zlib.h>

#include "display/assets.h"
#include "display/picture_reader.h"

namespace {

struct BitmapFree {
    void operator()(BITMAP *b) const { destroy_bitmap(b); }
};
using Picture = std::unique_ptr<BITMAP, BitmapFree>;

// The first pixel where two pictures differ, as "x,y: a vs b", or "" when
// they are the same size and every pixel is the same.
std::string first_difference(BITMAP *a, BITMAP *b) {
    if (a->w != b->w || a->h != b->h || bitmap_color_depth(a) != bitmap_color_depth(b))
        return "size or depth differs";
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (getpixel(a, x, y) != getpixel(b, x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(getpixel(a, x, y)) + " vs " + std::to_string(getpixel(b, x, y));
    return "";
}

// The file's bytes.
std::string bytes_of(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes bytes to a file of the test's own and returns its path.
std::string write_file(const std::string &name, const std::string &bytes) {
    const std::string path = testing::TempDir() + "picture_reader_" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Writes a w x h PNG of the given colour type and bit depth whose samples run
// through every value (so every entry of a conversion table is met), and
// returns its path. Palette pictures get a 256-colour palette of their own.
std::string write_png_kind(const std::string &name, int type, int depth, int w, int h,
                           bool interlaced = false, double gamma = 0.0) {
    const std::string path = testing::TempDir() + "picture_reader_" + name + ".png";
    FILE *f = fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, depth, type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; i++)
        palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 7)};
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 1 << std::min(depth, 8));
    if (gamma > 0) png_set_gAMA(png, info, gamma);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (int pass = 0; pass < passes; pass++) {
        for (int y = 0; y < h; y++) {
            for (size_t i = 0; i < row.size(); i++) row[i] = static_cast<png_byte>(i * 37 + y * 11 + (i * y) % 5);
            if (type == PNG_COLOR_TYPE_PALETTE && depth < 8) std::fill(row.begin(), row.end(), 0x1b);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return path;
}

} // namespace

// Every picture the game ships: the reader's pixels are the library's, so
// every page the game draws from them is too.
TEST(PictureReader, EveryGeneratedPictureHasTheLibrarysPixels) {
    int pictures = 0;
    for (const auto &entry : std::filesystem::directory_iterator("data")) {
        if (entry.path().extension() != ".png") continue;
        const std::string path = entry.path().string();
        const Picture ours(read_picture(path.c_str()));
        const Picture library(read_picture_with_library(path.c_str()));
        ASSERT_TRUE(ours) << path;
        ASSERT_TRUE(library) << path;
        EXPECT_EQ(bitmap_color_depth(ours.get()), 16) << path;
        EXPECT_EQ(first_difference(ours.get(), library.get()), "") << path;
        pictures++;
    }
    EXPECT_GE(pictures, 29);  // the sprites, backgrounds and screens
}

// The kinds of PNG the generator does not write: the ones the reader strips
// to 8-bit red, green and blue itself, and the ones it leaves to the library.
TEST(PictureReader, OtherKindsOfPngHaveTheLibrarysPixels) {
    struct Case {
        const char *name;
        int type, depth;
        bool interlaced;
        double gamma;
    };
    const Case cases[] = {
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, 0},
        {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, 0},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, 0},
        {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, 0},
        {"grey8", PNG_COLOR_TYPE_GRAY, 8, false, 0},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16, false, 0},
        {"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0},
        {"grey2", PNG_COLOR_TYPE_GRAY, 2, false, 0},
        {"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, 0},
        {"palette4", PNG_COLOR_TYPE_PALETTE, 4, false, 0},
        {"interlaced", PNG_COLOR_TYPE_RGB, 8, true, 0},
        {"gamma_1", PNG_COLOR_TYPE_RGB, 8, false, 1.0},
        {"gamma_screen", PNG_COLOR_TYPE_RGB, 8, false, 1 / 2.2},
    };
    for (const Case &c : cases) {
        const std::string path = write_png_kind(c.name, c.type, c.depth, 37, 9, c.interlaced, c.gamma);
        const Picture ours(read_picture(path.c_str()));
        const Picture library(read_picture_with_library(path.c_str()));
        ASSERT_TRUE(ours) << c.name;
        ASSERT_TRUE(library) << c.name;
        EXPECT_EQ(first_difference(ours.get(), library.get()), "") << c.name;
    }
}

// Cut short anywhere, or with a byte changed in the picture's data, a file is
// refused (the game then names it and stops) instead of read as garbage or
// crashing; the library refuses the same files.
TEST(PictureReader, RefusesMissingTruncatedAndDamagedFiles) {
    const std::string good = bytes_of("data/warp.png");
    ASSERT_GT(good.size(), 200u);
    const size_t data_start = good.find("IDAT");
    ASSERT_NE(data_start, std::string::npos);
    std::string flipped = good;
    flipped[data_start + 40] = static_cast<char>(flipped[data_start + 40] ^ 0x10);
    std::string no_end = good.substr(0, good.size() - 12);  // the IEND chunk gone
    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"signature_only", good.substr(0, 8)},
        {"header_cut", good.substr(0, 20)},
        {"in_data", good.substr(0, data_start + 60)},
        {"no_end", no_end},
        {"a_byte_changed", flipped},
        {"not_a_png", "GIF89a and then some more bytes of no picture at all"},
    };
    for (const Case &c : cases) {
        const std::string path = write_file(c.name, c.bytes);
        EXPECT_EQ(read_picture(path.c_str()), nullptr) << c.name;
        const Picture library(read_picture_with_library(path.c_str()));
        EXPECT_FALSE(library) << c.name;
    }
    EXPECT_EQ(read_picture("data/no_such_picture.png"), nullptr);
    EXPECT_EQ(read_picture("data"), nullptr);  // a folder
    // The good file still reads: the refusals left nothing behind that breaks the next read.
    const Picture again(read_picture(write_file("good", good).c_str()));
    EXPECT_TRUE(again);
}

// A background is checked at start-up and decoded when a level starts: once
// finished, its pixels are the library's; until then nothing was decoded.
TEST(PictureReader, APictureLeftForLaterEndsWithTheLibrarysPixels) {
    BITMAP *later = load_video_bitmap_later("data/space1.png");
    ASSERT_TRUE(later);
    finish_pictures();
    const Picture library(read_picture_with_library("data/space1.png"));
    ASSERT_TRUE(library);
    EXPECT_EQ(first_difference(later, library.get()), "");
    destroy_bitmap(later);
    EXPECT_EQ(load_video_bitmap_later("data/no_such_picture.png"), nullptr);
    finish_pictures();  // nothing left: a second call decodes nothing again
}

// A file whose every checksum is right but whose pixels do not inflate
// passes the check; its decode then fails cleanly, leaving a black picture
// and no crash, and the bytes are freed.
TEST(PictureReader, APictureThatDoesNotInflateIsLeftBlack) {
    std::string bytes = bytes_of("data/warp.png");
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    const size_t length = static_cast<unsigned char>(bytes[idat - 2]) << 8 | static_cast<unsigned char>(bytes[idat - 1]);
    bytes[idat + 4 + 2] = static_cast<char>(bytes[idat + 4 + 2] | 0x06);  // a deflate block of no type
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(bytes.data() + idat), length + 4);
    for (int i = 0; i < 4; i++) bytes[idat + 4 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
    const std::string path = write_file("not_inflating.png", bytes);
    CheckedPicture picture;
    ASSERT_TRUE(check_picture(path.c_str(), picture));
    const Picture dest(create_bitmap_ex(16, picture.w, picture.h));
    clear_to_color(dest.get(), 0xffff);
    EXPECT_FALSE(decode_checked_picture(picture, dest.get()));
    EXPECT_EQ(picture.bytes, nullptr);
    for (int y = 0; y < dest->h; y += 7) EXPECT_EQ(getpixel(dest.get(), dest->w / 2, y), 0) << y;
    EXPECT_EQ(read_picture(path.c_str()), nullptr);
}
