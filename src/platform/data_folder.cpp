// Where the game's data files are read from.
#include "platform/data_folder.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char TABLE_PREFIX[] = "data/";  // how the tables name a data file

char folder_path[4096] = "data";  // named by use_data_folder
char file_path[4096 + 256];       // the last answer of data_file

} // namespace

void use_data_folder(const char *folder) {
    snprintf(folder_path, sizeof folder_path, "%s", folder);
}

const char *data_folder() { return folder_path; }

const char *data_file(const char *name) {
    if (strncmp(name, "./", 2) == 0) name += 2;
    if (strncmp(name, TABLE_PREFIX, sizeof TABLE_PREFIX - 1) == 0) name += sizeof TABLE_PREFIX - 1;
    snprintf(file_path, sizeof file_path, "%s/%s", folder_path, name);
    return file_path;
}
