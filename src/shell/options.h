// Command-line options of the game.
#pragma once

// What the command line asks of the program besides the options it sets.
enum OptionRequest {
    OPTIONS_PLAY,     // start the game
    OPTIONS_HELP,     // --help: print the usage and end
    OPTIONS_VERSION,  // --version: print the version and end
};

// Parses "L:V:SFUNR:P:" and the long options --help and --version with
// getopt_long, echoing each recognised short option on standard output and
// setting the globals it controls; an unknown option is reported by getopt
// and ignored. Called first by startup.
OptionRequest parse_options(int argc, char **argv);

// Prints the usage (every option, one line each) on standard output.
// Called by startup for --help.
void print_usage();

// Prints "skarvelin <version>" on standard output. Called by startup for --version.
void print_version();
