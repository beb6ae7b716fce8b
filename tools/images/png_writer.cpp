// libpng output. No tIME or text chunks are written, so the same pixels always give
// the same file bytes.
#include "png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace {

// libpng error callback (registered by write_png): remember the message and unwind.
void on_png_error(png_structp png, png_const_charp msg) {
    auto *err = static_cast<std::string *>(png_get_error_ptr(png));
    if (err)
        *err = msg;
    png_longjmp(png, 1);
}

// libpng warnings are not fatal and not interesting here.
void on_png_warning(png_structp, png_const_charp) {}

} // namespace

// Writes one image; called by main for every generated image.
std::string write_png(const std::string &path, const Canvas &img, bool key_transparent) {
    if (img.width() <= 0 || img.height() <= 0)
        return "empty image";
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return "cannot open for writing";

    std::string err;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return "out of memory";
    }

    const std::size_t channels = key_transparent ? 4 : 3;
    std::vector<png_byte> row(static_cast<std::size_t>(img.width()) * channels);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return err.empty() ? "libpng error" : err;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(img.width()),
                 static_cast<png_uint_32>(img.height()), 8, key_transparent ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Rows are stored unfiltered and compressed hard: the game decodes the
    // 1600 x 1200 backgrounds at every start, where undoing the row filters
    // costs it more than they save (unfiltered, the files even come out smaller).
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const Rgb &p = img.at(x, y);
            png_byte *out = &row[static_cast<std::size_t>(x) * channels];
            const bool clear = key_transparent && p == KEY;
            out[0] = clear ? 0 : p.r;
            out[1] = clear ? 0 : p.g;
            out[2] = clear ? 0 : p.b;
            if (key_transparent) out[3] = clear ? 0 : 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0)
        return "write failed";
    return "";
}
