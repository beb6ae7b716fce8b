// Pads through SDL2's game controller layer, on the desktop and on the
// console, mapped onto the handheld's buttons by position and role.
#include <SDL.h>

#include "platform/sdl_pads.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/buttons.h"
#include "platform/input.h"

namespace {

constexpr int NONE = -1;  // a control the game leaves alone

// What kind of control of SDL's standard layout a row reads.
enum StandardKind : int {
    STANDARD_BUTTON,  // a button: held or not
    STANDARD_AXIS,    // one half of an axis, held past a threshold
};

// One control of SDL's standard layout and the handheld button it stands for.
struct StandardControl {
    StandardKind kind;
    int which;      // SDL_GameControllerButton or SDL_GameControllerAxis
    int direction;  // axes: -1 its negative half (left, up), +1 its positive half
    int threshold;  // axes: how far from rest it must go to count as held
    int target;     // Button index, or NONE
};

constexpr int STICK_DEAD_ZONE = 12288;  // 3/8 of the travel: a stick resting a little off centre steers nothing
constexpr int TRIGGER_PRESS = 19661;    // 60 % of a trigger's travel (0 .. 32767)

// A Button's index, short enough for the table's rows.
constexpr int btn(Button b) { return button_index(b); }

// SDL's standard layout on the handheld. Face buttons go by position, as the
// handheld has them (Y on top, X at the bottom, A left, B right), not by the
// letter printed on a pad: SDL is told to report Nintendo pads by position
// too. Both triggers together are what both volume buttons are on the
// handheld: on the title, the way out.
constexpr StandardControl STANDARD_LAYOUT[] = {
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_A, 0, 0, btn(Button::KEY_X)},              // bottom face (Xbox A, cross, Nintendo B): X
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_B, 0, 0, btn(Button::KEY_B)},              // right face (Xbox B, circle, Nintendo A): B
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_X, 0, 0, btn(Button::KEY_A)},              // left face (Xbox X, square, Nintendo Y): A
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_Y, 0, 0, btn(Button::KEY_Y)},              // top face (Xbox Y, triangle, Nintendo X): Y
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_BACK, 0, 0, btn(Button::SELECT)},          // back, select, share, minus: SELECT
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_GUIDE, 0, 0, NONE},                        // guide, PS, home: left to the desktop
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_START, 0, 0, btn(Button::START)},          // start, options, plus: START
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_LEFTSTICK, 0, 0, NONE},                    // left stick click: unused
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0, 0, NONE},                   // right stick click: unused
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0, 0, btn(Button::SHO_L)},   // left shoulder: L
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0, 0, btn(Button::SHO_R)},  // right shoulder: R
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0, btn(Button::JOY_UP)},       // d-pad up
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, 0, btn(Button::JOY_DN)},     // d-pad down
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0, 0, btn(Button::JOY_L)},      // d-pad left
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0, 0, btn(Button::JOY_R)},     // d-pad right
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_MISC1, 0, 0, NONE},                        // capture, share, microphone: unused
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_PADDLE1, 0, 0, NONE},                      // back paddles: unused
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_PADDLE2, 0, 0, NONE},                      // back paddles: unused
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_PADDLE3, 0, 0, NONE},                      // back paddles: unused
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_PADDLE4, 0, 0, NONE},                      // back paddles: unused
    {STANDARD_BUTTON, SDL_CONTROLLER_BUTTON_TOUCHPAD, 0, 0, NONE},                     // touchpad click: unused
    {STANDARD_AXIS, SDL_CONTROLLER_AXIS_LEFTX, -1, STICK_DEAD_ZONE, btn(Button::JOY_L)},   // left stick left: d-pad left
    {STANDARD_AXIS, SDL_CONTROLLER_AXIS_LEFTX, +1, STICK_DEAD_ZONE, btn(Button::JOY_R)},   // left stick right: d-pad right
    {STANDARD_AXIS, SDL_CONTROLLER_AXIS_LEFTY, -1, STICK_DEAD_ZONE, btn(Button::JOY_UP)},  // left stick up: d-pad up
    {STANDARD_AXIS, SDL_CONTROLLER_AXIS_LEFTY, +1, STICK_DEAD_ZONE, btn(Button::JOY_DN)},  // left stick down: d-pad down
    {STANDARD_AXIS, SDL_CONTROLLER_AXIS_RIGHTX, 0, 0, NONE},                               // right stick across: unused
    {STANDARD_AXIS, SDL_CONTROLLER_AXIS_RIGHTY, 0, 0, NONE},                               // right stick up and down: unused
    {STANDARD_AXIS, SDL_CONTROLLER_AXIS_TRIGGERLEFT, +1, TRIGGER_PRESS, btn(Button::VOL_L)},   // left trigger: volume down
    {STANDARD_AXIS, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, +1, TRIGGER_PRESS, btn(Button::VOL_R)},  // right trigger: volume up
};

