/*
 * Tests how promotion picture names become request addresses and how much pixel memory the loaded
 * pictures may hold. Two table tests check the pure functions that encode or refuse a name and a
 * full address. The fixture tests script a fake image host, create icons or a background, advance
 * a few frames, then inspect the requested addresses, the pixels on the clips and the log. Answers
 * must be scripted before the frames run, because the checks follow right after the ticks.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "corvane/Answers.h"
#include "corvane/construct/Background.h"
#include "corvane/construct/Frame1.h"
#include "corvane/construct/PictureLimits.h"
#include "corvane/construct/PictureName.h"
#include "corvane/support/CorvaneFixture.h"
#include "runtime/render/Bitmap.h"

namespace {

using namespace corvane;
using corvane::testing::Device;

const std::string IMAGES = "http://img.test/images/uploads/";

std::string png(int width, int height) { return rt::encodePNG(rt::BitmapData(width, height, true, 0xFF3366CC)); }

// A PNG whose header promises width × height over junk: refused only if read from its header.
std::string pngHeaderOnly(int width, int height) {
    // The first 33 bytes of a PNG are the 8-byte signature and the 25-byte IHDR chunk, so the cut
    // keeps a whole header and drops the pixel data.
    std::string bytes = png(1, 1).substr(0, 33);
    for (int i = 0; i < 4; ++i) {
        // IHDR stores the width at offset 16 and the height at offset 20, both with the high byte
        // first: 4096 becomes 00 00 10 00.
        bytes[16 + i] = static_cast<char>((static_cast<uint32_t>(width) >> (24 - 8 * i)) & 0xFF);
        bytes[20 + i] = static_cast<char>((static_cast<uint32_t>(height) >> (24 - 8 * i)) & 0xFF);
    }
    return bytes + std::string(64, 'x');
}

// Finds the pixels actually kept for a clip by taking its first Bitmap child. Null means that no
// picture is on display, so callers assert the result before reading its size.
std::shared_ptr<rt::BitmapData> shown(const rt::DisplayObjectContainer& clip) {
    for (const auto& child : clip.children())
        if (auto picture = std::dynamic_pointer_cast<rt::Bitmap>(child)) return picture->bitmapData();
    return nullptr;
}

// A device whose image host answers from a script.
class PromotionPictures : public ::testing::Test {
protected:
    PromotionPictures() : device(dir.path()) {
        device.useHosts("api.test", "img.test");
        http = rt::FakeHttpTransport::install();
    }
    // Differs between icons only in the file name. The "7" is the game number that the log check
    // looks for, and 140 is the drawn side that the scaling test expects.
    std::shared_ptr<Frame1> icon(const std::string& name) { return Frame1::make("7", name, "udid", "3", "market://x", 1, 140); }
    std::vector<std::string> requested() const {
        std::vector<std::string> urls;
        for (const auto& r : http->requests()) urls.push_back(r.url);
        return urls;
    }

    // Must stay declared before the device, whose constructor takes this folder's path; members
    // are built in declaration order.
    rt::testing::TempDir dir;
    Device device;
    std::shared_ptr<rt::FakeHttpTransport> http;
};

TEST(PicturePath, EncodesTheNameAndRefusesOnlyWhatCouldLeaveTheFolder) {
    // Slashes stay as folder separators, while other special characters and non-ASCII letters are
    // percent-encoded byte by byte in UTF-8. A percent sign is encoded too, so "%2e%2e" turns into
    // "%252e%252e" and decodes to the literal name, not to "..". Dots are refused when they form a
    // whole "." or ".." segment, which is why "...png" passes.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"teddy_dentist.png", "teddy_dentist.png"},
        {"Teddy Dentist.png", "Teddy%20Dentist.png"},
        {"a+b.png", "a%2Bb.png"},
        {"(2).png", "%282%29.png"},
        {"Bärchen Zahnarzt.png", "B%C3%A4rchen%20Zahnarzt.png"},
        {"熊.png", "%E7%86%8A.png"},
        {"icons/2026/kitty.png", "icons/2026/kitty.png"},
        {"a?b=1.png", "a%3Fb%3D1.png"},
        {"a#top.png", "a%23top.png"},
        {"100%.png", "100%25.png"},
        {"%2e%2e/x.png", "%252e%252e/x.png"}, // an encoded climb stays a name
        {"a&b;c.png", "a%26b%3Bc.png"},
        {"...png", "...png"},
        {"a\\b.png", "a%5Cb.png"},
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"../secret.png", std::nullopt},
        {"icons/../../x.png", std::nullopt},
        {"icons/..", std::nullopt},
        {"./x.png", std::nullopt},
        {"..\\x.png", std::nullopt},
        {"\\x.png", std::nullopt},
        {"a\nb.png", std::nullopt},
        {"a\rb.png", std::nullopt},
        {std::string("a\0b.png", 7), std::nullopt},
        {"a\x7f.png", std::nullopt},
        {std::string(256, 'a'), std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(picturePath(name), expected) << name;
}

TEST(PictureAddress, EncodesOnlyWhatCannotStandInAnAddress) {
    // Here the input is already an address, so existing escapes and the characters ?, &, =, + and
    // # keep their meaning: "a%20b" stays as it is, where picturePath would turn its percent sign
    // into %25. Schemes other than http and https, relative paths and line breaks are refused.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"http://img.test/icons/a.png", "http://img.test/icons/a.png"},
        {"https://img.test/icons/Teddy Dentist.png", "https://img.test/icons/Teddy%20Dentist.png"},
        {"http://img.test/icons/Bär.png", "http://img.test/icons/B%C3%A4r.png"},
        {"http://img.test/i.php?id=3&s=a+b#x", "http://img.test/i.php?id=3&s=a+b#x"},
        {"http://img.test/a%20b/{x}|\\\"<>^`.png", "http://img.test/a%20b/%7Bx%7D%7C%5C%22%3C%3E%5E%60.png"},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"icons/a.png", std::nullopt},
        {"http://img.test/a\r\nHost: evil.png", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(pictureAddress(url), expected) << url;
}

TEST_F(PromotionPictures, NamesARealServerSendsAreFetchedEncoded) {
    http->answer(IMAGES + "Teddy%20Dentist.png", 200, png(8, 8));
    http->answer(IMAGES + "a%2Bb.png", 200, png(8, 8));
    http->answer(IMAGES + "%282%29.png", 200, png(8, 8));
    http->answer(IMAGES + "B%C3%A4r.png", 200, png(8, 8));
    http->answer(IMAGES + "Banner%20wide%20(2).png", 200, png(78, 30));
    std::vector<std::shared_ptr<Frame1>> icons;
    for (const char* name : {"Teddy Dentist.png", "a+b.png", "(2).png", "Bär.png", "../x.png"}) icons.push_back(icon(name));
    AuthAnswer answer;
    answer.image_h = "Banner wide (2).png";
    auto background = Background::make(true, answer);
    device.harness.tick(3);

    // Comparing the whole list also proves the order and that "../x.png" caused no request at all.
    EXPECT_EQ(requested(), (std::vector<std::string>{IMAGES + "Teddy%20Dentist.png", IMAGES + "a%2Bb.png",
                                                     IMAGES + "%282%29.png", IMAGES + "B%C3%A4r.png",
                                                     IMAGES + "Banner%20wide%20%282%29.png"}));
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(icons[i]->pictureLoaded()) << i;
    EXPECT_FALSE(icons[4]->pictureLoaded());
    EXPECT_TRUE(device.harness.logContains("Error: icon of game 7 has no usable file name"));
}

TEST_F(PromotionPictures, OversizedPicturesAreScaledDownOrRefusedFromTheirHeader) {
    http->answer(IMAGES + "big.png", 200, png(1000, 1000));
    // The junk after the header cannot be decoded, so a log message that names 4096x4096 shows
    // that the size was read before any pixels.
    http->answer(IMAGES + "huge.png", 200, pngHeaderOnly(4096, 4096));
    http->answer(IMAGES + "wide.png", 200, png(3000, 1000));
    auto big = icon("big.png"), huge = icon("huge.png");
    AuthAnswer answer;
    answer.image_h = "wide.png";
    auto background = Background::make(true, answer);
    device.harness.tick(3);

    ASSERT_TRUE(shown(*big->thumb));
    EXPECT_EQ(shown(*big->thumb)->width(), PictureLimits::ICON_SIDE);
    // The drawn size is independent of the kept pixels: the bitmap shrinks to ICON_SIDE, yet the
    // thumb still measures 140.
    EXPECT_DOUBLE_EQ(big->thumb->width(), 140) << "drawn at its side all the same";
    EXPECT_FALSE(huge->pictureLoaded());
    EXPECT_TRUE(device.harness.logContains("Error: picture too large: 4096x4096"));
    ASSERT_TRUE(shown(*background->picture));
    EXPECT_EQ(shown(*background->picture)->width(), PictureLimits::BACKGROUND_LONG);
    // The 3:1 shape survives the scaling: 3000 × 1000 becomes 520 high when the long side is cut
    // to about 1560.
    EXPECT_EQ(shown(*background->picture)->height(), 520);
}

TEST_F(PromotionPictures, TogetherTheyHoldNoMoreThanTheirBudget) {
    const int count = 24; // 24 icons kept at 512 × 512 need 24 MB
    const std::string bytes = png(1024, 1024);
    // The icons have different names, so that 24 separate pictures are requested and counted
    // against the budget.
    for (int i = 0; i < count; ++i) http->answer(IMAGES + std::to_string(i) + ".png", 200, bytes);
    std::vector<std::shared_ptr<Frame1>> icons;
    for (int i = 0; i < count; ++i) icons.push_back(icon(std::to_string(i) + ".png"));
    device.harness.tick(3);

    size_t held = 0, loaded = 0;
    for (const auto& one : icons)
        if (auto pixels = shown(*one->thumb)) {
            // Four bytes per pixel, so an icon kept at 512 × 512 counts as 1,048,576 bytes.
            held += size_t(pixels->width()) * pixels->height() * 4;
            ++loaded;
        }
    EXPECT_LE(held, PictureLimits::BUDGET_BYTES);
    // The budget is filled with whole icons: the division drops any remainder, and icons beyond
    // that number stay without a picture.
    EXPECT_EQ(loaded, PictureLimits::BUDGET_BYTES / (512 * 512 * 4));
    EXPECT_TRUE(device.harness.logContains("over the picture budget"));

    // Icons that go make room for new ones.
    icons.clear();
    // Created after the clear, since the budget was full until then. The host still answers for
    // "0.png", so a failure here would mean that the room was not given back.
    auto again = icon("0.png");
    device.harness.tick(3);
    EXPECT_TRUE(again->pictureLoaded());
}

} // namespace
