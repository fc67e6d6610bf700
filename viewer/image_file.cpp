/*
 * Turns picture files into pixels, and pixels into JPEG or PNG data. Both decoding entries go
 * through Load, which picks the format by name, reads the bytes, checks the header and its claimed
 * size, then tries the format's own reader before the gdk-pixbuf loaders. DecodeFitted passes the
 * viewer's box so that a loader can shrink early, then brings the result to its exact size and
 * screen layout; DecodeFull passes no box. Decoding failures travel as text beside an empty
 * picture. The writers accept only three-channel RGB, which WithoutAlpha provides.
 */
#include "viewer/image_file.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "core/file_io.h"
#include "viewer/fit.h"
#include "viewer/image_source.h"
#include "viewer/own_reader.h"

namespace zk {
namespace {

// Chooses the size to decode at once the loader knows the stored size.
struct SizeChoice {
  int boxWidth = 0;  // 0: full resolution
  int boxHeight = 0;
  // The size before any reduction, filled in by OnSizePrepared; the decoded pixbuf may be smaller
  // and can no longer tell it.
  int storedWidth = 0;
  int storedHeight = 0;
};

void OnSizePrepared(GdkPixbufLoader* loader, int w, int h, gpointer data) {
  auto* c = static_cast<SizeChoice*>(data);
  c->storedWidth = w;
  c->storedHeight = h;
  if (c->boxWidth <= 0 || c->boxHeight <= 0) return;
  // The orientation tag is read after this point, so decode enough pixels for
  // either way the picture may turn: as stored, or turned by a quarter.
  const Rect upright = FitImage(w, h, c->boxWidth, c->boxHeight);
  const Rect turned = FitImage(h, w, c->boxWidth, c->boxHeight);
  int dw = upright.width;
  int dh = upright.height;
  // Turned sizes are swapped back to the stored direction before they are compared. A 4000 x 3000
  // file in a 600 x 800 box needs 600 x 450 upright but 600 x 800 turned, so 800 x 600 is decoded.
  if (turned.height > dw) {
    dw = turned.height;
    dh = turned.width;
  }
  // Only a reduction on both sides is asked for here; enlarging is left to ScaleSmooth.
  if (dw < w && dh < h) gdk_pixbuf_loader_set_size(loader, dw, dh);
}

struct Loaded {
  PixbufRef pixbuf;  // orientation applied
  int shownWidth = 0;
  int shownHeight = 0;
  std::string error;
};

bool TurnsQuarter(GdkPixbuf* p) {
  const char* o = gdk_pixbuf_get_option(p, "orientation");
  if (!o) return false;
  const int v = std::atoi(o);
  // Orientation values 5 to 8 include a quarter turn, so width and height change places; 2 to 4
  // only mirror or turn by half.
  return v >= 5 && v <= 8;
}

// Tries one loader. Success sets out.pixbuf and clears an error left by an earlier loader; failure
// leaves out.pixbuf as it was and a reason in out.error.
void LoadWith(const PictureFormat& format, const char* type, const std::string& bytes, int boxWidth,
              int boxHeight, Loaded& out) {
  GError* err = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, &err);
  if (!loader) {
    out.error = std::string("no reader for this format is installed (") + type + ")";
    g_clear_error(&err);
    return;
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  // The signal handler fills this through a pointer, so it must outlive the loader's last write
  // and close.
  SizeChoice choice{boxWidth, boxHeight, 0, 0};
  g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &choice);
  // A failed write has already set err, and a GError must not be set twice, so close gets null
  // then. The close call stands left of && so that it runs in either case.
  bool ok = gdk_pixbuf_loader_write(loader, data, n, &err);
  // close() must run even after a failed write, or the loader complains.
  ok = gdk_pixbuf_loader_close(loader, ok ? &err : nullptr) && ok;
  // Borrowed from the loader, which therefore may be released only after the orientation call
  // below has returned a reference of its own.
  GdkPixbuf* decoded = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (decoded && format.complete && !format.complete(bytes)) {
    decoded = nullptr;
    out.error = "the " + std::string(format.name) + " file is cut off";
  }
  if (decoded && (gdk_pixbuf_get_width(decoded) <= 0 || gdk_pixbuf_get_height(decoded) <= 0))
    decoded = nullptr;
  if (decoded) {
    // The stored size is preferred because the pixbuf may be reduced. With orientation 6, a 4000 x
    // 3000 file is reported as 3000 x 4000.
    int w = choice.storedWidth > 0 ? choice.storedWidth : gdk_pixbuf_get_width(decoded);
    int h = choice.storedHeight > 0 ? choice.storedHeight : gdk_pixbuf_get_height(decoded);
    if (TurnsQuarter(decoded)) std::swap(w, h);
    out.shownWidth = w;
    out.shownHeight = h;
    out.pixbuf = PixbufRef::Adopt(gdk_pixbuf_apply_embedded_orientation(decoded));
    out.error.clear();
  } else if (out.error.empty()) {
    // Reached only while no reason is set, so the cut-off message stays, as does the reason an
    // earlier loader gave.
    out.error = err ? err->message : "not an image this program can read";
  }
  g_clear_error(&err);
  g_object_unref(loader);
}

// The checks run from cheap to costly, and each one that fails returns with its reason before any
// decoder sees the bytes.
Loaded Load(const std::string& path, int boxWidth, int boxHeight) {
  Loaded out;
  const PictureFormat* format = FormatOfName(path);
  if (!format) {
    out.error = "not a picture format this program reads";
    return out;
  }
  // Into memory, not mapped: a file cut short while it is decoded must only
  // make the decode fail.
  PictureBytes file = ReadPictureFile(path);
  if (!file.error.empty()) {
    out.error = std::move(file.error);
    return out;
  }
  // Only the format the name stands for: a file of another kind under that
  // name reaches no other reader.
  const auto claimed = format->claimedSize(file.bytes);
  if (!claimed) {
    out.error = "not a picture of the kind its name says";
    return out;
  }
  // An empty reason lets decoding go on, and it also leaves out.error empty, as LoadWith expects
  // on its first call.
  out.error = TooLargeReason(*claimed);
  if (!out.error.empty()) return out;
  if (format->ownReader) {
    OwnReading own = format->ownReader(file.bytes);
    // Once the own reader has taken the layout its answer is final: even if it failed, the loaders
    // are not tried. It is given no box, so the size of its pixbuf is the size shown.
    if (own.handled) {
      out.error = std::move(own.error);
      if (own.pixbuf) {
        out.pixbuf = std::move(own.pixbuf);
        out.shownWidth = out.pixbuf.width();
        out.shownHeight = out.pixbuf.height();
      }
      return out;
    }
  }
  for (const char* type : format->loaders) {
    // Unused places in the row are null and come last, so the first null ends the list, as does
    // the first loader that succeeds.
    if (!type || out.pixbuf) break;
    LoadWith(*format, type, file.bytes, boxWidth, boxHeight, out);
  }
  return out;
}

}  // namespace

