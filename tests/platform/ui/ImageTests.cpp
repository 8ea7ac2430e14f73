#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/ImageHeader.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

std::string png(unsigned width, unsigned height) {
    std::string b("\x89PNG\r\n\x1a\n", 8);
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (unsigned v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
    b += std::string("\x08\x06\0\0\0", 5);
    return b;
}

std::string gif(unsigned width, unsigned height) {
    std::string b = "GIF89a";
    b += static_cast<char>(width & 0xFF);
    b += static_cast<char>(width >> 8);
    b += static_cast<char>(height & 0xFF);
    b += static_cast<char>(height >> 8);
    return b;
}

// A JPEG with an APP0 segment before its frame header.
std::string jpeg(unsigned width, unsigned height) {
    std::string b("\xFF\xD8", 2);
    b += std::string("\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
    b += std::string("\xFF\xC0\x00\x11\x08", 5);
    b += static_cast<char>(height >> 8);
    b += static_cast<char>(height & 0xFF);
    b += static_cast<char>(width >> 8);
    b += static_cast<char>(width & 0xFF);
    b += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return b;
}

class ImageTest : public ztr::test::PlatformTest {};

}  // namespace

TEST_F(ImageTest, HeadersGiveThePixelSizeWithoutDecoding) {
    struct Case {
        std::string bytes;
        std::optional<ImageHeader> expected;
    } cases[] = {
        {png(640, 480), ImageHeader{"png", 640, 480}},
        {gif(24, 24), ImageHeader{"gif", 24, 24}},
        {jpeg(1280, 720), ImageHeader{"jpeg", 1280, 720}},
        {png(640, 480).substr(0, 20), std::nullopt},     // cut short
        {jpeg(1280, 720).substr(0, 12), std::nullopt},   // ends inside a segment
        {png(0, 480), std::nullopt},                     // no pixels
        {"<html>not an image</html>", std::nullopt},
        {"", std::nullopt},
        {std::string("\xFF\xD8\xFF\xE0\x00\x01", 6), std::nullopt},  // a segment length that cannot be
    };
    for (const auto& c : cases) {
        auto header = readImageHeader(c.bytes);
        ASSERT_EQ(header.has_value(), c.expected.has_value()) << c.bytes.size();
        if (!header) continue;
        EXPECT_EQ(header->format, c.expected->format);
        EXPECT_EQ(header->pixelWidth, c.expected->pixelWidth);
        EXPECT_EQ(header->pixelHeight, c.expected->pixelHeight);
    }
    auto image = UIImage::imageWithData(png(640, 480), 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (CGSize{320, 240}));
    EXPECT_EQ(image->pixelSize(), (CGSize{640, 480}));
    EXPECT_FALSE(UIImage::imageWithData("junk"));
}

TEST_F(ImageTest, NamedImagesComeFromTheBundlesCatalog) {
    ztr::test::TempDir bundle;
    files::createDirectories(bundle.file("Images"));
    files::writeAtomically(bundle.file("Images/placeholder-640x480-@2x.png"), png(640, 480));
    files::writeAtomically(bundle.file("Images/placeholder-640x480-.png"), png(320, 240));
    files::writeAtomically(bundle.file("Images/door-video-24x24-.gif"), gif(24, 24));
    files::writeAtomically(bundle.file("Images/broken.png"), "not a png");
    plist::writeFileAtomically(bundle.file("Images/Catalog.plist"),
                               Value::dictionary({{"header-latest-white-250x35-",
                                                   Value::dictionary({{"width", 250}, {"height", 35}})}}),
                               plist::Format::XML);
    Bundle::setMainPath(bundle.path());
    UIImage::clearNamedImageCache();

    auto placeholder = UIImage::imageNamed("placeholder-640x480-");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->scale(), 2);  // the screen's scale first
    EXPECT_EQ(placeholder->size(), (CGSize{320, 240}));
    EXPECT_EQ(placeholder->format(), "png");
    auto icon = UIImage::imageNamed("door-video-24x24-");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), (CGSize{24, 24}));
    auto title = UIImage::imageNamed("header-latest-white-250x35-");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->size(), (CGSize{250, 35}));
    EXPECT_EQ(title->displayName(), "header-latest-white-250x35-");

    EXPECT_FALSE(UIImage::imageNamed("broken"));
    EXPECT_FALSE(UIImage::imageNamed("nothing-like-it"));
    EXPECT_FALSE(UIImage::imageNamed("../Images/placeholder-640x480-"));  // a name is one plain file name
    EXPECT_FALSE(UIImage::imageNamed(""));

    // Drawing operations are recorded on new images; the original stays as it was.
    auto tinted = placeholder->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal)
                      ->imageByApplying("blur radius 14");
    EXPECT_EQ(tinted->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
    EXPECT_EQ(tinted->operations(), (std::vector<std::string>{"blur radius 14"}));
    EXPECT_TRUE(placeholder->operations().empty());
    Bundle::setMainPath(".");
    UIImage::clearNamedImageCache();
}
