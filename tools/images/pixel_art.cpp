// Text-sprite decoding.
#include "pixel_art.h"

#include <cstring>
#include <stdexcept>
#include <string>

// Decodes the rows; called by the hand-drawn sprite and icon generators.
Canvas from_art(std::span<const char *const> rows, std::span<const ArtColour> palette) {
    // The width below comes from rows[0], so an empty span has to be turned away before that read.
    if (rows.empty())
        throw std::runtime_error("empty pixel-art sprite");
    const int w = static_cast<int>(std::strlen(rows[0]));
    Canvas out(w, static_cast<int>(rows.size()));
    for (int y = 0; y < out.height(); ++y) {
        const char *row = rows[static_cast<std::size_t>(y)];
        // Checked before any character is read, so row[x] stays inside the string for every x
        // below w.
        if (static_cast<int>(std::strlen(row)) != w)
            throw std::runtime_error("pixel-art row " + std::to_string(y) +
                                     " has the wrong length: " + row);
        for (int x = 0; x < w; ++x) {
            // Skipped before the palette search, so the pixel keeps the new canvas's initial value
            // and a palette entry keyed '.' would have no effect.
            if (row[x] == '.')
                continue;
            bool found = false;
            for (const ArtColour &e : palette)
                if (e.key == row[x]) {
                    out.at(x, y) = e.colour;
                    found = true;
                    // The first match wins when a key is listed twice.
                    break;
                }
            if (!found)
                throw std::runtime_error(std::string("pixel-art key not in palette: ") + row[x]);
        }
    }
    return out;
}

// Nearest-neighbour enlargement; used by the title screen's set pieces.
Canvas scale_up(const Canvas &src, int factor) {
    Canvas out(src.width() * factor, src.height() * factor);
    // Integer division repeats each source pixel in a factor x factor block: at factor 3, x 3 to 5
    // all read source column 1.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.at(x, y) = src.at(x / factor, y / factor);
    return out;
}
