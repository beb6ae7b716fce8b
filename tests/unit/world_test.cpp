// World geometry: visibility rectangles, the inclusive box test, the camera
// clamps and the background layers.
#include <allegro.h>

#include <gtest/gtest.h>

#include "display/pages.h"
#include "player/ship.h"
#include "player/world.h"
#include "shell/game.h"

namespace {

// Checks the world geometry against tables of hand-worked results, then checks the background
// drawing by planting single marked pixels. The visibility and box tests pass values in and
// compare the answer. The camera and background tests work through globals instead: they set the
// ship, or the camera and the layer bitmaps, call the function, and read the globals or the page
// back. Whatever they borrow of the ship and the background state has to be saved first and put
// back afterwards, since other tests in the same program share it.
struct VisCase {
    // Plain pixels, unlike the Fixed values of BoxCase; kind is signed so that -1 can be tried as
    // well.
    int kind, x, y;
    bool visible;
};

// Limits come in pairs, the last value inside and the first outside. The 1600x1200 world with its
// margin of 15 runs from -15 to 1615 across and from -15 to 1215 down, so 1615 passes and 1216
// down fails.
TEST(Visibility, RectanglesAreClosedAndBothCoordinatesCount) {
    // clang-format off
    const VisCase cases[] = {
        // The screen: both corners in, one past any edge out.
        {VIS_SCREEN, 0, 0, true},  {VIS_SCREEN, 319, 239, true},
        {VIS_SCREEN, 320, 0, false}, {VIS_SCREEN, 0, 240, false},
        {VIS_SCREEN, -1, 0, false}, {VIS_SCREEN, 0, -1, false},
        {VIS_SCREEN, 100, 500, false},  // x on screen, y far below
        // The world with its 15-pixel margin.
        {VIS_WORLD, -15, -15, true}, {VIS_WORLD, 1615, 1215, true},
        {VIS_WORLD, -16, 600, false}, {VIS_WORLD, 800, 1216, false},
        // A sprite's top-left corner.
        {VIS_SPRITE, -15, -39, true}, {VIS_SPRITE, 319, 239, true},
        {VIS_SPRITE, -16, 0, false}, {VIS_SPRITE, 0, -40, false}, {VIS_SPRITE, 320, 100, false},
        // The wide margin of the alien sounds.
        {VIS_NEAR, -98, -98, true}, {VIS_NEAR, 1698, 1298, true},
        {VIS_NEAR, -99, 0, false}, {VIS_NEAR, 0, 1299, false},
        // Unknown kinds see nothing.
        {NUM_VIS_KINDS, 10, 10, false}, {-1, 10, 10, false},
    };
    // clang-format on
    for (const VisCase &c : cases) {
        EXPECT_EQ(is_visible(c.kind, c.x, c.y), c.visible)
            << "kind " << c.kind << " at (" << c.x << ", " << c.y << ")";
    }
}

struct BoxCase {
    // Raw fixed-point values, 0x10000 to the pixel, so a bare + 1 in the table is 1/65536 of a
    // pixel.
    Fixed x1, y1, w1, h1, x2, y2, w2, h2;
    bool overlap;
    const char *what;
};

// A box from 0 with width 3 ends at 3, and another starting at exactly 3 still overlaps it. In the
// last case x1 + w1 is 0x80000000, one past the largest signed 32-bit value.
TEST(BoxesOverlap, EdgesAreInclusive) {
    const Fixed three = to_fixed(3);
    const BoxCase cases[] = {
        {0, 0, three, three, three, 0, three, three, true, "touching along x"},
        {0, 0, three, three, three + 1, 0, three, three, false, "one raw unit apart in x"},
        {three, 0, three, three, 0, 0, three, three, true, "touching, boxes swapped"},
        {0, 0, three, three, 0, three, three, three, true, "touching along y"},
        {0, 0, three, three, 0, three + 1, three, three, false, "one raw unit apart in y"},
        {0, 0, three, three, three, three, three, three, true, "corners touching"},
        {0, 0, to_fixed(20), to_fixed(20), to_fixed(5), to_fixed(5), three, three, true,
         "one inside the other"},
        {0, 0, three, three, to_fixed(-4), 0, three, three, false, "apart to the left"},
        {to_fixed(100), to_fixed(100), three, three, to_fixed(101), to_fixed(200), three, three,
         false, "same column, far below"},
        {0x7FFF0000, 0, 0x10000, three, 0, 0, three, three, false, "far off boxes do not wrap"},
    };
    for (const BoxCase &c : cases) {
        EXPECT_EQ(boxes_overlap(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.overlap)
            << c.what;
    }
}

struct CameraCase {
    // Ship position in whole pixels; the test adds the fractions itself.
    int ship_x, ship_y;
    int cam_x, cam_y;
};

// The camera is the ship less half a screen, 160 across and 120 down, held within 0..1280 and
// 0..960. Ship (161, 121) gives (1, 1); ship (1441, 1081) would give (1281, 961) and is held at
// (1280, 960).
TEST(Camera, CentresTheShipAndStopsAtTheWorldEdges) {
    const CameraCase cases[] = {
        {800, 600, 640, 480}, {0, 0, 0, 0},     {1584, 1184, 1280, 960}, {159, 119, 0, 0},
        {160, 120, 0, 0},     {161, 121, 1, 1}, {1440, 1080, 1280, 960}, {1441, 1081, 1280, 960},
        {100, 1000, 0, 880},
    };
    // update_camera() takes no arguments and reads the global ship, so the test has to overwrite
    // it.
    const Ship saved = ship;
    for (const CameraCase &c : cases) {
        // The largest fraction there is: rounding to the nearest pixel instead of dropping it
        // would turn 161 into 162 and the camera's 1 into 2.
        ship.x = to_fixed(c.ship_x) + 0xFFFF; // fractions never move the camera
        ship.y = to_fixed(c.ship_y) + 0x8000;
        update_camera();
        // EXPECT rather than ASSERT: a failed case must still reach the line that restores the
        // ship.
        EXPECT_EQ(camera_x, c.cam_x) << "ship x " << c.ship_x;
        EXPECT_EQ(camera_y, c.cam_y) << "ship y " << c.ship_y;
        EXPECT_GE(camera_x, 0);
        EXPECT_LE(camera_x, CAMERA_MAX_X);
        EXPECT_GE(camera_y, 0);
        EXPECT_LE(camera_y, CAMERA_MAX_Y);
    }
    // At the far corner the ship sits at the screen's right and bottom.
    ship.x = to_fixed(1584);
    ship.y = to_fixed(1184);
    update_camera();
    EXPECT_EQ(to_screen(ship.x, camera_x), 304);
    EXPECT_EQ(to_screen(ship.y, camera_y), 224);
    ship = saved;
}

// Swaps the three backgrounds for small marked bitmaps and restores them.
class BackgroundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old pointers are kept before the globals are replaced below; after that nothing else
        // here would lead back to them.
        saved_back = back_bitmap;
        saved_space1 = space1_bitmap;
        saved_space2 = space2_bitmap;
        saved_in_space = in_space;
        saved_cam_x = camera_x;
        saved_cam_y = camera_y;
        page = create_bitmap_ex(16, 320, 240);
        back_bitmap = create_bitmap_ex(16, 1600, 1200);
        space1_bitmap = create_bitmap_ex(16, 640, 480);
        space2_bitmap = create_bitmap_ex(16, 1600, 1200);
        clear_to_color(page, makecol16(1, 2, 3));
        clear_to_color(back_bitmap, makecol16(0, 0, 0));
        clear_to_color(space1_bitmap, makecol16(0, 0, 0));
        // The near layer starts wholly in the mask colour, which a masked copy skips, so only
        // pixels a test plants there can cover the far layer.
        clear_to_color(space2_bitmap, bitmap_mask_color(space2_bitmap));
    }
    void TearDown() override {
        destroy_bitmap(page);
        // The globals still point at the test's own bitmaps here. Restoring them first would
        // destroy the saved backgrounds and leak these.
        destroy_bitmap(back_bitmap);
        destroy_bitmap(space1_bitmap);
        destroy_bitmap(space2_bitmap);
        back_bitmap = saved_back;
        space1_bitmap = saved_space1;
        space2_bitmap = saved_space2;
        in_space = saved_in_space;
        camera_x = saved_cam_x;
        camera_y = saved_cam_y;
    }

