// The bitmaps and icon sizes drawn at build time, at the ratios 1 and 2, as
// run-length coded pixels compiled into the program: the start-up then
// unpacks them (a fill and a copy per run) instead of loading fonts and
// drawing; zlib's inflate or PNG decoding would take several times as long.
// The same code draws them at run time for any other ratio.
// Measured by bench_startup_process, cold and warm (docs/PERFORMANCE.md).
#pragma once

namespace korimax::prerendered {

struct Picture {
  int id;     // bitmap id, or -size for the program icon
  int scale;  // device pixel ratio, 1 or 2
  int width;  // in device pixels
  int height;
  // Premultiplied ARGB32 rows as little-endian words: a word with the top
  // bit set repeats the next word (low 31 bits) times; any other word is a
  // count of literal pixel words that follow.
  const char* pixels;
  unsigned size;
};

extern const Picture kPictures[];
extern const int kPictureCount;

}  // namespace korimax::prerendered
