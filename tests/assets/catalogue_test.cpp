// Every picture and sound compiled into the program, checked against the
// formats and sizes the loaders and the drawing code rely on. A file not made
// yet is skipped; one that exists is checked in full.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "assets/embedded.h"
#include "platform/image.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

// PNG numbers have the highest byte first: 00 00 02 8A reads as 650. The range is not checked
// here, so the caller must know that four bytes are there.
std::uint32_t be32(Bytes b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

std::uint32_t le16(Bytes b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8);
}

// BMP and WAV numbers have the lowest byte first: 11 2B 00 00 gives the halves 0x2B11 and 0,
// together 11025.
std::uint32_t le32(Bytes b, std::size_t at) {
  return le16(b, at) | (le16(b, at + 2) << 16);
}

// Checks the range itself: too few bytes give an empty string, which then fails the caller's
// comparison.
std::string tag(Bytes b, std::size_t at) {
  return at + 4 <= b.size() ? std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                                          b.begin() + static_cast<std::ptrdiff_t>(at + 4))
                            : std::string();
}

// The names of a PNG's chunks in file order (stops at a chunk that does not fit).
std::vector<std::string> png_chunks(Bytes file) {
  std::vector<std::string> names;
  // The chunks start behind the 8-byte signature.
  std::size_t at = 8;
  // An empty chunk still takes 12 bytes: length, type and checksum, four each.
  while (at + 12 <= file.size()) {
    const std::uint32_t length = be32(file, at);
    names.push_back(tag(file, at + 4));
    // The loop condition keeps this subtraction from going below zero. The name is stored already,
    // so a chunk that reaches past the end is still listed, as the last one.
    if (length > file.size() - at - 12) break;
    at += 12 + length;
  }
  return names;
}

// How a picture must be stored; PngGreyOrPalette accepts either of the PNG colour types 0 and 3.
enum class Kind { PngRgb, PngPalette, PngGreyOrPalette, Bmp };

struct PictureCase {
  const char* name;
  Kind kind;
  int width;
  int height;
};

// Width and height in pixels, which the file's header and the decoded image must both show.
const PictureCase picture_cases[] = {
    {"sprites/00.png", Kind::PngRgb, 650, 30},
    {"sprites/01.png", Kind::PngRgb, 220, 44},
    {"sprites/02.png", Kind::PngRgb, 924, 20},
    {"sprites/03.png", Kind::PngPalette, 32, 32},
    {"sprites/04.png", Kind::PngPalette, 32, 32},
    {"sprites/05.png", Kind::PngPalette, 32, 32},
    {"sprites/06.bmp", Kind::Bmp, 32, 32},
    {"sprites/07.bmp", Kind::Bmp, 32, 32},
    {"sprites/08.bmp", Kind::Bmp, 32, 32},
    {"sprites/09.png", Kind::PngRgb, 640, 95},
    {"sprites/10.png", Kind::PngPalette, 2176, 128},
    {"sprites/11.png", Kind::PngRgb, 94, 87},
    {"sprites/12.png", Kind::PngPalette, 390, 85},
    {"sprites/13.png", Kind::PngPalette, 390, 85},
    {"sprites/14.png", Kind::PngPalette, 390, 85},
    {"sprites/15.png", Kind::PngPalette, 2560, 150},
    {"sprites/16.png", Kind::PngPalette, 10, 15},
    {"sprites/17.png", Kind::PngPalette, 63, 55},
    {"sprites/18.png", Kind::PngPalette, 50, 49},
    {"sprites/19.png", Kind::PngPalette, 49, 46},
    {"sprites/20.png", Kind::PngPalette, 32, 28},
    {"sprites/21.png", Kind::PngPalette, 25, 25},
    {"sprites/22.png", Kind::PngPalette, 25, 23},
    {"launcher/button.png", Kind::PngPalette, 61, 90},
    {"launcher/backdrop.png", Kind::PngPalette, 310, 205},
    // The window outline is a plain black-and-white shape.
    {"launcher/mask.png", Kind::PngGreyOrPalette, 310, 205},
    {"icon.png", Kind::PngPalette, 32, 32},
};

// GoogleTest finds this through the namespace of PictureCase and prints the name for a failing
// case instead of its raw bytes.
void PrintTo(const PictureCase& c, std::ostream* out) {
  *out << c.name;
}

class PictureFile : public ::testing::TestWithParam<PictureCase> {};

