/*
 * Returns fixed literals that mention no share directory or environment variable.
 */
#include "platform/words/system_words.h"

const char* QvDataPlacesWords() { return "beside the program"; }

const char* QvPicturesFolderWords() { return "the Pictures folder"; }
