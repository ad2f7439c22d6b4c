// Mirtan: shows one HP-GL plot file on the graphics screen until a key is pressed.
#include "viewer/mirtan.h"

int main(int argc, char** argv) { return RunViewer(argc, argv); }