    BITMAP *page = nullptr;
    BITMAP *saved_back = nullptr, *saved_space1 = nullptr, *saved_space2 = nullptr;
    int saved_in_space = 0, saved_cam_x = 0, saved_cam_y = 0;
    // Packed for 16 bits whatever the current colour depth, to match the bitmaps, so getpixel()
    // can be compared with them directly.
    const int red = makecol16(255, 0, 0);
    const int green = makecol16(0, 255, 0);
    const int blue = makecol16(0, 0, 255);
};

TEST_F(BackgroundTest, WorldIsReadUnderTheCamera) {
    in_space = 0;
    camera_x = 640;
    camera_y = 480;
    putpixel(back_bitmap, 640, 480, red);
    // The page's last pixel: 640 + 319 and 480 + 239.
    putpixel(back_bitmap, 959, 719, green);
    draw_background(page);
    EXPECT_EQ(getpixel(page, 0, 0), red);
    EXPECT_EQ(getpixel(page, 319, 239), green);
    EXPECT_EQ(getpixel(page, 100, 100), makecol16(0, 0, 0)); // the whole page is covered
}

TEST_F(BackgroundTest, SpaceShowsTheFarLayerAtQuarterSpeedThroughTheNearOne) {
    in_space = 1;
    // The camera's furthest position. A quarter of it is (320, 240), and a 320x240 view from there
    // ends exactly at the far layer's last pixel, (639, 479).
    camera_x = 1280;
    camera_y = 960;
    putpixel(space1_bitmap, 320, 240, red);   // far layer corner at camera / 4
    putpixel(space1_bitmap, 639, 479, green); // ... and its far corner
    putpixel(space2_bitmap, 1280 + 50, 960 + 60, blue);
    putpixel(space1_bitmap, 320 + 50, 240 + 60, red); // hidden behind the near layer
    draw_background(page);
    EXPECT_EQ(getpixel(page, 0, 0), red);
    EXPECT_EQ(getpixel(page, 319, 239), green);
    // Blue over the red planted at the same spot shows that the near layer is drawn last.
    EXPECT_EQ(getpixel(page, 50, 60), blue);
    // Black from the far layer; a near layer copied without masking would leave its mask colour
    // here.
    EXPECT_EQ(getpixel(page, 200, 200), makecol16(0, 0, 0));
}

} // namespace
