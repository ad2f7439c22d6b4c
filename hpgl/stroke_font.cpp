// The built-in stroke font. Each glyph is a pen program on the character grid
// (see stroke_font.h): capitals fill x 0..4, y 0..8; lower case has x-height
// 5, ascenders to 8 and descenders to -4; accents reach up to y 11. Strokes
// are straight; bowls and hooks turn in half-unit steps (twelve-sided
// curves); dots are pen-down points.
//
// National character sets. Each set replaces the twelve characters
//   index:  1 #   2 '   3 [   4 \   5 ]   6 ^   7 _   8 `   9 {  10 |  11 }  12 ~
// by its own glyphs (* marks a non-spacing accent, drawn over the previous
// character after a backspace; the cedilla hangs below it):
//   set 1, German:            £  §  Ä  Ö  Ü  ß  ´* `* ä  ö  ü  ¨*
//   set 2, French:            £  ´* à  ç  é  ^* ¸* `* ¨* ˚* ~* œ
//   set 3, Spanish:           ç  §  ¡  Ñ  ¿  °  ´* ñ  ¨* `* ^* ~*
//   set 4, Danish/Norwegian:  æ  ´* Æ  Ø  Å  ^* ¨* ø  ˚* ˇ* `* ~*
// (˚* is the ring accent, as in å; ˇ* the caron.) The accents sit at y 9..11,
// clear of capitals and still close enough to read over lower case.
#include "hpgl/stroke_font.h"

#include <array>
#include <cmath>