// A failed ASSERT leaves only this helper; the calling test goes on and still decodes the picture.
void check_png_layout(Bytes file, const PictureCase& c) {
  // The signature's 8 bytes and the 25 of the IHDR chunk (12 and 13 of data) make 33, which covers
  // each fixed position read below, up to the interlace byte at 28.
  ASSERT_GE(file.size(), 33U);
  ASSERT_EQ(tag(file, 12), "IHDR");
  EXPECT_EQ(be32(file, 16), static_cast<std::uint32_t>(c.width));
  EXPECT_EQ(be32(file, 20), static_cast<std::uint32_t>(c.height));
  EXPECT_EQ(file[24], 8) << "bit depth";
  const int colour_type = file[25];
  switch (c.kind) {
    case Kind::PngRgb:
      EXPECT_EQ(colour_type, 2);
      break;
    case Kind::PngPalette:
      EXPECT_EQ(colour_type, 3);
      break;
    default:
      EXPECT_TRUE(colour_type == 0 || colour_type == 3) << "colour type " << colour_type;
      break;
  }
  EXPECT_EQ(file[28], 0) << "interlaced";
  const auto chunks = png_chunks(file);
  ASSERT_FALSE(chunks.empty());
  // In a cut-off file the walk ends at an earlier chunk, so another name comes last.
  EXPECT_EQ(chunks.back(), "IEND");
  // A tRNS chunk would bring transparency of the file's own.
  for (const std::string& chunk : chunks) EXPECT_NE(chunk, "tRNS");
}

void check_bmp_layout(Bytes file) {
  // The 14-byte file header and the 40-byte information header come before the pixels.
  ASSERT_GE(file.size(), 54U);
  EXPECT_EQ(tag(file, 0).substr(0, 2), "BM");
  EXPECT_EQ(le32(file, 18), 32U) << "width";
  // A top-down bitmap has a negative height; -32 would read here as 4294967264 and fail.
  EXPECT_EQ(le32(file, 22), 32U) << "height, stored bottom-up";
  EXPECT_EQ(le16(file, 28), 24U) << "bits per pixel";
  EXPECT_EQ(le32(file, 30), 0U) << "compression";
}

TEST_P(PictureFile, HasTheFormatAndSizeOfTheCatalogue) {
  const PictureCase& c = GetParam();
  const Bytes file = assets::find(c.name);
  ASSERT_FALSE(file.empty()) << c.name << " is not compiled into the program";
  if (c.kind == Kind::Bmp) {
    check_bmp_layout(file);
  } else {
    check_png_layout(file, c);
  }
  // The layout checks look at header fields and chunk names; decoding also tests the pixel data
  // behind them.
  const auto image = c.kind == Kind::Bmp ? platform::decode_bmp(file) : platform::decode_png(file);
  ASSERT_TRUE(image.has_value()) << c.name << " does not decode";
  EXPECT_EQ(image->width, c.width);
  EXPECT_EQ(image->height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PictureFile, ::testing::ValuesIn(picture_cases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // Test names may hold only letters, digits and underscores, so
                             // sprites/00.png becomes sprites_00_png.
                             if (ch == '/' || ch == '.') ch = '_';
                           }
                           return name;
                         });

// The length of the samples alone, without headers. At one byte a sample and 11025 samples a
// second, 6334 bytes last about 0.57 seconds.
struct SoundCase {
  const char* name;
  std::uint32_t data_bytes;
};

const SoundCase sound_cases[] = {
    {"sounds/00.wav", 6334},
    {"sounds/01.wav", 5217},
    {"sounds/02.wav", 28916},
    {"sounds/03.wav", 24709},
};

void PrintTo(const SoundCase& c, std::ostream* out) {
  *out << c.name;
}

