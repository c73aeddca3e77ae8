// The PNG and BMP decoders on small files made here: the kinds the game uses
// decode to the right pixels; other kinds, cut-off and garbled files give no
// picture, print nothing and do not crash.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::Pixel;

// ---------------------------------------------------------------- PNG files

struct PngFormat {
  int colour_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  bool interlaced = false;
  bool with_trns = false;
  // The test picture has 5 * 3 = 15 pixels, so fewer entries than that leave palette indexes with
  // no colour behind them.
  int palette_entries = 15;  // one per pixel of the test picture
};

constexpr int png_w = 5;
constexpr int png_h = 3;

// The test picture: a different colour in every pixel.
Pixel test_pixel(int x, int y) {
  // Red depends on x alone and green on y alone, so swapped axes or channels show up as wrong
  // pixels. The largest values, at (4, 2), are 200, 160 and 60, which gives 0xC8A03C; none passes
  // 255, so no channel spills into the next.
  return (static_cast<Pixel>(40 + 40 * x) << 16) | (static_cast<Pixel>(60 + 50 * y) << 8) |
         static_cast<Pixel>(10 * (x + y));
}

// libpng calls this several times for one file, so each piece goes at the end. The I/O pointer is
// the Bytes that write_png hands to png_set_write_fn.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The raw rows of the test picture in the layout of the format's colour type and
// bit depth. Palette pictures use one palette entry per pixel.
std::vector<png_byte> raw_rows(const PngFormat& format) {
  const int channels = format.colour_type == PNG_COLOR_TYPE_RGB          ? 3
                       : format.colour_type == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : format.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                       : 1;
  // A 16-bit sample is the 8-bit value written twice, 0xC8 becoming 0xC8C8. A 4-bit format still
  // gets a whole byte for each sample; libpng then takes just the first three bytes of each
  // five-byte row.
  const int sample_bytes = format.bit_depth == 16 ? 2 : 1;
  std::vector<png_byte> rows;
  for (int y = 0; y < png_h; ++y) {
    for (int x = 0; x < png_w; ++x) {
      const Pixel p = test_pixel(x, y);
      const png_byte samples[4] = {static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8),
                                   static_cast<png_byte>(p), 255};
      for (int c = 0; c < channels; ++c) {
        png_byte v = samples[c];
        // The index follows the order in which write_png fills the palette: pixel (2, 1) gets
        // index 7, and entry 7 is test_pixel(7 % 5, 7 / 5), the same pixel.
        if (format.colour_type == PNG_COLOR_TYPE_PALETTE) v = static_cast<png_byte>(y * png_w + x);
        if (format.colour_type == PNG_COLOR_TYPE_GRAY) v = samples[0];
        for (int b = 0; b < sample_bytes; ++b) rows.push_back(v);
      }
    }
  }
  return rows;
}

