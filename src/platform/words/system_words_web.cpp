/*
 * Returns fixed literals for a web page, where pictures aren't saved.
 */
#include "platform/words/system_words.h"

const char* QvDataPlacesWords() { return "in the page's data folder"; }

const char* QvPicturesFolderWords() { return "nowhere (the page saves no pictures)"; }
