// Command-line options of the game.
#pragma once

// Parses "L:V:SFUNR:P:" with getopt, echoing each recognised option on standard
// output and setting the globals it controls. Called first by startup.
void parse_options(int argc, char **argv);