// Writes the test picture as a PNG file with libpng's writer.
Bytes write_png(const PngFormat& format) {
  Bytes out;
  std::vector<png_byte> rows = raw_rows(format);
  std::vector<png_color> palette;
  for (int i = 0; i < format.palette_entries; ++i) {
    const Pixel p = test_pixel(i % png_w, i / png_w);
    palette.push_back(
        {static_cast<png_byte>(p >> 16), static_cast<png_byte>(p >> 8), static_cast<png_byte>(p)});
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here with a non-zero value; the test is then marked as
  // failed and gets an empty file.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the test picture";
    return {};
  }
  png_set_write_fn(png, &out, append_bytes, nullptr);
  // Turns off libpng's own check of palette indexes, so that a picture with 15 indexes and only 4
  // palette entries can be written without a complaint from the writer.
  png_set_check_for_invalid_index(png, 0);
  png_set_IHDR(png, info, png_w, png_h, format.bit_depth, format.colour_type,
               format.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (format.colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  // One alpha value of 0 makes palette entry 0, the pixel at (0, 0), fully transparent for a
  // decoder that applies the chunk.
  png_byte alpha[1] = {0};
  if (format.with_trns) png_set_tRNS(png, info, alpha, 1, nullptr);
  png_write_info(png, info);
  const std::size_t row_bytes = rows.size() / png_h;
  std::vector<png_bytep> pointers;
  for (int y = 0; y < png_h; ++y) pointers.push_back(rows.data() + y * row_bytes);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The same bytes come out on every call, so a table entry may work out an offset in one copy and
// cut another.
Bytes valid_png() {
  return write_png({});
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFU;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

// Reads a big-endian number, as PNG stores them: 00 00 00 0D gives 13. The caller must make sure
// that four bytes are there.
std::uint32_t be32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

// Offset of the first chunk of type name (its length field), or 0.
std::size_t find_chunk(const Bytes& file, const std::string& name) {
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::uint32_t length = be32(file, at);
    if (std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    file.begin() + static_cast<std::ptrdiff_t>(at + 8)) == name) {
      return at;
    }
    // A chunk takes 12 bytes besides its body: length, name and CRC, four each. The IHDR chunk at
    // 8, right after the signature, has a 13-byte body, so the next chunk is at 33.
    at += 12 + length;
  }
  return 0;
}

// Changes one byte of a chunk's body and writes the chunk's CRC to match, so
// that only the changed value can make the decoder refuse the file.
void set_in_chunk(Bytes& file, const std::string& name, std::size_t offset, std::uint8_t value) {
  const std::size_t at = find_chunk(file, name);
  ASSERT_NE(at, 0U) << name;
  const std::uint32_t length = be32(file, at);
  file[at + 8 + offset] = value;
  // The CRC covers the name and the body but not the length field, so it starts 4 bytes into the
  // chunk.
  const std::uint32_t crc = crc32(file.data() + at + 4, 4 + length);
  for (int i = 0; i < 4; ++i) {
    file[at + 8 + length + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  }
}

void remove_chunk(Bytes& file, const std::string& name) {
  const std::size_t at = find_chunk(file, name);
  ASSERT_NE(at, 0U) << name;
  const std::uint32_t length = be32(file, at);
  file.erase(file.begin() + static_cast<std::ptrdiff_t>(at),
             file.begin() + static_cast<std::ptrdiff_t>(at + 12 + length));
}

void expect_test_picture(const std::optional<platform::Image>& image, bool grey = false) {
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, png_w);
  ASSERT_EQ(image->height, png_h);
  for (int y = 0; y < png_h; ++y) {
    for (int x = 0; x < png_w; ++x) {
      Pixel want = test_pixel(x, y);
      // A grey file holds only the red value, which is repeated here: 0xC8A03C becomes 0xC8C8C8.
      if (grey) want = (want >> 16) * 0x010101U;
      EXPECT_EQ(image->pixels[static_cast<std::size_t>(y * png_w + x)], want) << x << ", " << y;
    }
  }
}

TEST(DecodePng, RgbPaletteAndGreyGiveTheirPixels) {
  expect_test_picture(platform::decode_png(write_png({})));
  expect_test_picture(platform::decode_png(write_png({.colour_type = PNG_COLOR_TYPE_PALETTE})));
  expect_test_picture(platform::decode_png(write_png({.colour_type = PNG_COLOR_TYPE_GRAY})), true);
}

// Transparency comes from black alone: a transparency chunk changes nothing.
TEST(DecodePng, TransparencyChunkIsIgnored) {
  expect_test_picture(
      platform::decode_png(write_png({.colour_type = PNG_COLOR_TYPE_PALETTE, .with_trns = true})));
}

// The file is made by a function, so it is built inside the running test and a failure of the
// writer counts against that test. The name becomes part of the test's name, so it must be unique
// in its table and hold only letters, digits or underscores.
struct BrokenFile {
  std::string what;
  std::function<Bytes()> make;
};

std::string case_name(const ::testing::TestParamInfo<BrokenFile>& info) {
  return info.param.what;
}
// GoogleTest finds this by the argument's type and uses it to show the parameter; otherwise it
// would print the raw bytes of the struct.
void PrintTo(const BrokenFile& file, std::ostream* out) {
  *out << file.what;
}

Bytes cut(Bytes file, std::size_t keep) {
  file.resize(std::min(keep, file.size()));
  return file;
}

// The cuts follow the chunk layout. Byte 20 lies inside the IHDR chunk, which spans 8 to 32. IDAT
// + 12 keeps that chunk's length, name and first four body bytes. Dropping the last 12 bytes
// removes exactly the IEND chunk, which has no body.
const BrokenFile broken_pngs[] = {
    {"Empty", [] { return Bytes{}; }},
    {"SignatureOnly", [] { return cut(valid_png(), 8); }},
    {"CutInHeader", [] { return cut(valid_png(), 20); }},
    {"CutInImageData", [] { return cut(valid_png(), find_chunk(valid_png(), "IDAT") + 12); }},
    {"CutBeforeEnd", [] { return cut(valid_png(), valid_png().size() - 12); }},
    {"LastByteMissing", [] { return cut(valid_png(), valid_png().size() - 1); }},
    {"WrongSignature",
     [] {
       Bytes f = valid_png();
       f[1] = 'Q';
       return f;
     }},
    {"HeaderCrcWrong",
     [] {
       Bytes f = valid_png();
       f[16 + 3] ^= 1U;  // the width changed, the CRC left as it was
       return f;
     }},
    {"ImageDataCrcWrong",
     [] {
       Bytes f = valid_png();
       f[find_chunk(f, "IDAT") + 10] ^= 0x40U;
       return f;
     }},
    {"ImageDataGarbledWithGoodCrc",
     [] {
       Bytes f = valid_png();
       // Starts at 2 to keep the two-byte zlib header, and each call mends the CRC, so just the
       // compressed data itself is wrong.
       for (std::size_t i = 2; i < 12; ++i) set_in_chunk(f, "IDAT", i, 0xA5);
       return f;
     }},
    {"ImageDataChecksumWrong",
     [] {
       Bytes f = valid_png();
       const std::size_t last = be32(f, find_chunk(f, "IDAT")) - 1;  // of the zlib checksum
       set_in_chunk(f, "IDAT", last, f[find_chunk(f, "IDAT") + 8 + last] ^ 0xFFU);
       return f;
     }},
    {"ZeroWidth",
     [] {
       Bytes f = valid_png();
       for (std::size_t i = 0; i < 4; ++i) set_in_chunk(f, "IHDR", i, 0);
       return f;
     }},
    {"HugeSize",
     [] {
       Bytes f = valid_png();
       set_in_chunk(f, "IHDR", 1, 0x7F);  // width 8 million
       // The same byte of the height, giving 8,323,075 rows. Width times height is then about 69
       // million million, far more than 32 bits can hold.
       set_in_chunk(f, "IHDR", 5, 0x7F);
       return f;
     }},
    {"MoreRowsThanData",
     [] {
       Bytes f = valid_png();
       // Offset 7 is the lowest byte of the height: the header now promises 200 rows while the
       // data holds 3.
       set_in_chunk(f, "IHDR", 7, 200);
       return f;
     }},
    {"PaletteMissing",
     [] {
       Bytes f = write_png({.colour_type = PNG_COLOR_TYPE_PALETTE});
       remove_chunk(f, "PLTE");
       return f;
     }},
    {"ImageDataMissing",
     [] {
       Bytes f = valid_png();
       remove_chunk(f, "IDAT");
       return f;
     }},
    {"NotAPng",
     [] {
       Bytes f(200);
       for (std::size_t i = 0; i < f.size(); ++i) f[i] = static_cast<std::uint8_t>(i * 37 + 11);
       return f;
     }},
    {"IndexPastThePalette",
     [] { return write_png({.colour_type = PNG_COLOR_TYPE_PALETTE, .palette_entries = 4}); }},
    // Valid files of kinds the game does not use.
    {"RgbWithAlpha", [] { return write_png({.colour_type = PNG_COLOR_TYPE_RGB_ALPHA}); }},
    {"GreyWithAlpha", [] { return write_png({.colour_type = PNG_COLOR_TYPE_GRAY_ALPHA}); }},
    {"SixteenBitRgb", [] { return write_png({.bit_depth = 16}); }},
    {"FourBitPalette",
     [] { return write_png({.colour_type = PNG_COLOR_TYPE_PALETTE, .bit_depth = 4}); }},
    {"Interlaced", [] { return write_png({.interlaced = true}); }},
};

class BrokenPng : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenPng, GivesNoPictureAndPrintsNothing) {
  // The file is made before the capture starts, so that nothing the writer prints is taken for the
  // decoder's output.
  const Bytes file = GetParam().make();
  ::testing::internal::CaptureStderr();
  const auto image = platform::decode_png(file);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(image.has_value());
  EXPECT_EQ(printed, "");
}

INSTANTIATE_TEST_SUITE_P(DecodePng, BrokenPng, ::testing::ValuesIn(broken_pngs), case_name);

// Every prefix of a valid file: nothing decodes, nothing is printed.
TEST(DecodePng, EveryShortenedFileFailsQuietly) {
  const Bytes file = valid_png();
  ::testing::internal::CaptureStderr();
  int decoded = 0;
  for (std::size_t n = 0; n < file.size(); ++n) {
    if (platform::decode_png(cut(file, n))) ++decoded;
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(decoded, 0);
}

// ---------------------------------------------------------------- BMP files

constexpr int bmp_w = 5;  // 15 bytes a row, padded to 16
constexpr int bmp_h = 3;
constexpr std::size_t bmp_stride = 16;

void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// BMP numbers are little-endian: 0x12345678 is stored as 78 56 34 12. put16 drops the bits above
// the lower 16, so the low half needs no mask.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v);
  put16(b, at + 2, v >> 16);
}

// The test picture as a 24-bit BMP with the plain 54-byte header.
Bytes write_bmp(bool top_down = false) {
  Bytes f(54 + bmp_stride * bmp_h, 0);
  f[0] = 'B';
  f[1] = 'M';
  put32(f, 2, static_cast<std::uint32_t>(f.size()));
  put32(f, 10, 54);
  put32(f, 14, 40);
  put32(f, 18, bmp_w);
  // A negative height marks rows stored from the top down: -3 is written as 0xFFFFFFFD.
  put32(f, 22, top_down ? static_cast<std::uint32_t>(-bmp_h) : static_cast<std::uint32_t>(bmp_h));
  put16(f, 26, 1);
  put16(f, 28, 24);
  put32(f, 34, static_cast<std::uint32_t>(bmp_stride * bmp_h));
  for (int y = 0; y < bmp_h; ++y) {
    const int stored = top_down ? y : bmp_h - 1 - y;
    for (int x = 0; x < bmp_w; ++x) {
      const Pixel p = test_pixel(x, y);
      // In a bottom-up file row 0 is stored last, so pixel (1, 0) is at 54 + 2 * 16 + 3 = 89. Its
      // bytes go blue, green, red.
      const std::size_t at =
          54 + static_cast<std::size_t>(stored) * bmp_stride + 3 * static_cast<std::size_t>(x);
      f[at] = static_cast<std::uint8_t>(p);
      f[at + 1] = static_cast<std::uint8_t>(p >> 8);
      f[at + 2] = static_cast<std::uint8_t>(p >> 16);
    }
    f[54 + static_cast<std::size_t>(stored) * bmp_stride + 15] = 0xEE;  // padding, never read
  }
  return f;
}

TEST(DecodeBmp, BottomUpAndTopDownRowsGiveThePicture) {
  expect_test_picture(platform::decode_bmp(write_bmp(false)));
  expect_test_picture(platform::decode_bmp(write_bmp(true)));
}

// Of the 102 bytes only the last padding byte is missing, so all pixels are there. One byte less,
// as in the LastRowShort case, loses the red of pixel (4, 0), and the file must be refused.
TEST(DecodeBmp, LastRowWithoutItsPaddingStillDecodes) {
  expect_test_picture(platform::decode_bmp(cut(write_bmp(), write_bmp().size() - 1)));
}

// Puts one wrong value into a valid file, as four bytes or, with wide false, as two. The plane
// count at 26 has the bit depth right behind it, so a four-byte write there would also clear the
// depth.
Bytes bmp_with(std::size_t at, std::uint32_t value, bool wide = true) {
  Bytes f = write_bmp();
  if (wide) {
    put32(f, at, value);
  } else {
    put16(f, at, value);
  }
  return f;
}

// Several values sit at the edges of the arithmetic. Width 0xFFFFFFFB is -5 as a signed number,
// and height 0x80000000 has no positive counterpart in 32 bits. Height 4 needs 54 + 64 bytes where
// the file has 102. Pixels from 60 on would run to 108, and 0xFFFFFFF0 + 48 wraps round to 32 in
// 32-bit sums, which would look like a place inside the file.
const BrokenFile broken_bmps[] = {
    {"Empty", [] { return Bytes{}; }},
    {"HeaderOnly", [] { return cut(write_bmp(), 54); }},
    {"CutInHeader", [] { return cut(write_bmp(), 30); }},
    {"LastRowShort", [] { return cut(write_bmp(), write_bmp().size() - 2); }},
    {"WrongMagic",
     [] {
       Bytes f = write_bmp();
       f[0] = 'X';
       return f;
     }},
    {"ThirtyTwoBit", [] { return bmp_with(28, 32, false); }},
    {"EightBit", [] { return bmp_with(28, 8, false); }},
    {"TwoPlanes", [] { return bmp_with(26, 2, false); }},
    {"Compressed", [] { return bmp_with(30, 1); }},
    {"ZeroWidth", [] { return bmp_with(18, 0); }},
    {"NegativeWidth", [] { return bmp_with(18, 0xFFFFFFFBU); }},
    {"ZeroHeight", [] { return bmp_with(22, 0); }},
    {"LowestHeight", [] { return bmp_with(22, 0x80000000U); }},
    {"HugeWidth", [] { return bmp_with(18, 0x7FFFFFFFU); }},
    {"TallerThanTheData", [] { return bmp_with(22, 4); }},
    {"PixelsPastTheEnd", [] { return bmp_with(10, 60); }},
    {"PixelsFarPastTheEnd", [] { return bmp_with(10, 0xFFFFFFF0U); }},
    {"PixelsInsideTheHeader", [] { return bmp_with(10, 20); }},
    {"HeaderLongerThanTheFile", [] { return bmp_with(14, 5000); }},
    {"HeaderTooShort", [] { return bmp_with(14, 12); }},
};

class BrokenBmp : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenBmp, GivesNoPictureAndPrintsNothing) {
  const Bytes file = GetParam().make();
  ::testing::internal::CaptureStderr();
  const auto image = platform::decode_bmp(file);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(image.has_value());
  EXPECT_EQ(printed, "");
}

INSTANTIATE_TEST_SUITE_P(DecodeBmp, BrokenBmp, ::testing::ValuesIn(broken_bmps), case_name);

// A PNG handed to the BMP decoder and a BMP to the PNG decoder.
TEST(Decoders, RefuseEachOthersFiles) {
  EXPECT_FALSE(platform::decode_bmp(valid_png()).has_value());
  EXPECT_FALSE(platform::decode_png(write_bmp()).has_value());
}

}  // namespace
