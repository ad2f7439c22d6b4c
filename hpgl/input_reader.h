// The block reader and the number syntax of HP-GL. The input, a plot file
// or bytes in memory, is read in blocks of 10000 bytes into one static
// buffer; after the last byte has been delivered the reader returns the
// letter A for ever, so every loop that reads stops at the end of the input.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/files.h"

// A second build of the interpreter's tests sets a block of a few bytes, so
// that every test also runs with its input cut at every place.
#ifdef PLOT_INPUT_BLOCK_SIZE
constexpr int InputBlockSize = PLOT_INPUT_BLOCK_SIZE;
#else
constexpr int InputBlockSize = 10000;
#endif
static_assert(InputBlockSize >= 1);
constexpr int NumberTextSize = 50;

// Where the blocks come from: a plot file, or else bytes in memory (a test's
// plot, a fuzzer's input, a text the embedding program holds), which are
// cut into the same blocks as a file of those bytes.
struct InputSource {
  ByteFile* file;
  const unsigned char* bytes;  // when file is null; size bytes, kept by the caller while they are read
  std::size_t size;
  std::size_t offset;  // bytes of memory handed to the reader so far
};

struct InputReader {
  InputSource source;
  unsigned char buffer[InputBlockSize];
  int count;             // bytes of the last block
  int position;          // bytes of the buffer delivered so far
  bool exhausted;        // the last byte of the file has been delivered
  unsigned char currentChar;   // upper-cased by the skip operations
  unsigned char previousChar;  // the character before currentChar (for signs)
};

extern InputReader Reader;
// Scratch text of the general number reading (short whole numbers are read
// without it) and of device-control sequences; nothing reads it afterwards.
extern unsigned char NumberText[NumberTextSize];
extern int NumberTextLength;

void SetInputFile(ByteFile* file);
// The input is size bytes at bytes (nothing for a null pointer), which must
// stay in place until the reading ends.
void SetInputBytes(const void* bytes, std::size_t size);
void StartReading();  // rewinds the input and reads the first block
void ReadNextBlock();

inline unsigned char NextChar() {
  if (Reader.exhausted) return 'A';
  unsigned char c = Reader.buffer[Reader.position++];
  if (Reader.position == Reader.count) ReadNextBlock();
  return c;
}

// The byte NextChar would deliver, without taking it; -1 after the last
// byte. Not exhausted, the reader always holds a byte at position.
inline int PeekChar() { return Reader.exhausted ? -1 : Reader.buffer[Reader.position]; }
// Takes count bytes unread (a binary transfer), across blocks; stops at the
// end of the input.
void SkipBytes(long long count);

inline bool IsLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsNumberChar(unsigned char c) { return (c >= '0' && c <= '9') || c == '.'; }
inline bool IsParameterStart(unsigned char c) { return IsLetter(c) || IsNumberChar(c); }
inline unsigned char UpperCase(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
// currentChar stands at the next instruction (or the reader's end letter).
inline bool AtInstruction() { return IsLetter(Reader.currentChar) || Reader.currentChar == 27; }
inline bool NumberFollows() { return IsNumberChar(Reader.currentChar); }

// The skips of any length, out of line.
void ScanToLetter();
void ScanToParameter();

// Most often the very next character is the one sought, the second letter
// of a mnemonic or the first digit of a parameter: it is taken here, without
// a call, when it lies inside the block before its last byte (which goes
// through NextChar, as it reads the next block).
inline void SkipToLetter() {
  const int position = Reader.position;
  if (position < Reader.count - 1 && IsLetter(Reader.buffer[position])) {
    Reader.currentChar = Reader.buffer[position];
    Reader.position = position + 1;
    return;
  }
  ScanToLetter();
}
inline void SkipToParameter() {
  const int position = Reader.position;
  if (position < Reader.count - 1 && Reader.buffer[position] >= '0' && Reader.buffer[position] <= '9') {
    Reader.previousChar = Reader.currentChar;
    Reader.currentChar = Reader.buffer[position];
    Reader.position = position + 1;
    return;
  }
  ScanToParameter();
}
double ReadNumber();
// Converts a number text; a malformed one writes "Error code : " and the
// position of the first character that does not fit, and gives 0.
double NumberValue(const unsigned char* text, int length);
// SkipToLetter unless currentChar already stands at an instruction.
inline void SkipToLetterUnlessAtInstruction() {
  if (!AtInstruction()) SkipToLetter();
}
