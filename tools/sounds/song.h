// The background tune: patterns and order table of the game's music module.
#pragma once

#include <string>

#include "mod_writer.h"

namespace gen {

// Fills mod's title, patterns and order table, the loop included (the samples come from
// build_instruments). On a malformed melody or drum line fills err and returns false.
// Called by main.
bool compose_song(Module& mod, std::string& err);

}  // namespace gen
