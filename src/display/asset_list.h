// Every data file the game loads, each named once, one row a line: the game's
// sprite and sound tables (display/assets.cpp) and the pictures it loads whole
// are made from these rows, and so are the generators that write the files
// (tools/images, tools/sounds) and the audio check. The build's list of what
// the generators write is read from here too: CMakeLists.txt takes the quoted
// file name of every SPRITE, BACKGROUND, SCREEN and EFFECT row, and refuses a
// row written in any other shape. Plain macros, no includes: the tools take
// this header without the game's libraries.
#pragma once

// SPRITE(id, file, frame width, frames, height): a strip of frames side by
// side, as the game draws them (draw_frame steps by the frame width). In the
// order the game loads them: boss.png, the last, ends start-up, and the tests
// wait for its "Loading" line.
#define SKARVELIN_SPRITES(SPRITE)                                                                \
    SPRITE(SPR_SHIP,             "ship_strip.png",       24, 32, 24) /* 32 headings */           \
    SPRITE(SPR_THRUST,           "thrust.png",            8,  9, 16) /* 0 ember .. 8 ignition */ \
    SPRITE(SPR_SHADOW,           "shadow.png",           15,  1,  6) /* drawn translucent */     \
    SPRITE(SPR_SHIPSHOT,         "shipshot.png",          3,  1,  3)                             \
    SPRITE(SPR_LANDER,           "lander.png",           13,  4, 13) /* hunting */               \
    SPRITE(SPR_ALIENSHOT,        "alienshot.png",         5, 14,  5) /* 0..9 straight, 4..13 others */ \
    SPRITE(SPR_MUTANT,           "mutant.png",           13,  4, 13)                             \
    SPRITE(SPR_HUMANOID,         "humanoid.png",          8,  4, 12) /* walk cycle */            \
    SPRITE(SPR_WARP,             "warp.png",             32,  4, 32) /* portal swirl */          \
    SPRITE(SPR_LANDER_ABDUCTING, "lander_abducting.png", 13,  1, 20) /* drawn whole */           \
    SPRITE(SPR_LANDER_DESCENT,   "lander_descent.png",   13,  4, 13) /* claws out */             \
    SPRITE(SPR_LANDER_ASCENT,    "lander_ascent.png",    13,  4, 20) /* lifting */               \
    SPRITE(SPR_BAITER,           "baiter.png",           12,  4, 12)                             \
    SPRITE(SPR_BIT,              "bit.png",               7,  4,  7) /* spinning mine */         \
    SPRITE(SPR_POD,              "pod.png",              12,  4, 12)                             \
    SPRITE(SPR_PODLET,           "podlet.png",           12,  4, 12)                             \
    SPRITE(SPR_LIVES,            "lives.png",             8, 10, 12) /* HUD: spare ships */      \
    SPRITE(SPR_SMARTS,           "smarts.png",            8,  8, 12) /* HUD: Organic Blasts */   \
    SPRITE(SPR_VARIOUS,          "various.png",           8,  4,  8) /* hyperspace, weapons */   \
    SPRITE(SPR_SHIELD,           "shield.png",           24,  1, 30) /* rotated whole */         \
    SPRITE(SPR_BOSS,             "boss.png",             64,  4, 34) /* as wide as its hit box needs */

// BACKGROUND(id, file, width, height): the world's layers, loaded by the pages.
#define SKARVELIN_BACKGROUNDS(BACKGROUND)                                             \
    BACKGROUND(BG_BACK,   "back.png",   1600, 1200) /* the planet's surface */        \
    BACKGROUND(BG_SPACE1, "space1.png",  640,  480) /* the far star layer */          \
    BACKGROUND(BG_SPACE2, "space2.png", 1600, 1200) /* the near layer, masked */

// SCREEN(id, file, width, height): the screens outside play, in the order of
// ui/screen_art.h's ScreenImageId.
#define SKARVELIN_SCREENS(SCREEN)                                                     \
    SCREEN(SCR_TITLE,          "titlescreen.png", 320, 240)                           \
    SCREEN(SCR_CHROME,         "chrome.png",      432,  45) /* wraps every 120 */     \
    SCREEN(SCR_LEVEL_DONE,     "levelscreen.png", 320, 240)                           \
    SCREEN(SCR_LEVEL_BACKDROP, "levelback.png",   436, 240) /* wraps every 120 */     \
    SCREEN(SCR_HALL,           "hallscreen.png",  320, 240) /* chrome band see-through */