namespace {

// One entry per glyph, in glyph order: GLYPH(text), the character named in the
// comment. Glyph g draws code g + 32; 96 to 143 are the national glyphs.
#define STROKE_FONT_GLYPHS(GLYPH) \
  /* 1 exclamation mark */ \
  GLYPH("0 8 99 0 -6 -99 0 -2 99 ") \
  /* 2 quotation mark */ \
  GLYPH("1 8 99 0 -2 -99 2 2 99 0 -2 ") \
  /* 3 number sign */ \
  GLYPH("1 1 99 0 6 -99 2 0 99 0 -6 -99 1 2 99 -4 0 -99 0 2 99 4 0 ") \
  /* 4 dollar sign */ \
  GLYPH("4 5.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0.5 -1 1 -0.5 1 0 1 -0.5 0.5 -1 " \
        "-0.5 -1 -1 -0.5 -1 0 -1 0.5 -0.5 1 -99 2 5.5 99 0 -8 ") \
  /* 5 percent sign */ \
  GLYPH("0.5 8 99 1 0 0.5 -0.5 0 -1 -0.5 -0.5 -1 0 -0.5 0.5 0 1 0.5 0.5 -99 -0.5 -8 " \
        "99 4 8 -99 -1.5 -6 99 1 0 0.5 -0.5 0 -1 -0.5 -0.5 -1 0 -0.5 0.5 0 1 0.5 0.5 ") \
  /* 6 ampersand */ \
  GLYPH("4 0 99 -3 6 0 1 1 1 1 -1 0 -1 -3 -3 0 -1.5 0.5 -1 1 -0.5 0.5 0 2 3 ") \
  /* 7 apostrophe */ \
  GLYPH("2 8 99 0 -2 ") \
  /* 8 left parenthesis */ \
  GLYPH("3 9 99 -1 -1 -1 -2 0 -4 1 -2 1 -1 ") \
  /* 9 right parenthesis */ \
  GLYPH("1 9 99 1 -1 1 -2 0 -4 -1 -2 -1 -1 ") \
  /* 10 asterisk */ \
  GLYPH("2 6 99 0 -4 -99 -2 3 99 4 -2 -99 -4 0 99 4 2 ") \
  /* 11 plus sign */ \
  GLYPH("2 6 99 0 -4 -99 -2 2 99 4 0 ") \
  /* 12 comma */ \
  GLYPH("2 0 99 -1 -2 ") \
  /* 13 hyphen, minus */ \
  GLYPH("0 4 99 4 0 ") \
  /* 14 full stop */ \
  GLYPH("2 0 99 ") \
  /* 15 slash */ \
  GLYPH("99 4 8 ") \
  /* 16 digit 0 */ \
  GLYPH("1.5 0 99 1 0 1 1 0.5 1.5 0 3 -0.5 1.5 -1 1 -1 0 -1 -1 -0.5 -1.5 0 -3 0.5 " \
        "-1.5 1 -1 ") \
  /* 17 digit 1 */ \
  GLYPH("1 0 99 2 0 -1 0 0 8 -1 -1 ") \
  /* 18 digit 2 */ \
  GLYPH("0 6.5 99 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -1.5 -4 -5 4 0 ") \
  /* 19 digit 3 */ \
  GLYPH("0 6.5 99 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -1 -0.5 -1 -1 -0.5 -0.5 0 0.5 0 1 " \
        "-0.5 0.5 -1 0 -1 -0.5 -1 -1 -0.5 -1 0 -1 0.5 -0.5 1 ") \
  /* 20 digit 4 */ \
  GLYPH("3 0 99 0 8 -3 -6 4 0 ") \
  /* 21 digit 5 */ \
  GLYPH("4 8 99 -4 0 0 -3 2.5 0 1 -0.5 0.5 -1 0 -2 -0.5 -1 -1 -0.5 -1 0 -1 0.5 -0.5 " \
        "1 ") \
  /* 22 digit 6 */ \
  GLYPH("4 6.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -5 0.5 -1 1 -0.5 1 0 1 0.5 " \
        "0.5 1 0 2 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 ") \
  /* 23 digit 7 */ \
  GLYPH("0 8 99 4 0 -3 -8 ") \
  /* 24 digit 8 */ \
  GLYPH("1.5 4 99 -1 0.5 -0.5 1 0 1 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -1 -0.5 -1 -1 " \
        "-0.5 -1 0 -1 -0.5 -0.5 -1 0 -1 0.5 -1 1 -0.5 1 0 1 0.5 0.5 1 0 1 -0.5 1 -1 " \
        "0.5 ") \
  /* 25 digit 9 */ \
  GLYPH("0 1.5 99 0.5 -1 1 -0.5 1 0 1 0.5 0.5 1 0 5 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 " \
        "-1 0 -2 0.5 -1 1 -0.5 1 0 1 0.5 0.5 1 ") \
  /* 26 colon */ \
  GLYPH("2 4 99 -99 0 -4 99 ") \
  /* 27 semicolon */ \
  GLYPH("2 4 99 -99 0 -4 99 -1 -2 ") \
  /* 28 less-than sign */ \
  GLYPH("4 7 99 -4 -3 4 -3 ") \
  /* 29 equals sign */ \
  GLYPH("0 5 99 4 0 -99 0 -2 99 -4 0 ") \
  /* 30 greater-than sign */ \
  GLYPH("0 7 99 4 -3 -4 -3 ") \
  /* 31 question mark */ \
  GLYPH("0 6.5 99 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -1.5 -2 -2 0 -1 -99 0 -2 99 ") \
  /* 32 commercial at */ \
  GLYPH("3 4.5 99 -0.5 0.5 -1 0 -0.5 -0.5 0 -1.5 0.5 -0.5 1 0 0.5 0.5 -99 0 2 99 0 " \
        "-2 0.5 -0.5 0.5 0.5 0 2.5 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -3 0.5 -1 1 " \
        "-0.5 2 0 ") \
  /* 33 capital A */ \
  GLYPH("99 2 8 2 -8 -99 -3 4 99 2 0 ") \
  /* 34 capital B */ \
  GLYPH("0 4 99 2.5 0 1 0.5 0.5 1 0 1 -0.5 1 -1 0.5 -2.5 0 0 -8 2.5 0 1 0.5 0.5 1 0 " \
        "1 -0.5 1 -1 0.5 ") \
  /* 35 capital C */ \
  GLYPH("4 6.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -5 0.5 -1 1 -0.5 1 0 1 0.5 " \
        "0.5 1 ") \
  /* 36 capital D */ \
  GLYPH("99 0 8 2 0 1 -0.5 0.5 -0.5 0.5 -1.5 0 -3 -0.5 -1.5 -0.5 -0.5 -1 -0.5 -2 0 ") \
  /* 37 capital E */ \
  GLYPH("4 8 99 -4 0 0 -8 4 0 -99 -4 4 99 3 0 ") \
  /* 38 capital F */ \
  GLYPH("4 8 99 -4 0 0 -8 -99 0 4 99 3 0 ") \
  /* 39 capital G */ \
  GLYPH("4 6.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -5 0.5 -1 1 -0.5 1 0 1 0.5 " \
        "0.5 1 0 2.5 -2 0 ") \
  /* 40 capital H */ \
  GLYPH("0 8 99 0 -8 -99 0 4 99 4 0 -99 0 4 99 0 -8 ") \
  /* 41 capital I */ \
  GLYPH("1 8 99 2 0 -1 0 0 -8 -1 0 2 0 ") \
  /* 42 capital J */ \
  GLYPH("4 8 99 0 -6.5 -0.5 -1 -1 -0.5 -1 0 -1 0.5 -0.5 1 0 0.5 ") \
  /* 43 capital K */ \
  GLYPH("0 8 99 0 -8 -99 4 8 99 -4 -4 -99 1 1 99 3 -5 ") \
  /* 44 capital L */ \
  GLYPH("0 8 99 0 -8 4 0 ") \
  /* 45 capital M */ \
  GLYPH("99 0 8 2 -4 2 4 0 -8 ") \
  /* 46 capital N */ \
  GLYPH("99 0 8 4 -8 0 8 ") \
  /* 47 capital O */ \
  GLYPH("1.5 0 99 1 0 1 0.5 0.5 1 0 5 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -5 0.5 -1 " \
        "1 -0.5 ") \
  /* 48 capital P */ \
  GLYPH("99 0 8 2.5 0 1 -0.5 0.5 -1 0 -1 -0.5 -1 -1 -0.5 -2.5 0 ") \
  /* 49 capital Q */ \
  GLYPH("1.5 0 99 1 0 1 0.5 0.5 1 0 5 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -5 0.5 -1 " \
        "1 -0.5 -99 0.5 2 99 2 -2.5 ") \
  /* 50 capital R */ \
  GLYPH("99 0 8 2.5 0 1 -0.5 0.5 -1 0 -1 -0.5 -1 -1 -0.5 -2.5 0 -99 2 0 99 2 -4 ") \
  /* 51 capital S */ \
  GLYPH("4 6.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -1 0.5 -1 1 -0.5 1 0 1 -0.5 " \
        "0.5 -1 0 -1 -0.5 -1 -1 -0.5 -1 0 -1 0.5 -0.5 1 ") \
  /* 52 capital T */ \
  GLYPH("0 8 99 4 0 -99 -2 0 99 0 -8 ") \
  /* 53 capital U */ \
  GLYPH("0 8 99 0 -6.5 0.5 -1 1 -0.5 1 0 1 0.5 0.5 1 0 6.5 ") \
  /* 54 capital V */ \
  GLYPH("0 8 99 2 -8 2 8 ") \
  /* 55 capital W */ \
  GLYPH("0 8 99 1 -8 1 4 1 -4 1 8 ") \
  /* 56 capital X */ \
  GLYPH("0 8 99 4 -8 -99 -4 0 99 4 8 ") \
  /* 57 capital Y */ \
  GLYPH("0 8 99 2 -4 2 4 -99 -2 -4 99 0 -4 ") \
  /* 58 capital Z */ \
  GLYPH("0 8 99 4 0 -4 -8 4 0 ") \
  /* 59 left square bracket */ \
  GLYPH("3 9 99 -2 0 0 -10 2 0 ") \
  /* 60 backslash */ \
  GLYPH("0 8 99 4 -8 ") \
  /* 61 right square bracket */ \
  GLYPH("1 9 99 2 0 0 -10 -2 0 ") \
  /* 62 circumflex */ \
  GLYPH("0 6 99 2 2 2 -2 ") \
  /* 63 underscore */ \
  GLYPH("-1 -1 99 6 0 ") \
  /* 64 grave accent */ \
  GLYPH("1 8 99 2 -2 ") \
  /* 65 small a */ \
  GLYPH("0 3.5 99 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -3.5 -99 0 3 99 -2.5 0 -1 -0.5 " \
        "-0.5 -1 0.5 -1 1 -0.5 1 0 1 0.5 0.5 1 ") \
  /* 66 small b */ \
  GLYPH("0 8 99 0 -8 -99 0 3.5 99 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -2 -0.5 -1 -1 -0.5 " \
        "-1 0 -1 0.5 -0.5 1 ") \
  /* 67 small c */ \
  GLYPH("4 3.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -2 0.5 -1 1 -0.5 1 0 1 0.5 " \
        "0.5 1 ") \
  /* 68 small d */ \
  GLYPH("4 8 99 0 -8 -99 0 3.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -2 0.5 -1 1 " \
        "-0.5 1 0 1 0.5 0.5 1 ") \
  /* 69 small e */ \
  GLYPH("0 2.5 99 4 0 0 1 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -2 0.5 -1 1 -0.5 1 0 " \
        "1 0.5 0.5 1 ") \
  /* 70 small f */ \
  GLYPH("4 6.5 99 -0.5 1 -1 0.5 -1 -0.5 -0.5 -1 0 -6.5 -99 -1 5 99 3 0 ") \
  /* 71 small g */ \
  GLYPH("4 5 99 0 -7.5 -0.5 -1 -1 -0.5 -1 0 -1 0.5 -0.5 1 -99 4 6 99 -0.5 1 -1 0.5 " \
        "-1 0 -1 -0.5 -0.5 -1 0 -2 0.5 -1 1 -0.5 1 0 1 0.5 0.5 1 ") \
  /* 72 small h */ \
  GLYPH("0 8 99 0 -8 -99 0 3.5 99 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -3.5 ") \
  /* 73 small i */ \
  GLYPH("2 7 99 -99 0 -2 99 0 -5 ") \
  /* 74 small j */ \
  GLYPH("3 7 99 -99 0 -2 99 0 -7.5 -0.5 -1 -1 -0.5 -1 0.5 -0.5 1 ") \
  /* 75 small k */ \
  GLYPH("0 8 99 0 -8 -99 4 5 99 -4 -4 -99 2 2 99 2 -3 ") \
  /* 76 small l */ \
  GLYPH("2 8 99 0 -6.5 0.5 -1 1 -0.5 ") \
  /* 77 small m */ \
  GLYPH("0 5 99 0 -5 -99 0 3.5 99 0.5 1 0.5 0.5 0.5 -0.5 0.5 -1 0 -3.5 -99 0 3.5 99 " \
        "0.5 1 0.5 0.5 0.5 -0.5 0.5 -1 0 -3.5 ") \
  /* 78 small n */ \
  GLYPH("0 5 99 0 -5 -99 0 3.5 99 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -3.5 ") \
  /* 79 small o */ \
  GLYPH("1.5 0 99 1 0 1 0.5 0.5 1 0 2 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -2 0.5 -1 " \
        "1 -0.5 ") \
  /* 80 small p */ \
  GLYPH("0 5 99 0 -9 -99 0 7.5 99 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -2 -0.5 -1 -1 -0.5 " \
        "-1 0 -1 0.5 -0.5 1 ") \
  /* 81 small q */ \
  GLYPH("4 5 99 0 -9 -99 0 7.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -2 0.5 -1 1 " \
        "-0.5 1 0 1 0.5 0.5 1 ") \
  /* 82 small r */ \
  GLYPH("0 5 99 0 -5 -99 0 3 99 2 2 0.5 0 1 -0.5 0.5 -1 ") \
  /* 83 small s */ \
  GLYPH("4 3.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0.5 -0.5 3 -1 0.5 -0.5 0 -0.5 " \
        "-0.5 -0.5 -1 -0.5 -1 0 -1 0.5 -0.5 1 ") \
  /* 84 small t */ \
  GLYPH("1 7 99 0 -5.5 0.5 -1 1 -0.5 0.5 0 -99 -3 5 99 3 0 ") \
  /* 85 small u */ \
  GLYPH("0 5 99 0 -3.5 0.5 -1 1 -0.5 1 0 1 0.5 0.5 1 -99 0 3.5 99 0 -5 ") \
  /* 86 small v */ \
  GLYPH("0 5 99 2 -5 2 5 ") \
  /* 87 small w */ \
  GLYPH("0 5 99 1 -5 1 3 1 -3 1 5 ") \
  /* 88 small x */ \
  GLYPH("0 5 99 4 -5 -99 -4 0 99 4 5 ") \
  /* 89 small y */ \
  GLYPH("0 5 99 2 -5 -99 2 5 99 -3 -8 -1 -1 ") \
  /* 90 small z */ \
  GLYPH("0 5 99 4 0 -4 -5 4 0 ") \
  /* 91 left brace */ \
  GLYPH("3.5 9 99 -1 -0.5 -0.5 -1 0 -2.5 -1 -1 1 -1 0 -2.5 0.5 -1 1 -0.5 ") \
  /* 92 vertical bar */ \
  GLYPH("2 9 99 0 -10 ") \
  /* 93 right brace */ \
  GLYPH("0.5 9 99 1 -0.5 0.5 -1 0 -2.5 1 -1 -1 -1 0 -2.5 -0.5 -1 -1 -0.5 ") \
  /* 94 tilde */ \
  GLYPH("0 3.5 99 1 1 0.5 0 1 -1 0.5 0 1 1 ") \
  /* 95 DEL (code 127): solid block */ \
  GLYPH("0 8 99 0 -8 4 0 0 1 -4 0 0 1 4 0 0 1 -4 0 0 1 4 0 0 1 -4 0 0 1 4 0 0 1 -4 0 " \
        "0 1 4 0 0 -8 ") \
  /* National set 1 (German) */ \
  /* 96 pound sign */ \
  GLYPH("4 6.5 99 -0.5 1 -1 0.5 -1 -0.5 -0.5 -1 0 -5.5 -1 -1 4 0 -99 -4 4 99 3 0 ") \
  /* 97 section sign */ \
  GLYPH("4 6.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0.5 -1 1 -0.5 1.5 0 1 -1 -1 -1 " \
        "-2 0 -1 1 1 1 -99 1.5 -2 99 1 -0.5 0.5 -1 -0.5 -1 -1 -0.5 -1 0 -1 0.5 -0.5 " \
        "1 ") \
  /* 98 capital A diaeresis */ \
  GLYPH("99 2 8 2 -8 -99 -3 4 99 2 0 -99 -2 6 99 -99 2 0 99 ") \
  /* 99 capital O diaeresis */ \
  GLYPH("1.5 0 99 1 0 1 0.5 0.5 1 0 5 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -5 0.5 -1 " \
        "1 -0.5 -99 -0.5 10 99 -99 2 0 99 ") \
  /* 100 capital U diaeresis */ \
  GLYPH("0 8 99 0 -6.5 0.5 -1 1 -0.5 1 0 1 0.5 0.5 1 0 6.5 -99 -3 2 99 -99 2 0 99 ") \
  /* 101 sharp s */ \
  GLYPH("99 0 6.5 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 -0.5 -1 -1 -0.5 -0.5 0 0.5 0 1 -0.5 " \
        "0.5 -1 0 -2 -0.5 -1 -1 -0.5 -0.5 0 ") \
  /* 102 acute accent (over the previous character) */ \
  GLYPH("1.5 9 99 1.5 2 ") \
  /* 103 grave accent (over the previous character) */ \
  GLYPH("1 11 99 1.5 -2 ") \
  /* 104 small a diaeresis */ \
  GLYPH("0 3.5 99 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -3.5 -99 0 3 99 -2.5 0 -1 -0.5 " \
        "-0.5 -1 0.5 -1 1 -0.5 1 0 1 0.5 0.5 1 -99 -3 5.5 99 -99 2 0 99 ") \
  /* 105 small o diaeresis */ \
  GLYPH("1.5 0 99 1 0 1 0.5 0.5 1 0 2 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -2 0.5 -1 " \
        "1 -0.5 -99 -0.5 7 99 -99 2 0 99 ") \
  /* 106 small u diaeresis */ \
  GLYPH("0 5 99 0 -3.5 0.5 -1 1 -0.5 1 0 1 0.5 0.5 1 -99 0 3.5 99 0 -5 -99 -3 7 99 " \
        "-99 2 0 99 ") \
  /* 107 diaeresis (over the previous character) */ \
  GLYPH("1 10 99 -99 2 0 99 ") \
  /* National set 2 (French) */ \
  /* 108 pound sign */ \
  GLYPH("4 6.5 99 -0.5 1 -1 0.5 -1 -0.5 -0.5 -1 0 -5.5 -1 -1 4 0 -99 -4 4 99 3 0 ") \
  /* 109 acute accent (over the previous character) */ \
  GLYPH("1.5 9 99 1.5 2 ") \
  /* 110 small a grave */ \
  GLYPH("0 3.5 99 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -3.5 -99 0 3 99 -2.5 0 -1 -0.5 " \
        "-0.5 -1 0.5 -1 1 -0.5 1 0 1 0.5 0.5 1 -99 -3 7 99 1.5 -2 ") \
  /* 111 small c cedilla */ \
  GLYPH("4 3.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -2 0.5 -1 1 -0.5 1 0 1 0.5 " \
        "0.5 1 -99 -2 -1.5 99 0 -1 1 -1 -1 -1 -1 0 ") \
  /* 112 small e acute */ \
  GLYPH("0 2.5 99 4 0 0 1 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -2 0.5 -1 1 -0.5 1 0 " \
        "1 0.5 0.5 1 -99 -2.5 5 99 1.5 2 ") \
  /* 113 circumflex accent (over the previous character) */ \
  GLYPH("0.5 9 99 1.5 2 1.5 -2 ") \
  /* 114 cedilla (under the previous character) */ \
  GLYPH("2 0 99 0 -1 1 -1 -1 -1 -1 0 ") \
  /* 115 grave accent (over the previous character) */ \
  GLYPH("1 11 99 1.5 -2 ") \
  /* 116 diaeresis (over the previous character) */ \
  GLYPH("1 10 99 -99 2 0 99 ") \
  /* 117 ring (over the previous character) */ \
  GLYPH("1.5 9 99 1 0 0.5 0.5 0 1 -0.5 0.5 -1 0 -0.5 -0.5 0 -1 0.5 -0.5 ") \
  /* 118 tilde (over the previous character) */ \
  GLYPH("0 9.5 99 1 1 0.5 0 1 -1 0.5 0 1 1 ") \
  /* 119 small ligature oe */ \
  GLYPH("2 4 99 -0.5 1 -1 0 -0.5 -1 0 -3 0.5 -1 1 0 0.5 1 0 3 0.5 1 1 0 0.5 -1 0 " \
        "-1.5 -2 0 -99 0 -1.5 99 0.5 -1 1 0 0.5 0.5 ") \
  /* National set 3 (Spanish) */ \
  /* 120 small c cedilla */ \
  GLYPH("4 3.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -2 0.5 -1 1 -0.5 1 0 1 0.5 " \
        "0.5 1 -99 -2 -1.5 99 0 -1 1 -1 -1 -1 -1 0 ") \
  /* 121 section sign */ \
  GLYPH("4 6.5 99 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0.5 -1 1 -0.5 1.5 0 1 -1 -1 -1 " \
        "-2 0 -1 1 1 1 -99 1.5 -2 99 1 -0.5 0.5 -1 -0.5 -1 -1 -0.5 -1 0 -1 0.5 -0.5 " \
        "1 ") \
  /* 122 inverted exclamation mark */ \
  GLYPH("2 6 99 -99 0 -2 99 0 -6 ") \
  /* 123 capital N tilde */ \
  GLYPH("99 0 8 4 -8 0 8 -99 -4 1.5 99 1 1 0.5 0 1 -1 0.5 0 1 1 ") \
  /* 124 inverted question mark */ \
  GLYPH("4 -0.5 99 -0.5 -1 -1 -0.5 -1 0 -1 0.5 -0.5 1 0 1.5 2 2 0 1 -99 0 2 99 ") \
  /* 125 degree sign */ \
  GLYPH("1.5 6 99 1 0 0.5 0.5 0 1 -0.5 0.5 -1 0 -0.5 -0.5 0 -1 0.5 -0.5 ") \
  /* 126 acute accent (over the previous character) */ \
  GLYPH("1.5 9 99 1.5 2 ") \
  /* 127 small n tilde */ \
  GLYPH("0 5 99 0 -5 -99 0 3.5 99 0.5 1 1 0.5 1 0 1 -0.5 0.5 -1 0 -3.5 -99 -4 6.5 99 " \
        "1 1 0.5 0 1 -1 0.5 0 1 1 ") \
  /* 128 diaeresis (over the previous character) */ \
  GLYPH("1 10 99 -99 2 0 99 ") \
  /* 129 grave accent (over the previous character) */ \
  GLYPH("1 11 99 1.5 -2 ") \
  /* 130 circumflex accent (over the previous character) */ \
  GLYPH("0.5 9 99 1.5 2 1.5 -2 ") \
  /* 131 tilde (over the previous character) */ \
  GLYPH("0 9.5 99 1 1 0.5 0 1 -1 0.5 0 1 1 ") \
  /* National set 4 (Danish and Norwegian) */ \
  /* 132 small ligature ae */ \
  GLYPH("0 4 99 0.5 1 1 0 0.5 -1 0 -3.5 -0.5 -0.5 -1 0 -0.5 0.5 0 1 0.5 0.5 1.5 0 " \
        "-99 0 0.5 99 2 0 0 1.5 -0.5 1 -1 0 -0.5 -1 -99 0 -3.5 99 0.5 -0.5 1 0 0.5 " \
        "0.5 ") \
  /* 133 acute accent (over the previous character) */ \
  GLYPH("1.5 9 99 1.5 2 ") \
  /* 134 capital ligature AE */ \
  GLYPH("99 2 8 2 0 -99 -2 0 99 0 -8 2 0 -99 -3 4 99 2.5 0 ") \
  /* 135 capital O stroke */ \
  GLYPH("1.5 0 99 1 0 1 0.5 0.5 1 0 5 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -5 0.5 -1 " \
        "1 -0.5 -99 -1.5 0 99 4 8 ") \
  /* 136 capital A ring */ \
  GLYPH("99 2 8 2 -8 -99 -3 4 99 2 0 -99 -1.5 5 99 1 0 0.5 0.5 0 1 -0.5 0.5 -1 0 " \
        "-0.5 -0.5 0 -1 0.5 -0.5 ") \
  /* 137 circumflex accent (over the previous character) */ \
  GLYPH("0.5 9 99 1.5 2 1.5 -2 ") \
  /* 138 diaeresis (over the previous character) */ \
  GLYPH("1 10 99 -99 2 0 99 ") \
  /* 139 small o stroke */ \
  GLYPH("1.5 0 99 1 0 1 0.5 0.5 1 0 2 -0.5 1 -1 0.5 -1 0 -1 -0.5 -0.5 -1 0 -2 0.5 -1 " \
        "1 -0.5 -99 -1.5 0 99 4 5 ") \
  /* 140 ring (over the previous character) */ \
  GLYPH("1.5 9 99 1 0 0.5 0.5 0 1 -0.5 0.5 -1 0 -0.5 -0.5 0 -1 0.5 -0.5 ") \
  /* 141 caron (over the previous character) */ \
  GLYPH("0.5 11 99 1.5 -2 1.5 2 ") \
  /* 142 grave accent (over the previous character) */ \
  GLYPH("1 11 99 1.5 -2 ") \
  /* 143 tilde (over the previous character) */ \
  GLYPH("0 9.5 99 1 1 0.5 0 1 -1 0.5 0 1 1 ")

#define GLYPH_LENGTH(text) static_cast<int>(sizeof(text) - 1),
constexpr int GlyphLengths[GlyphCount] = {STROKE_FONT_GLYPHS(GLYPH_LENGTH)};
#undef GLYPH_LENGTH

// The glyph ends follow from the glyph lengths.
constexpr std::array<std::int16_t, GlyphCount + 1> SumGlyphLengths() {
  std::array<std::int16_t, GlyphCount + 1> ends{};
  int end = 0;
  for (int g = 1; g <= GlyphCount; ++g) {
    end += GlyphLengths[g - 1];
    ends[static_cast<std::size_t>(g)] = static_cast<std::int16_t>(end);
  }
  return ends;
}
constexpr std::array<std::int16_t, GlyphCount + 1> Ends = SumGlyphLengths();

}  // namespace

