#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/components/ZTRButton.h"
#include "common/utilities/NSDictionary_ztri_Extended.h"
#include "common/utilities/UIColor_ZTRNews.h"
#include "common/utilities/UIImage_ZTRNews.h"
#include "common/utilities/ZTRColorUtility.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRImageUtility.h"
#include "common/utilities/ZTRStringUtility.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Locale.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TimeZone.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "tests/app/AppTestSupport.h"

using platform::Value;

namespace {

class ScreenUtilityTest : public ztr::test::AppTest {};

std::string png(unsigned width, unsigned height) {
    std::string b("\x89PNG\r\n\x1a\n", 8);
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (unsigned v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
    b += std::string("\x08\x06\0\0\0", 5);
    return b;
}

}  // namespace

TEST_F(ScreenUtilityTest, ImageTagRemoval) {
    const std::string twice = "<p>a</p><img src=\"http://x.example/i/lead.jpg\"><p>b</p><IMG SRC='lead.jpg' />";
    struct Case {
        std::string html;
        std::string image;
        std::optional<std::string> result;
    } cases[] = {
        // Only the first tag that names the file goes; tag names match in any case.
        {twice, "http://cdn.example/pics/lead.jpg", "<p>a</p><p>b</p><IMG SRC='lead.jpg' />"},
        {"<IMG SRC=\"lead.jpg\">x", "lead.jpg", "x"},
        {"<p>a</p><img src=\"other.jpg\">", "http://cdn.example/lead.jpg", "<p>a</p><img src=\"other.jpg\">"},
        // The key is text, not a pattern: "lead.jpg" must not match "leadXjpg".
        {"<img src=\"leadXjpg\"><img src=\"lead.jpg\">", "lead.jpg", "<img src=\"leadXjpg\">"},
        {"<img src=\"a(1)+[b].jpg\">z", "http://x/a(1)+[b].jpg", "z"},
        {"<img src=\"a.jpg\">", "http://x/a(.jpg", "<img src=\"a.jpg\">"},
        // No key: the first image tag goes, whatever it shows.
        {"<img src=\"one.jpg\"><img src=\"two.jpg\">", "", "<img src=\"two.jpg\">"},
        {"", "lead.jpg", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZTRStringUtility::htmlStringFromHtmlString(c.html, c.image), c.result) << c.html << " / " << c.image;
}

TEST_F(ScreenUtilityTest, PermalinksAndShowTitles) {
    std::string host = "http://" + serverHost();
    EXPECT_EQ(ZTRStringUtility::permalinkFromSlug("storm-1", Value("news")), host + "news/storm-1");
    EXPECT_EQ(ZTRStringUtility::permalinkFromSlug("storm-1", Value()), host + "storm-1");
    EXPECT_TRUE(ZTRStringUtility::isZTRShowTopic("QUORREL REPORT OVERTIME"));
    EXPECT_FALSE(ZTRStringUtility::isZTRShowTopic("Quorrel Report"));
}

TEST_F(ScreenUtilityTest, DoorSubtitle) {
    platform::Locale::setCurrentIdentifier("en_US");
    Value video = Value::dictionary({{"publishedDate", "2027-01-15 02:30:00"},
                                     {"datePublished", Value::dictionary({{"timezone", "America/New_York"}})},
                                     {"timezone", "UTC"},
                                     {"topic", "US"},
                                     {"typeName", "content_video"}});
    auto subtitle = ZTRStringUtility::subTitleAttrStringFromContent(video);
    std::string attachment = platform::kAttachmentCharacter;
    EXPECT_EQ(subtitle->string(), "2:30 AM     US     " + attachment + " VIDEO");
    auto red = [&](std::size_t i) {
        return subtitle->attributeAtIndex(platform::NSForegroundColorAttributeName, i).objectAs<platform::UIColor>();
    };
    EXPECT_TRUE(red(7));
    EXPECT_FALSE(red(8));
    auto icon = subtitle->attributeAtIndex(platform::NSAttachmentAttributeName, 19).objectAs<platform::TextAttachment>();
    ASSERT_TRUE(icon);

    // The item's own zone when the date has none; galleries get their word, articles nothing.
    Value gallery = Value::dictionary(
        {{"publishedDate", "2027-01-15 07:30:00"}, {"timezone", "UTC"}, {"topic", "World"}, {"typeName", "content_gallery"}});
    EXPECT_EQ(ZTRStringUtility::subTitleAttrStringFromContent(gallery)->string(),
              "2:30 AM     World     " + attachment + " PHOTOS");
    Value article = Value::dictionary({{"topic", "US"}, {"typeName", "content_article"}});
    EXPECT_EQ(ZTRStringUtility::subTitleAttrStringFromContent(article)->string(), "     US     ");
}

TEST_F(ScreenUtilityTest, JSONDictionaries) {
    ASSERT_TRUE(platform::files::writeAtomically(bundle->file("routes.json"), "{\"a\": {\"b\": 1}}"));
    ASSERT_TRUE(platform::files::writeAtomically(bundle->file("list.json"), "[1, 2]"));
    ASSERT_TRUE(platform::files::writeAtomically(bundle->file("broken.json"), "{\"a\": "));
    EXPECT_EQ(NSDictionary_ztri_Extended::dictionaryFromJsonFile("routes")["a"]["b"], Value(1));
    for (const char* name : {"list", "broken", "missing", "../routes", "routes.json"})
        EXPECT_TRUE(NSDictionary_ztri_Extended::dictionaryFromJsonFile(name).isNone()) << name;

    EXPECT_EQ(NSDictionary_ztri_Extended::dictionaryFromJsonString("{\"k\": \"v\"}")["k"], Value("v"));
    EXPECT_TRUE(NSDictionary_ztri_Extended::dictionaryFromJsonString("").isNone());
    EXPECT_TRUE(NSDictionary_ztri_Extended::dictionaryFromJsonNSData(Value::data("[]")).isNone());
    EXPECT_TRUE(NSDictionary_ztri_Extended::dictionaryFromJsonNSData(Value()).isNone());

    Value holder = Value::dictionary({{"json", "{\"x\": true}"}, {"list", "[1]"}, {"number", 3}, {"empty", ""}});
    EXPECT_EQ(NSDictionary_ztri_Extended::dictionaryByJsonStringValue(holder, "json")["x"], Value(true));
    for (const char* key : {"list", "number", "empty", "absent"})
        EXPECT_TRUE(NSDictionary_ztri_Extended::dictionaryByJsonStringValue(holder, key).isNone()) << key;
}

TEST_F(ScreenUtilityTest, ColoursAndGradients) {
    struct Case {
        const char* hex;
        double red, green, blue;
    } cases[] = {{"FF0000", 1, 0, 0}, {"#FF0000", 0, 0, 0}, {"0x00FF80", 0, 1, 128 / 255.0}, {"zz", 0, 0, 0}};
    for (const auto& c : cases) {
        auto colour = UIColor_ZTRNews::colorWithHexCodedString(c.hex);
        EXPECT_DOUBLE_EQ(colour->red(), c.red) << c.hex;
        EXPECT_DOUBLE_EQ(colour->green(), c.green) << c.hex;
        EXPECT_DOUBLE_EQ(colour->blue(), c.blue) << c.hex;
        EXPECT_EQ(colour->alpha(), 1);
    }
    auto blue = ZTRColorUtility::blueGradient();
    ASSERT_EQ(blue->colors.size(), 2u);
    EXPECT_DOUBLE_EQ(blue->colors[0]->red(), 120 / 255.0);
    EXPECT_DOUBLE_EQ(blue->colors[1]->blue(), 96 / 255.0);
    EXPECT_EQ(blue->locations, (std::vector<double>{0, 1}));
    EXPECT_TRUE(ZTRColorUtility::blackGradient()->colors[1]->isEqual(*platform::UIColor::blackColor()));

    auto mask = ZTRImageUtility::createTopMaskWithSize({320, 200}, 50, 150, platform::UIColor::blackColor(),
                                                       platform::UIColor::clearColor());
    EXPECT_EQ(mask->locations, (std::vector<double>{0, 0.25, 0.75, 1}));
    EXPECT_EQ(mask->frame, platform::CGRectMake(0, 0, 320, 200));
    EXPECT_EQ(mask->anchorPoint, platform::CGPointZero);
    ASSERT_EQ(mask->colors.size(), 4u);
    EXPECT_TRUE(mask->colors[1]->isEqual(*platform::UIColor::blackColor()));
    EXPECT_TRUE(mask->colors[2]->isEqual(*platform::UIColor::clearColor()));
}

TEST_F(ScreenUtilityTest, IconsAndBlurredBackgrounds) {
    auto catalog = platform::files::read(std::string(ZTR_SOURCE_DIR) + "/app/resources/Images/Catalog.plist");
    ASSERT_TRUE(catalog);
    platform::files::createDirectories(bundle->file("Images"));
    ASSERT_TRUE(platform::files::writeAtomically(bundle->file("Images/Catalog.plist"), *catalog));
    platform::UIImage::clearNamedImageCache();
    struct Case {
        const char* type;
        const char* icon;
    } cases[] = {{"content_article", "enterprise-text-70x70"},
                 {"content_media_post", "enterprise-text-70x70"},
                 {"content_video", "enterprise-video-70x70"},
                 {"content_gallery", "enterprise-photo-70x70"}};
    for (const auto& c : cases) {
        auto icon = ZTRImageUtility::iconForContentType(c.type);
        ASSERT_TRUE(icon) << c.type;
        EXPECT_EQ(icon->name(), c.icon);
        EXPECT_EQ(icon->size(), platform::CGSizeMake(70, 70));
    }
    EXPECT_FALSE(ZTRImageUtility::iconForContentType("content_show"));
    EXPECT_TRUE(log->contains("unknown type - content_show"));
    EXPECT_TRUE(platform::UIImage::imageNamed("door-video-24x24-"));
    EXPECT_TRUE(platform::UIImage::imageNamed("door-gallery-24x24-"));
    platform::UIImage::clearNamedImageCache();

    auto host = std::make_shared<platform::UIView>(platform::CGRectMake(0, 64, 320, 400));
    auto picture = std::make_shared<platform::UIImageView>(platform::UIImage::imageWithData(png(640, 480), 2));
    auto scroll = ZTRImageUtility::parallaxScrollViewInView(host, picture);
    ASSERT_TRUE(scroll);
    EXPECT_FALSE(scroll->isUserInteractionEnabled());
    EXPECT_EQ(scroll->contentSize(), platform::CGSizeMake(320, 430));
    EXPECT_EQ(scroll->contentOffset(), platform::CGPointMake(0, 64));
    ASSERT_EQ(scroll->subviews().size(), 2u);
    auto sharp = std::dynamic_pointer_cast<platform::UIImageView>(scroll->subviews()[0]);
    auto blurred = std::dynamic_pointer_cast<platform::UIImageView>(scroll->subviews()[1]);
    EXPECT_EQ(sharp->image(), picture->image());
    EXPECT_EQ(sharp->alpha(), 1);
    EXPECT_EQ(blurred->alpha(), 0);
    EXPECT_EQ(blurred->image()->operations().size(), 1u);
    EXPECT_EQ(blurred->contentMode(), platform::UIViewContentMode::ScaleAspectFill);
    EXPECT_EQ(sharp->frame(), platform::CGRectMake(0, 0, 320, 240));

    EXPECT_FALSE(ZTRImageUtility::parallaxScrollViewInView(host, std::make_shared<platform::UIImageView>()));
    EXPECT_FALSE(ZTRImageUtility::parallaxScrollViewInView(nullptr, picture));

    // The old blur leaves the picture as it was.
    auto image = picture->image();
    ZTRImageUtility().createBlurredImageView(picture);
    EXPECT_EQ(picture->image(), image);
    EXPECT_TRUE(picture->image()->operations().empty());
    EXPECT_TRUE(picture->subviews().empty());
}

TEST_F(ScreenUtilityTest, ImagesFromAddresses) {
    server.get("/pic.png", ztr::test::Reply::text(png(100, 50), 200, "image/png"));
    server.get("/page.html", ztr::test::Reply::text("<html></html>", 200, "text/html"));
    server.get("/gone.png", ztr::test::Reply::withStatus(404));

    auto image = UIImage_ZTRNews::loadFromURL(server.url("/pic.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), platform::CGSizeMake(100, 50));
    EXPECT_EQ(image->sourceURL(), server.url("/pic.png"));
    for (const std::string& address : {server.url("/page.html"), server.url("/gone.png"), std::string("file:///etc/hosts"),
                                       std::string("not a url")})
        EXPECT_FALSE(UIImage_ZTRNews::loadFromURL(address)) << address;

    std::shared_ptr<platform::UIImage> delivered;
    bool called = false;
    bool onMain = false;
    UIImage_ZTRNews::loadFromURL(server.url("/pic.png"), [&](std::shared_ptr<platform::UIImage> loaded) {
        called = true;
        onMain = platform::isMainThread();
        delivered = std::move(loaded);
    });
    EXPECT_FALSE(called);
    runUntil([&] { return called; });
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(delivered);

    // The address form of the blurred background gets its pictures later.
    auto host = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, 320, 400));
    auto scroll = ZTRImageUtility::parallaxScrollViewInView(host, server.url("/pic.png"));
    EXPECT_EQ(scroll->contentSize(), platform::CGSizeMake(620, 430));
    EXPECT_TRUE(scroll->subviews().empty());
    runUntil([&] { return scroll->subviews().size() == 2; });
}

TEST_F(ScreenUtilityTest, ButtonCarriesItsItem) {
    auto button = std::make_shared<ZTRButton>(platform::CGRectMake(0, 0, 44, 44));
    button->setSlug("storm-1");
    button->setVideoPID("pid");
    button->setItemTitle("Storm");
    button->setTitle("Play");  // the button's own title stays apart
    button->setIs360("YES");
    button->setIndex(4);
    EXPECT_EQ(button->slug(), "storm-1");
    EXPECT_EQ(button->itemTitle(), "Storm");
    EXPECT_EQ(button->currentTitle(), "Play");
    EXPECT_EQ(button->is360(), "YES");
    EXPECT_EQ(button->index(), 4);
}
