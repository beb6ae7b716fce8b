// Every image generator of gen_images. Each returns the finished canvas for one file;
// main writes them in the order of its image table.
#pragma once

#include "canvas.h"

class Font;

// What generators may share: the font, and the terrain once made (the title screen
// shows the planet with the same surface as the game).
class Context {
public:
    explicit Context(const Font &font) : font_(font) {}
    const Font &font() const { return font_; }
    // The world background, made on first use and kept.
    const Canvas &terrain();

private:
    const Font &font_;
    Canvas terrain_;
    bool have_terrain_ = false;
};

// Player (sprites_player.cpp)
Canvas make_ship_strip(Context &ctx);
Canvas make_thrust(Context &ctx);
Canvas make_shadow(Context &ctx);
Canvas make_shipshot(Context &ctx);
Canvas make_shield(Context &ctx);
// Humanoid (sprites_humanoid.cpp)
Canvas make_humanoid(Context &ctx);
// Landers and mutants (sprites_lander.cpp)
Canvas make_lander(Context &ctx);
Canvas make_lander_descent(Context &ctx);
Canvas make_lander_ascent(Context &ctx);
Canvas make_lander_abducting(Context &ctx);
Canvas make_mutant(Context &ctx);
// Other aliens and their shots (sprites_enemies.cpp)
Canvas make_baiter(Context &ctx);
Canvas make_bit(Context &ctx);
Canvas make_pod(Context &ctx);
Canvas make_podlet(Context &ctx);
Canvas make_alienshot(Context &ctx);
Canvas make_warp(Context &ctx);
// The mothership (sprites_boss.cpp)
Canvas make_boss(Context &ctx);
// HUD (hud_icons.cpp)
Canvas make_lives(Context &ctx);
Canvas make_smarts(Context &ctx);
Canvas make_various(Context &ctx);
// Backgrounds (terrain.cpp, space.cpp)
Canvas make_back(Context &ctx);
Canvas make_space1(Context &ctx);
Canvas make_space2(Context &ctx);
// Screens (screen_title.cpp, screen_level.cpp)
Canvas make_titlescreen(Context &ctx);
Canvas make_chrome(Context &ctx);
Canvas make_levelscreen(Context &ctx);
Canvas make_levelback(Context &ctx);
Canvas make_hallscreen(Context &ctx);