FittedPicture DecodeFitted(const std::string& path, int boxWidth, int boxHeight) {
  FittedPicture out;
  if (boxWidth <= 0 || boxHeight <= 0) {
    out.error = "the viewer has no size";
    return out;
  }
  Loaded l = Load(path, boxWidth, boxHeight);
  out.error = std::move(l.error);
  if (!l.pixbuf) return out;
  out.imageWidth = l.shownWidth;
  out.imageHeight = l.shownHeight;
  // The place comes from the whole image's size, not from the reduced pixbuf, whose rounded sides
  // could give slightly different proportions.
  out.place = FitImage(l.shownWidth, l.shownHeight, boxWidth, boxHeight);
  PixbufRef fitted = l.pixbuf;
  // The decoded size seldom has to match: the loader may have reduced for the other orientation,
  // or not at all.
  if (fitted.width() != out.place.width || fitted.height() != out.place.height)
    fitted = ScaleSmooth(l.pixbuf, out.place.width, out.place.height);
  // An empty fitted picture, left by a scaling that failed, gives null here, which is what the
  // error below reports.
  out.pixels = ToScreenPixels(fitted);
  if (!out.pixels) out.error = "not enough memory to scale the picture";
  return out;
}

DecodedPicture DecodeFull(const std::string& path) {
  // A box of 0 x 0 makes OnSizePrepared return before it asks for a reduction.
  Loaded l = Load(path, 0, 0);
  return {std::move(l.pixbuf), std::move(l.error)};
}

