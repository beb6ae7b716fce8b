// The little people of the planet, shared by their own strip and by the lander
// sprites that carry one away.
#pragma once

#include "canvas.h"

// A humanoid hanging with its arms up, 5 x 10 pixels including its outline.
Canvas captive_humanoid();