// EFFECT(id, file, looped): one WAV file of sound. A looped one is played on
// a loop by the game, so it is made to join seamlessly instead of fading.
#define SKARVELIN_EFFECTS(EFFECT)                                   \
    EFFECT(SFX_SHIP_THRUST,   "ship_thrust.wav",   true)            \
    EFFECT(SFX_SHIP_FIRE,     "ship_fire.wav",     false)           \
    EFFECT(SFX_EXPLODE,       "explode.wav",       false)           \
    EFFECT(SFX_ALIEN_EXPLODE, "alien_explode.wav", false)           \
    EFFECT(SFX_HUMAN_SEIZED,  "human_seized.wav",  false)           \
    EFFECT(SFX_REBOUND,       "rebound.wav",       false)           \
    EFFECT(SFX_WARP_CREATED,  "warp_created.wav",  false)           \
    EFFECT(SFX_LANDER_FIRE,   "lander_fire.wav",   false)           \
    EFFECT(SFX_ELECTRIC,      "electric.wav",      false)           \
    EFFECT(SFX_PODLET,        "podlet.wav",        false)           \
    EFFECT(SFX_ALIEN1,        "alien1.wav",        false)           \
    EFFECT(SFX_ALIEN2,        "alien2.wav",        false)           \
    EFFECT(SFX_ALIEN3,        "alien3.wav",        false)           \
    EFFECT(SFX_ALIEN4,        "alien4.wav",        false)           \
    EFFECT(SFX_SCREAM,        "scream.wav",        false)

// SOUND(id, effect): a row of the game's sound table and the effect file it
// plays. Each row loads a sample of its own, so a row of its own lets one
// effect play twice at once at other pitches (three rows play rebound.wav).
#define SKARVELIN_SOUNDS(SOUND)                                       \
    SOUND(SND_SHIP_THRUST,   SFX_SHIP_THRUST)   /* looped engine */   \
    SOUND(SND_SHIP_FIRE,     SFX_SHIP_FIRE)                           \
    SOUND(SND_EXPLODE,       SFX_EXPLODE)                             \
    SOUND(SND_ALIEN_EXPLODE, SFX_ALIEN_EXPLODE)                       \
    SOUND(SND_HUMAN_SEIZED,  SFX_HUMAN_SEIZED)                        \
    SOUND(SND_REBOUND,       SFX_REBOUND)                             \
    SOUND(SND_WARP_CREATED,  SFX_WARP_CREATED)                        \
    SOUND(SND_LANDER_FIRE,   SFX_LANDER_FIRE)                         \
    SOUND(SND_REBOUND_2,     SFX_REBOUND)                             \
    SOUND(SND_ELECTRIC,      SFX_ELECTRIC)                            \
    SOUND(SND_PODLET,        SFX_PODLET)                              \
    SOUND(SND_ALIEN1,        SFX_ALIEN1)                              \
    SOUND(SND_ALIEN2,        SFX_ALIEN2)                              \
    SOUND(SND_ALIEN3,        SFX_ALIEN3)                              \
    SOUND(SND_ALIEN4,        SFX_ALIEN4)                              \
    SOUND(SND_REBOUND_3,     SFX_REBOUND)                             \
    SOUND(SND_SCREAM,        SFX_SCREAM)

// The music module, and the one file only the game's data has (the data
// folder is found by it).
#define SKARVELIN_MUSIC_FILE "skarvelin.mod"

// A row's id, for the enums below and the tools' own tables.
#define ASSET_ID(id, ...) id,
// A row's file, as found in the data folder from the working directory.
#define ASSET_DATA_PATH(id, file, ...) "data/" file,
// A row's file name alone.
#define ASSET_FILE(id, file, ...) file,

enum SpriteId { SKARVELIN_SPRITES(ASSET_ID) NUM_SPRITES };
enum BackgroundId { SKARVELIN_BACKGROUNDS(ASSET_ID) NUM_BACKGROUNDS };
enum ScreenId { SKARVELIN_SCREENS(ASSET_ID) NUM_SCREENS };
enum EffectId { SKARVELIN_EFFECTS(ASSET_ID) NUM_EFFECTS };
enum SoundId { SKARVELIN_SOUNDS(ASSET_ID) NUM_SOUNDS };

// Each effect's file in the data folder, by EffectId.
inline constexpr const char *EFFECT_PATHS[NUM_EFFECTS] = {SKARVELIN_EFFECTS(ASSET_DATA_PATH)};
// Each background's file in the data folder, by BackgroundId.
inline constexpr const char *BACKGROUND_PATHS[NUM_BACKGROUNDS] = {
    SKARVELIN_BACKGROUNDS(ASSET_DATA_PATH)};
// Each screen picture's file in the data folder, by ScreenId.
inline constexpr const char *SCREEN_PATHS[NUM_SCREENS] = {SKARVELIN_SCREENS(ASSET_DATA_PATH)};
// The music module in the data folder.
inline constexpr const char *MUSIC_PATH = "data/" SKARVELIN_MUSIC_FILE;
