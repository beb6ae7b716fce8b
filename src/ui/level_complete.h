// The level-complete screen: the survivors bounce under the picture until
// the player presses SELECT or START.
#pragma once

// Screen x of survivor `i` of `n`: a row centred on the screen, 10 pixels apart.
constexpr int survivor_x(int i, int n) { return 160 + 10 * i - 10 * (n / 2); }

// State of the bouncing row: the bounce position and its step.
struct Bounce {
    int p;  // 0..60; a figure's y is 160 + p / 2
    int v;  // +1 or -1
};

// Draws `survivors` humanoid figures, each moving the bounce one step on, so
// neighbours are one step apart (a ripple). Called once per pass.
void draw_survivors(Bounce &bounce, int survivors);

// Silences the engine, slides the picture in, then shows the scrolling
// backdrop and the survivors until the physical SELECT or START; fades out.
// Called by the game loop after a cleared level.
void level_complete_screen();
