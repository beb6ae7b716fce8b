// Ship geometry and shading.
#include "ship_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "palette.h"

namespace {

enum ShipPartId { PART_WING_L, PART_WING_R, PART_NOZZLE, PART_HULL, PART_GLASS, NUM_PARTS };

// How a part catches the light: a rounded body, a flat plate tilted outward, or glass.
enum Finish { FINISH_ROUND, FINISH_PLATE, FINISH_GLASS };

// One part of the model in local units (nose along +x, 1 unit = 1 pixel in game).
struct ShipPart {
    std::vector<Vec2> outline;
    Rgb colour;
    Finish finish;
    float half_width; // for FINISH_ROUND: distance from the spine where the side turns away
};

// Parts from bottom to top: later parts cover earlier ones.
const std::array<ShipPart, NUM_PARTS> PARTS = {{
    // PART_WING_L: swept port wing
    {{{2.0f, -2.0f}, {-3.0f, -6.6f}, {-5.1f, -7.1f}, {-6.2f, -6.2f}, {-5.0f, -2.0f}},
     pal::SHIP_WING,
     FINISH_PLATE,
     0},
    // PART_WING_R: swept starboard wing
    {{{2.0f, 2.0f}, {-3.0f, 6.6f}, {-5.1f, 7.1f}, {-6.2f, 6.2f}, {-5.0f, 2.0f}},
     pal::SHIP_WING,
     FINISH_PLATE,
     0},
    // PART_NOZZLE: engine block at the tail, glowing at its end
    {{{-5.0f, -2.2f}, {-7.4f, -1.9f}, {-7.4f, 1.9f}, {-5.0f, 2.2f}},
     pal::SHIP_NOZZLE,
     FINISH_ROUND,
     2.2f},
    // PART_HULL: the fuselage, pointed nose
    {{{8.0f, 0.0f},
      {4.5f, -2.0f},
      {-1.0f, -2.8f},
      {-5.4f, -2.6f},
      {-6.6f, -1.6f},
      {-6.6f, 1.6f},
      {-5.4f, 2.6f},
      {-1.0f, 2.8f},
      {4.5f, 2.0f}},
     pal::SHIP_HULL,
     FINISH_ROUND,
     2.8f},
    // PART_GLASS: cockpit canopy
    {{{4.8f, 0.0f},
      {3.5f, -1.35f},
      {0.4f, -1.55f},
      {-0.9f, -0.9f},
      {-0.9f, 0.9f},
      {0.4f, 1.55f},
      {3.5f, 1.35f}},
     pal::SHIP_GLASS,
     FINISH_GLASS,
     1.5f},
}};
static_assert(PARTS.size() == NUM_PARTS);

// Wing tips get the accent colour so the heading reads even at a glance.
constexpr float WING_TIP_FROM = 5.4f;
// The engine's hot end.
constexpr float NOZZLE_GLOW_BELOW = -6.7f;

// Light from the top left of the screen and a little above.
constexpr float LIGHT_X = -0.55f, LIGHT_Y = -0.65f, LIGHT_Z = 0.52f;

// Shades one sample of one part: `local` is the sample in model units, `heading` turns
// the part's surface normal into screen space for the light. Used by paint_ship.
Col shade_part(const ShipPart &part, int id, Vec2 local, float heading) {
    Col base = to_col(part.colour);
    if ((id == PART_WING_L || id == PART_WING_R) && std::fabs(local.y) > WING_TIP_FROM)
        base = to_col(pal::SHIP_ACCENT);
    if (id == PART_NOZZLE && local.x < NOZZLE_GLOW_BELOW && std::fabs(local.y) < 1.5f)
        return to_col(pal::HOT_ORANGE);

    // Surface normal in model space (x, y, up).
    float nx = 0.0f, ny = 0.0f;
    switch (part.finish) {
    case FINISH_ROUND:
        ny = std::clamp(local.y / part.half_width, -1.0f, 1.0f) * 0.9f;
        nx = local.x > 5.0f ? 0.35f : 0.0f; // the nose slopes forward
        break;
    case FINISH_PLATE:
        ny = local.y < 0 ? -0.35f : 0.35f;
        break;
    case FINISH_GLASS:
        ny = std::clamp(local.y / part.half_width, -1.0f, 1.0f) * 0.8f;
        nx = (local.x - 2.2f) * 0.25f;
        break;
    }
    const Vec2 n2 = rotate({nx, ny}, heading);
    const float nz = std::sqrt(std::max(0.05f, 1.0f - n2.x * n2.x - n2.y * n2.y));
    const float diffuse = std::max(0.0f, n2.x * LIGHT_X + n2.y * LIGHT_Y + nz * LIGHT_Z);
    // Light in a few flat steps: crisper than smooth shading at sprite size.
    const float stepped = std::round(diffuse * 4.0f) / 4.0f;
    Col c = scale(base, 0.45f + 0.75f * stepped);
    if (part.finish == FINISH_GLASS) {
        // A tight glint makes the canopy sparkle.
        const float glint = std::pow(std::max(0.0f, diffuse), 12.0f);
        c = mix(c, to_col(pal::WHITE), std::min(1.0f, glint * 1.4f));
    }
    return c;
}

} // namespace

// Used by the ship strip, the spare-ship icons and the title screen.
void paint_ship(Layer &layer, Vec2 centre, float heading, float scale_by, int ss) {
    const float reach = 9.0f * scale_by;
    shade(layer, int(std::floor(centre.x - reach)), int(std::floor(centre.y - reach)),
          int(std::ceil(centre.x + reach)) + 1, int(std::ceil(centre.y + reach)) + 1, ss,
          [&](float x, float y, Col &out) {
              const Vec2 local =
                  rotate(Vec2{x - centre.x, y - centre.y} * (1.0f / scale_by), -heading);
              for (int id = NUM_PARTS - 1; id >= 0; --id) {
                  const ShipPart &part = PARTS[static_cast<std::size_t>(id)];
                  if (inside_polygon(part.outline, local)) {
                      out = shade_part(part, id, local, heading);
                      return true;
                  }
              }
              return false;
          });
}
