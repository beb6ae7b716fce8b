// Folders on disk that the game makes for the files it writes.
#pragma once

// Makes every missing folder above the file at path (private to the user:
// mode 0700), as `mkdir -p` of its parent would. A path with no folder part
// needs none. Returns false with errno set when one cannot be made (or a
// non-folder stands in the way). Called by save_settings before each save.
bool make_parent_folder(const char *path);
