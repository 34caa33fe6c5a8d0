// text/plot_text.h - a readable text form of plot files, its assembler and disassembler.
//
// Plot files are binary; tests and examples write them in this text form
// instead of hex.  One line holds one kadr:
//
//   # a board frame, one track and a flash
//   WINDOW 0 0 4000 3000 0 1 0 0 layer:TOP:1:1 layer:BOTTOM:2:2
//   COLOR c=3
//   LINE t=0 w=10 0,0 100,0 100,-100
//   FLSH apr=5 or=1 10,10 20,20
//   TEXT 100,200 0x1E00 0x2200 "ABC'"  # height 30, bottom left
//   0x8123 attr=0x0000 1 2          # a type word with no name
//   BYTES 0x01 0x02                 # raw bytes: a trailing partial unit
//
// Lines and tokens:
// - `#` outside a string starts a comment; blank lines are ignored; tokens
//   are separated by blanks (spaces, tabs, a carriage return).
// - Names and keywords are not case-sensitive.
// - The first token is a kadr name (WINDOW, ARC_3, PVOID, CVOID, EOPOLY,
//   FLSH, TEXT, POLY, ARC, CIRC, FREC, RECT, LINE, COLOR), a raw type word
//   (any number 0..65535, e.g. 0x8123, or 0x0000 for a bad first unit), or
//   BYTES.
// Attribute word (default 0; each byte may be set once):
// - `t=N` the low byte, `w=N` the high byte, each 0..255;
//   `attr=N` the whole word;
// - for COLOR `c=N`, the colour number (high byte);
// - for FLSH `apr=N`, the aperture (low byte), and `or=N` (high byte).
// Payload, in order, packed into 16-bit little-endian words:
// - `N` one word: decimal -32768..65535 or hex 0xNNNN;
// - `x,y` a point, two words;
// - WINDOW only: `layer:NAME:COLOUR:NUMBER`, a layer record of 8 bytes: the
//   name (at most 6 bytes, zero-padded, no terminator when exactly 6) and
//   the colour and number bytes, each -128..255;
// - TEXT only: `"..."` a string, its bytes as written with `\"`, `\\` and
//   `\xNN` escapes, a terminating zero byte and a zero byte more when that
//   makes the count odd.  A TEXT kadr holding a string whose payload comes
//   to an odd number of words gets one zero word at its end.
// Every other kadr must have an even number of payload words: a file is made
//   of whole 4-byte units.  A kadr that a reader would frame differently is
//   refused at its line and column: a payload unit whose first word is a
//   type word (0x8001..0x82FF, as a coordinate -32767..-32001, or a string
//   byte 0x80..0x82 on the second byte of a unit), or a type word outside
//   that range for any kadr but the first of the file.
// `BYTES N N ...` writes bytes 0..255 verbatim, with no framing at all (the
//   way to write a broken file on purpose).
//
// The disassembler frames a file as the reader does and prints one line per
// kadr: known kadrs by name with `t=`/`w=` (COLOR `t=`/`c=`, FLSH
// `apr=`/`or=`); the payloads of LINE, POLY, PVOID and FLSH as points, the
// layer records of WINDOW and the string of TEXT where they can be shown,
// all else as signed words; other type words as `0xNNNN attr=0xNNNN`
// followed by words; a last unit of 1 to 3 bytes as a BYTES line.  Its text
// assembles back into exactly the bytes it was made from.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mox {

// A fault in plot text; what() reads "line N: <message>", or "line N,
// column C: <message>" where the fault is one word of the line.
struct PlotTextError : std::runtime_error {
  PlotTextError(int line, const std::string& message);
  PlotTextError(int line, int column, const std::string& message);
  int line;        // 1-based line of the text
  int column = 0;  // 1-based byte of the line where the word is written; 0: the line
};

// The bytes of a plot file written in the text form above.
// Throws PlotTextError at the first faulty line.
std::vector<uint8_t> assemble_plot(std::string_view text);

// The text form of any byte string, one kadr per line; assembling it gives
// back exactly `bytes`.
std::string disassemble_plot(const std::vector<uint8_t>& bytes);

}  // namespace mox