#define GLYPH_TEXT(text) text
const char StrokeFontText[] = STROKE_FONT_GLYPHS(GLYPH_TEXT);
#undef GLYPH_TEXT
const int StrokeFontTextLength = static_cast<int>(sizeof(StrokeFontText) - 1);

static_assert(sizeof(StrokeFontText) - 1 < 32768, "glyph ends are 16-bit");
static_assert(Ends[GlyphCount] == static_cast<int>(sizeof(StrokeFontText) - 1));

const std::int16_t GlyphEnds[GlyphCount + 1] = {
#define ENDS_8(g) Ends[g], Ends[g + 1], Ends[g + 2], Ends[g + 3], \
                  Ends[g + 4], Ends[g + 5], Ends[g + 6], Ends[g + 7],
    ENDS_8(0) ENDS_8(8) ENDS_8(16) ENDS_8(24) ENDS_8(32) ENDS_8(40)
    ENDS_8(48) ENDS_8(56) ENDS_8(64) ENDS_8(72) ENDS_8(80) ENDS_8(88)
    ENDS_8(96) ENDS_8(104) ENDS_8(112) ENDS_8(120) ENDS_8(128) ENDS_8(136)
#undef ENDS_8
};
static_assert(18 * 8 == GlyphCount + 1, "GlyphEnds lists every entry of Ends");

