/*
 * Returns fixed literals that name share directories and the XDG pictures variable.
 */
#include "platform/words/system_words.h"

const char* QvDataPlacesWords() { return "beside the program, then in ../share/games/quorvendalix/ or ../share/quorvendalix/"; }

const char* QvPicturesFolderWords() { return "the Pictures folder ($XDG_PICTURES_DIR, else home)"; }