class SoundFile : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundFile, IsEightBitMonoPcmWithFmtAndDataInOrder) {
  const SoundCase& c = GetParam();
  const Bytes file = assets::find(c.name);
  ASSERT_FALSE(file.empty()) << c.name << " is not compiled into the program";
  // The smallest layout: 12 bytes up to the WAVE tag, 24 for a format chunk with 16 bytes of
  // content, and 8 for the data chunk's header.
  ASSERT_GE(file.size(), 44U);
  EXPECT_EQ(tag(file, 0), "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes.
  EXPECT_EQ(le32(file, 4), file.size() - 8) << "RIFF size";
  EXPECT_EQ(tag(file, 8), "WAVE");
  ASSERT_EQ(tag(file, 12), "fmt ") << "the format chunk must follow the WAVE tag";
  const std::uint32_t fmt_size = le32(file, 16);
  ASSERT_GE(fmt_size, 16U);
  EXPECT_EQ(le16(file, 20), 1U) << "PCM";
  EXPECT_EQ(le16(file, 22), 1U) << "channels";
  EXPECT_EQ(le32(file, 24), 11025U) << "samples per second";
  EXPECT_EQ(le16(file, 34), 8U) << "bits per sample";
  // The format chunk's content starts at 20; with 16 bytes of it the data tag is at 36 and the
  // samples start at 44.
  const std::size_t data_at = 20 + fmt_size;
  ASSERT_LE(data_at + 8, file.size());
  ASSERT_EQ(tag(file, data_at), "data") << "the data chunk must follow the format chunk";
  EXPECT_EQ(le32(file, data_at + 4), c.data_bytes);
  // Not an equality, as bytes may follow the samples: RIFF pads a chunk of odd length, such as
  // 5217, with one more.
  EXPECT_LE(data_at + 8 + c.data_bytes, file.size());
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SoundFile, ::testing::ValuesIn(sound_cases),
                         [](const auto& info) {
                           // Takes the two digits behind "sounds/", so sounds/00.wav is named
                           // sound_00.
                           return "sound_" + std::string(info.param.name).substr(7, 2);
                         });

// The decoded picture, or a skip when the file is not there yet.
std::optional<platform::Image> picture(const char* name) {
  const Bytes file = assets::find(name);
  // A missing file and one that does not decode both end as nullopt, so one has_value check in the
  // caller covers the two.
  if (file.empty()) return std::nullopt;
  return platform::decode_png(file);
}

// Looks through the full height of the columns from left to left + width - 1, which must lie
// inside the image; a pixel of value 0 counts as empty.
bool has_visible_pixel(const platform::Image& image, int left, int width) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = left; x < left + width; ++x) {
      if (image.pixels[static_cast<std::size_t>(y * image.width + x)] != 0) return true;
    }
  }
  return false;
}

struct FontCase {
  const char* name;
  int glyphs;
};

void PrintTo(const FontCase& c, std::ostream* out) {
  *out << c.name;
}

class FontSheet : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontSheet, EveryGlyphCellShowsSomething) {
  const FontCase& c = GetParam();
  const auto sheet = picture(c.name);
  ASSERT_TRUE(sheet.has_value());
  // The cells are equally wide: 650 / 26 gives 25 pixels, 220 / 10 and 924 / 42 give 22.
  const int cell = sheet->width / c.glyphs;
  for (int g = 0; g < c.glyphs; ++g) {
    EXPECT_TRUE(has_visible_pixel(*sheet, g * cell, cell))
        << c.name << " glyph " << g << " is empty";
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FontSheet,
                         ::testing::Values(FontCase{"sprites/00.png", 26},
                                           FontCase{"sprites/01.png", 10},
                                           FontCase{"sprites/02.png", 42}),
                         [](const auto& info) {
                           return "sheet_" + std::string(info.param.name).substr(8, 2);
                         });

TEST(CataloguePictures, AmmunitionIconHasNoBlackPixel) {
  const auto icon = picture("sprites/16.png");
  ASSERT_TRUE(icon.has_value());
  for (std::size_t i = 0; i < icon->pixels.size(); ++i) {
    // The 10 is this icon's width in the picture table: index 23 is x 3, y 2.
    EXPECT_NE(icon->pixels[i], 0U) << "black at x " << i % 10 << ", y " << i / 10;
  }
}

TEST(CataloguePictures, ExplosionRunsBackwardsAfterItsMiddleFrame) {
  const auto sheet = picture("sprites/10.png");
  ASSERT_TRUE(sheet.has_value());
  constexpr int frame = 128;
  // Checked before the comparison, whose columns run up to 16 * 128 + 127 = 2175.
  ASSERT_EQ(sheet->width, 17 * frame);
  // Frame k must equal frame 16 - k: 0 pairs with 16, and 7 with 9. Frame 8 is the middle and has
  // no partner.
  for (int k = 0; k < 8; ++k) {
    // Counting gives one message for a pair of frames instead of up to 16384, one for each pixel.
    int differing = 0;
    for (int y = 0; y < frame; ++y) {
      for (int x = 0; x < frame; ++x) {
        const auto row = static_cast<std::size_t>(y * sheet->width);
        if (sheet->pixels[row + static_cast<std::size_t>(k * frame + x)] !=
            sheet->pixels[row + static_cast<std::size_t>((16 - k) * frame + x)]) {
          ++differing;
        }
      }
    }
    EXPECT_EQ(differing, 0) << "frame " << 16 - k << " differs from frame " << k;
  }
}

}  // namespace
