// Hpgl-convert: HP-GL plots as PDF, SVG, EPS or PNG pictures.
#include "convert/convert_program.h"

#include "platform/end_of_run.h"

int main(int argc, char** argv) { return RunProgram(RunConvert, argc, argv); }