std::shared_ptr<const ScreenPixels> ToScreenPixels(const PixbufRef& picture) {
  if (!picture) return nullptr;
  GdkPixbuf* src = picture.get();
  auto out = std::make_shared<ScreenPixels>();
  out->width = gdk_pixbuf_get_width(src);
  out->height = gdk_pixbuf_get_height(src);
  out->argb.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height));
  const int n = gdk_pixbuf_get_n_channels(src);
  const bool alpha = gdk_pixbuf_get_has_alpha(src);
  const int stride = gdk_pixbuf_get_rowstride(src);
  const guchar* base = gdk_pixbuf_read_pixels(src);
  std::uint32_t* d = out->argb.data();
  for (int y = 0; y < out->height; ++y) {
    // Source rows may be padded, so each starts at a multiple of the stride, while the output is
    // written without gaps through d.
    const guchar* s = base + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
    for (int x = 0; x < out->width; ++x, s += n) {
      std::uint32_t r = s[0], g = s[1], b = s[2], a = 255;
      if (alpha) {
        a = s[3];
        // Premultiplies, with +127 rounding to the nearest value: red 200 at alpha 128 gives
        // (25600 + 127) / 255 = 100.
        r = (r * a + 127) / 255;
        g = (g * a + 127) / 255;
        b = (b * a + 127) / 255;
      }
      *d++ = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return out;
}

PixbufRef ScaleSmooth(const PixbufRef& picture, int width, int height) {
  if (!picture || width < 1 || height < 1) return {};
  return PixbufRef::Adopt(
      gdk_pixbuf_scale_simple(picture.get(), width, height, GDK_INTERP_BILINEAR));
}

PixbufRef WithoutAlpha(const PixbufRef& picture) {
  if (!picture) return {};
  GdkPixbuf* src = picture.get();
  // A picture that already has three channels is returned as it is, sharing its pixels with the
  // caller's reference.
  if (!gdk_pixbuf_get_has_alpha(src) && gdk_pixbuf_get_n_channels(src) == 3) return picture;
  const int w = gdk_pixbuf_get_width(src);
  const int h = gdk_pixbuf_get_height(src);
  GdkPixbuf* dst = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, w, h);
  if (!dst) return {};
  const int sn = gdk_pixbuf_get_n_channels(src);
  const int ss = gdk_pixbuf_get_rowstride(src);
  const int ds = gdk_pixbuf_get_rowstride(dst);
  const guchar* sp = gdk_pixbuf_read_pixels(src);
  guchar* dp = gdk_pixbuf_get_pixels(dst);
  for (int y = 0; y < h; ++y) {
    const guchar* s = sp + static_cast<std::size_t>(y) * ss;
    guchar* d = dp + static_cast<std::size_t>(y) * ds;
    for (int x = 0; x < w; ++x, s += sn, d += 3) {
      // Alpha weighs the colour against white (255): black at alpha 128 gives (0 + 255 * 127 +
      // 127) / 255 = 127. Without a fourth channel a is 255 and the colour stays unchanged.
      const int a = sn == 4 ? s[3] : 255;
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<guchar>((s[c] * a + 255 * (255 - a) + 127) / 255);
    }
  }
  return PixbufRef::Adopt(dst);
}