// Rows of a kind in STANDARD_LAYOUT. Used by the checks below.
constexpr int rows_of(StandardKind kind) {
    int n = 0;
    for (const StandardControl &c : STANDARD_LAYOUT) n += c.kind == kind;
    return n;
}
static_assert(rows_of(STANDARD_BUTTON) == SDL_CONTROLLER_BUTTON_MAX, "one row per standard button");
static_assert(rows_of(STANDARD_AXIS) == SDL_CONTROLLER_AXIS_MAX + 2, "a row per axis, two per left stick axis");

// Event types the game never reads: turned off, so SDL queues only pads
// coming and going and a frame never grows the queue.
constexpr Uint32 IGNORED_EVENTS[] = {
    SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP,
    SDL_JOYBATTERYUPDATED, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONDOWN,
    SDL_CONTROLLERBUTTONUP, SDL_CONTROLLERDEVICEREMAPPED, SDL_CONTROLLERTOUCHPADDOWN,
    SDL_CONTROLLERTOUCHPADMOTION, SDL_CONTROLLERTOUCHPADUP, SDL_CONTROLLERSENSORUPDATE,
};

// One pad held open.
struct OpenPad {
    SDL_GameController *controller;  // null: the slot is free
    SDL_JoystickID instance;         // SDL's id of the pad while it stays plugged in
    char name[PAD_NAME_SIZE];        // as SDL names it, for the lines printed
};

OpenPad pads[MAX_SDL_PADS];   // the pads taken up, in the order they came
bool started = false;         // SDL's game controller layer is up
bool stop_at_exit = false;    // stop_sdl_pads is installed with atexit

// The slot holding a pad by SDL's instance id, or -1.
int slot_of(SDL_JoystickID instance) {
    for (int i = 0; i < MAX_SDL_PADS; i++)
        if (pads[i].controller && pads[i].instance == instance) return i;
    return -1;
}

// Copies a name SDL gives (maybe null) into a pad's buffer, in plain characters.
void copy_name(char *to, const char *name) {
    snprintf(to, PAD_NAME_SIZE, "%s", name ? name : "unnamed pad");
    for (char *c = to; *c; c++)
        if (static_cast<unsigned char>(*c) < ' ' || static_cast<unsigned char>(*c) > '~') *c = '?';
}

// Opens the pad at SDL's device index when SDL lays it out and it is not open
// yet, and says so; says how to lay out a pad SDL knows only as a joystick.
// Passes the handheld's own pad by.
// Called by take_events for every pad that comes.
void take_up(int device_index) {
    if (device_index < 0 || device_index >= SDL_NumJoysticks()) return;
    char name[PAD_NAME_SIZE];
    copy_name(name, SDL_JoystickNameForIndex(device_index));
    // The handheld's own pad keeps its own numbering, through joystick 0.
    if (names_handheld_pad(name)) return;
    if (!SDL_IsGameController(device_index)) {
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device_index), guid, sizeof guid);
        printf("pad: %s (joystick %s with no game controller mapping: add one to %s)\n", name, guid,
               PAD_MAPPING_FILE);
        return;
    }
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(device_index);
    if (instance < 0 || slot_of(instance) >= 0) return;
    int free_slot = -1;
    for (int i = MAX_SDL_PADS - 1; i >= 0; i--)
        if (!pads[i].controller) free_slot = i;
    if (free_slot < 0) {
        printf("pad: %s left out: %d pads are open already\n", name, MAX_SDL_PADS);
        return;
    }
    SDL_GameController *controller = SDL_GameControllerOpen(device_index);
    if (!controller) {
        printf("pad: %s cannot be opened: %s\n", name, SDL_GetError());
        return;
    }
    OpenPad &pad = pads[free_slot];
    pad.controller = controller;
    pad.instance = instance;
    copy_name(pad.name, SDL_JoystickName(SDL_GameControllerGetJoystick(controller)));
    printf("pad: %s (game controller)\n", pad.name);
}

