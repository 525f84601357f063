// How the usage texts name the system's places, in this system's own words.
#pragma once

// Where the data files are looked for when QV_DATA_DIR is unset.
const char* QvDataPlacesWords();
// Where F12 saves its pictures.
const char* QvPicturesFolderWords();