namespace {

// WriteAll, with why it failed in error.
bool WriteAllOrSay(int fd, const void* data, std::size_t n, std::string& error) {
  if (WriteAll(fd, std::string_view(static_cast<const char*>(data), n))) return true;
  error = std::strerror(errno);
  return false;
}

// libjpeg reports a fatal error by calling error_exit, which must not return.
struct JpegError {
  // Must stay the first member: libjpeg keeps only a pointer to mgr, and JpegErrorExit casts that
  // pointer back to the whole JpegError.
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Formats the message before jumping, because CompressJpeg destroys cinfo as soon as it lands at
// its setjmp.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

// Kept free of C++ objects with destructors: longjmp leaves it from inside
// libjpeg. The compressed bytes land in *out (malloc'd, freed by the caller).
bool CompressJpeg(GdkPixbuf* rgb, int quality, unsigned char** out, unsigned long* outSize,
                  char* message) {
  jpeg_compress_struct cinfo;
  JpegError jerr;
  cinfo.err = jpeg_std_error(&jerr.mgr);
  jerr.mgr.error_exit = JpegErrorExit;
  jerr.message[0] = '\0';
  // Armed before the first call that can fail. A jump back here makes setjmp return nonzero, and
  // the message is copied out because jerr ends with this function.
  if (setjmp(jerr.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", jerr.message);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // The caller hands in a null *out, so libjpeg allocates the buffer and lets it grow.
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = static_cast<JDIMENSION>(gdk_pixbuf_get_width(rgb));
  cinfo.image_height = static_cast<JDIMENSION>(gdk_pixbuf_get_height(rgb));
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it is set first; quality and progression adjust
  // those defaults and must follow them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const guchar* pixels = gdk_pixbuf_read_pixels(rgb);
  const int stride = gdk_pixbuf_get_rowstride(rgb);
  // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<std::size_t>(cinfo.next_scanline) *
                                                     static_cast<std::size_t>(stride));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Called by gdk-pixbuf for each piece of encoded data; data points to the descriptor. Returning
// FALSE with the error set stops the save and carries the reason to WritePng.
gboolean WriteToFd(const gchar* buf, gsize count, GError** error, gpointer data) {
  std::string message;
  if (WriteAllOrSay(*static_cast<int*>(data), buf, count, message)) return TRUE;
  g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_IO, message.c_str());
  return FALSE;
}

// The encoders step through three 8-bit samples per pixel; an empty reference fails too, so the
// callers need no null check of their own.
bool IsRgb(const PixbufRef& p) {
  return p && !gdk_pixbuf_get_has_alpha(p.get()) && gdk_pixbuf_get_n_channels(p.get()) == 3 &&
         gdk_pixbuf_get_bits_per_sample(p.get()) == 8;
}

}  // namespace

bool WriteProgressiveJpeg(const PixbufRef& rgb, int fd, int quality, std::string& error) {
  if (!IsRgb(rgb)) {
    error = "the picture is not three-channel RGB";
    return false;
  }
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = "";
  // The whole JPEG is built in memory first, so a failed compression writes nothing to fd.
  const bool ok = CompressJpeg(rgb.get(), quality, &bytes, &size, message);
  bool written = false;
  if (ok)
    written = WriteAllOrSay(fd, bytes, size, error);
  else
    error = message;
  std::free(bytes);
  return written;
}

bool WritePng(const PixbufRef& rgb, int fd, std::string& error) {
  if (!IsRgb(rgb)) {
    error = "the picture is not three-channel RGB";
    return false;
  }
  GError* err = nullptr;
  // Encoded data goes to fd while the encoder runs, so unlike with the JPEG a failure may leave
  // part of a file behind.
  const bool ok = gdk_pixbuf_save_to_callback(rgb.get(), WriteToFd, &fd, "png", &err, "compression",
                                              "9", nullptr);
  if (!ok) error = err ? err->message : "cannot write the PNG file";
  g_clear_error(&err);
  return ok;
}

}  // namespace zk
