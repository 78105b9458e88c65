// photo_bench: birthday photos through the header probe and the decoder: the hostile headers
// (tens of thousands of pixels a side, an SVG with a heavy blur) and photos of common sizes
// decoded at the drawn size. The peak memory of the process is reported beside the times.
#include <benchmark/benchmark.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "backends/cairo/PixbufImageDecoder.h"
#include "ui/PhotoCache.h"

namespace {

std::string bytes(std::initializer_list<unsigned> values) {
  std::string out;
  for (unsigned v : values) out.push_back(static_cast<char>(v));
  return out;
}

std::string encoded(const char* type, int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(pixbuf, 0x3080c0ff);
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, type, nullptr, nullptr);
  std::string out(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return out;
}

// The photo of case n: 0 a GIF header of 54227 x 54227, 1 a JPEG of 65500 x 65500, 2 a PNG of
// 30000 x 30000, 3 an SVG with a blur, 4 a 4096 x 4096 JPEG, 5 a 640 x 480 PNG.
std::string photo(int n) {
  switch (n) {
    case 0:
      return "GIF89a" +
             bytes({0xd3, 0xd3, 0xd3, 0xd3, 0x80, 0,    0,    0xff, 0, 0, 0,    0, 0xff, 0x2c, 0,
                    0,    0,    0,    0xd3, 0xd3, 0xd3, 0xd3, 0,    2, 2, 0x44, 1, 0,    ';'});
    case 1: {
      std::string jpeg = encoded("jpeg", 8, 8);
      jpeg.replace(jpeg.find("\xff\xc0") + 5, 4, bytes({0xff, 0xdc, 0xff, 0xdc}));
      return jpeg;
    }
    case 2: {
      std::string png = encoded("png", 4, 4);
      png.replace(16, 8, bytes({0, 0, 0x75, 0x30, 0, 0, 0x75, 0x30}));
      return png;
    }
    case 3:
      return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" height=\"4000\"><filter "
             "id=\"b\"><feGaussianBlur stdDeviation=\"900\"/></filter><rect width=\"4000\" "
             "height=\"4000\" filter=\"url(#b)\"/></svg>";
    case 4:
      return encoded("jpeg", 4096, 4096);
    default:
      return encoded("png", 640, 480);
  }
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_DecodePhoto(benchmark::State& state) {
  const std::string bytes = photo(static_cast<int>(state.range(0)));
  tw::PixbufImageDecoder decoder;
  for (auto _ : state) {
    auto image =
        decoder.decode(bytes, {tw::PhotoCache::kDrawnPixels, tw::PhotoCache::kDrawnPixels});
    benchmark::DoNotOptimize(image);
  }
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_DecodePhoto)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

// An address-book change: the same photos asked for again come from the cache.
void BM_PhotoCacheAgain(benchmark::State& state) {
  const std::string bytes = photo(5);
  tw::PixbufImageDecoder decoder;
  tw::PhotoCache cache(decoder, false);
  cache.photo(bytes);
  for (auto _ : state) benchmark::DoNotOptimize(cache.photo(bytes));
}
BENCHMARK(BM_PhotoCacheAgain);

}  // namespace