// Closes the pad with SDL's instance id, if it is open, and says so. Called
// by take_events when a pad is pulled out.
void let_go(SDL_JoystickID instance) {
    const int slot = slot_of(instance);
    if (slot < 0) return;
    printf("pad: %s gone\n", pads[slot].name);
    SDL_GameControllerClose(pads[slot].controller);
    pads[slot].controller = nullptr;
}

// Reads SDL's queue of pads coming and going into a fixed array and acts on
// each. A pad SDL lays out comes as both a joystick and a game controller;
// take_up opens it once. Called by start_sdl_pads and read_sdl_pads.
void take_events() {
    SDL_PumpEvents();
    SDL_Event events[8];
    int n;
    while ((n = SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < n; i++) {
            const SDL_Event &e = events[i];
            if (e.type == SDL_JOYDEVICEADDED) take_up(e.jdevice.which);
            if (e.type == SDL_CONTROLLERDEVICEADDED) take_up(e.cdevice.which);
            if (e.type == SDL_JOYDEVICEREMOVED) let_go(e.jdevice.which);
            if (e.type == SDL_CONTROLLERDEVICEREMOVED) let_go(e.cdevice.which);
        }
    }
}

// Whether a pad holds one control of the standard layout.
bool control_held(SDL_GameController *controller, const StandardControl &c) {
    if (c.kind == STANDARD_BUTTON)
        return SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(c.which)) != 0;
    if (c.direction == 0) return false;
    const int value = SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(c.which));
    return (c.direction < 0 ? -value : value) > c.threshold;
}

// Adds the player's mappings from a file, when there is one, and says how
// many. Called once by start_sdl_pads.
void add_mapping_file(const char *path) {
    if (!path || !path[0]) return;
    FILE *f = fopen(path, "r");
    if (!f) {
        if (errno != ENOENT && errno != ENOTDIR) printf("pad mappings: cannot read %s: %s\n", path, strerror(errno));
        return;
    }
    fclose(f);
    const int added = SDL_GameControllerAddMappingsFromFile(path);
    if (added < 0) {
        printf("pad mappings: cannot read %s: %s\n", path, SDL_GetError());
    } else {
        printf("pad mappings: %d from %s\n", added, path);
    }
}

} // namespace

bool start_sdl_pads(const char *mapping_file) {
    if (started) return true;
    // Ctrl+C and a kill stay the game's, which saves the best score before
    // it ends; SDL would otherwise turn them into an event nobody reads.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    // Face buttons by where they sit, on Nintendo pads too, whose letters
    // are the other way round.
    SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        printf("pad: no game controller layer (%s)\n", SDL_GetError());
        return false;
    }
    for (Uint32 type : IGNORED_EVENTS) SDL_EventState(type, SDL_IGNORE);
    add_mapping_file(mapping_file);
    started = true;
    if (!stop_at_exit) stop_at_exit = atexit(stop_sdl_pads) == 0;
    take_events();  // the pads plugged in now, which SDL queued as it started
    return true;
}

uint32_t read_sdl_pads() {
    if (!started) return 0;
    take_events();
    uint32_t held = 0;
    for (const OpenPad &pad : pads) {
        if (!pad.controller) continue;
        for (const StandardControl &c : STANDARD_LAYOUT)
            if (c.target != NONE && control_held(pad.controller, c)) held |= uint32_t{1} << c.target;
    }
    return held;
}

int sdl_pads_open() {
    int n = 0;
    for (const OpenPad &pad : pads) n += pad.controller != nullptr;
    return n;
}

void stop_sdl_pads() {
    if (!started) return;
    for (OpenPad &pad : pads) {
        if (pad.controller) SDL_GameControllerClose(pad.controller);
        pad.controller = nullptr;
    }
    SDL_Quit();
    started = false;
}

void pad_mapping_file_beside(const char *settings_path, char *path, int size) {
    if (size < 1) return;
    path[0] = '\0';
    const char *slash = strrchr(settings_path, '/');
    const size_t folder = slash ? static_cast<size_t>(slash - settings_path) + 1 : 0;
    if (folder + strlen(PAD_MAPPING_FILE) + 1 > static_cast<size_t>(size)) return;
    memcpy(path, settings_path, folder);
    strcpy(path + folder, PAD_MAPPING_FILE);
}
