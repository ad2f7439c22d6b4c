// Writing a buffer whole to a descriptor: write(2) may take fewer bytes
// than asked, and a signal may interrupt it before any.
#pragma once
#include <cstddef>

// Every byte of `bytes` to `fd`, interrupted writes retried: 0, or the
// error that stopped it (EIO when the descriptor takes nothing). Safe in a
// signal handler: it calls write(2) alone.
int WriteWhole(int fd, const char* bytes, std::size_t count);
