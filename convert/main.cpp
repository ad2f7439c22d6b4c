// Hpgl-convert: HP-GL plots as PDF, SVG, EPS or PNG pictures.
#include "convert/convert_program.h"

int main(int argc, char** argv) { return RunConvert(argc, argv); }
