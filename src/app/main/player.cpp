// "OstrelPlayer": plays the file given as its argument.

#include "app/player/PlayerForm.h"

int main(int argc, char** argv) { return PlayerMain(argc, argv); }
