// A stand-in for a screen library (SDL2, libchafa) under its real file name
// but without its functions: the programs must take it as missing. Its one
// function, which no one calls, only gives the library a symbol.
extern "C" int plot_stand_in_library();
extern "C" int plot_stand_in_library() { return 0; }
