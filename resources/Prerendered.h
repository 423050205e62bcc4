// The bitmaps and icon sizes drawn at build time, at the ratios 1 and 2, as
// compressed pixels compiled into the program: the start-up then unpacks
// them (a few tens of microseconds each) instead of loading fonts and
// drawing, and PNG decoding would take several times as long. The same code draws them at run time
// for any other ratio.
#pragma once

namespace korimax::prerendered {

struct Picture {
  int id;     // bitmap id, or -size for the program icon
  int scale;  // device pixel ratio, 1 or 2
  int width;   // in device pixels
  int height;
  const char* pixels;  // qCompress'ed premultiplied ARGB32 rows
  unsigned size;
};

extern const Picture kPictures[];
extern const int kPictureCount;

}  // namespace korimax::prerendered
