// A stand-in for a screen library (SDL2, libchafa) under its real file name
// but without its functions: the programs must take it as missing.
extern "C" int plot_stand_in_library() { return 0; }