namespace {

// The next number of a glyph text. The texts hold short decimal numbers,
// each followed by one space: all digits make one exact whole number that a
// single division by a power of ten scales, rounded once as NumberValue
// rounds. A glyph that ends inside a pair completes it with 0.
double NextGlyphNumber(int end, int& position, bool& ended) {
  if (ended) return 0;
  const char* text = StrokeFontText;
  int i = position;
  bool negative = false;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double digits = 0, scale = 1;
  while (i < end && text[i] >= '0' && text[i] <= '9') digits = digits * 10 + (text[i++] - '0');
  if (i < end && text[i] == '.')
    for (++i; i < end && text[i] >= '0' && text[i] <= '9'; ++i, scale *= 10) digits = digits * 10 + (text[i] - '0');
  while (i < end && text[i] != ' ') ++i;  // the space that ends the number
  position = i < end ? i + 1 : end;
  ended = position >= end;
  double value = digits / scale;
  return negative ? -value : value;
}

// Every step takes at least three characters of the text ("99 ", "0 8 ").
constexpr int MostSteps = static_cast<int>(sizeof(StrokeFontText)) / 3 + GlyphCount;

struct FontSteps {
  GlyphStep steps[MostSteps];
  int firstStep[GlyphCount + 2];  // glyph g has the steps firstStep[g] .. firstStep[g+1]-1
};

// Each glyph as the pen program reads it: a number of 99 or more is the pen
// going down, -99 or less up, anything else the x of a move whose y follows.
void ParseGlyphs(FontSteps& font) {
  int count = 0;
  for (int g = 1; g <= GlyphCount; ++g) {
    font.firstStep[g] = count;
    const int end = GlyphEnds[g];
    int position = GlyphEnds[g - 1];
    bool ended = false;
    do {
      GlyphStep& step = font.steps[count++];
      step = {0, 0, GlyphStepKind::Step};
      const double v = NextGlyphNumber(end, position, ended);
      if (std::fabs(v) < 99) {
        step.dx = v;
        step.dy = NextGlyphNumber(end, position, ended);
      } else {
        step.kind = v >= 99 ? GlyphStepKind::PenDown : GlyphStepKind::PenUp;
      }
    } while (!ended);
  }
  font.firstStep[GlyphCount + 1] = count;
}

}  // namespace

GlyphSteps StepsOfGlyph(int glyph) {
  static const FontSteps* const font = [] {
    static FontSteps parsed;
    ParseGlyphs(parsed);
    return &parsed;
  }();
  const int first = font->firstStep[glyph];
  return {font->steps + first, font->firstStep[glyph + 1] - first};
}

// #, apostrophe, [, backslash, ], ^, underscore, grave accent, {, |, }, ~
const int NationalCodes[12] = {3, 7, 59, 60, 61, 62, 63, 64, 91, 92, 93, 94};

// Indexed by 12 * (set - 1) + index - 1.
const bool AccentFlags[48] = {
    // #     '      [      \      ]      ^      _      `      {      |      }      ~
    false, false, false, false, false, false, true,  true,  false, false, false, true,   // set 1
    false, true,  false, false, false, true,  true,  true,  true,  true,  true,  false,  // set 2
    false, false, false, false, false, false, true,  false, true,  true,  true,  true,   // set 3
    false, true,  false, false, false, true,  true,  false, true,  true,  true,  true,   // set 4
};
