#pragma once

// `pixtoma --page` promises one line on stderr per failure, in its own words. The libraries
// under it have words of their own for every damaged picture (Qt's image readers, libpng and
// libjpeg through them, libtiff straight to stderr): those are kept off stderr, for the whole
// process, from the moment this is called. A fatal message of Qt, which ends the process, is
// still written.
void KeepLibraryMessagesOffStderr();

// libtiff's part of it, where the program is built with libtiff; nothing elsewhere (one file
// each, chosen by CMake).
void KeepTiffMessagesOffStderr();
