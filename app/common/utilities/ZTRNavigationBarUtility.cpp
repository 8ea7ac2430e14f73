#include "common/utilities/ZTRNavigationBarUtility.h"

#include <string_view>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationBar.h"

namespace {

// One door of a news type: its white and black title images.
struct Door {
    std::string_view door;  // empty: any door
    std::string_view white;
    std::string_view black;
};

struct NewsType {
    std::string_view newsType;
    std::vector<Door> doors;
};

const std::vector<NewsType>& titleTable() {
    static const std::vector<NewsType> table = {
        {"feature",
         {{"latest", "header-latest-white-250x35-", "header-latest-black-250x35-"},
          {"video", "header-video-white-250x35-", "header-video-black-250x35-"},
          {"photos", "header-photos-white-250x35-", "header-photos-black-250x35-"},
          {"indepth", "header-in-depth-white-250x35-", "header-in-depth-black-250x35-"}}},
        {"popular", {{"popular", "header-popular-white-250x35-", "header-popular-black-250x35-"}}},
        {"topic",
         {{"us", "header-us-white-250x35-", "header-us-black-250x35-"},
          {"world", "header-world-white-250x35-", "header-world-black-250x35-"},
          {"politics", "header-politics-white-250x35-", "header-politics-black-250x35-"},
          {"entertainment", "header-entertainment-white-250x35-", "header-entertainment-black-250x35-"},
          {"health", "header-health-white-250x35-", "header-health-black-250x35-"},
          {"tallybook", "header-tallybook-white-250x35-", "header-tallybook-black-250x35-"},
          {"tech", "header-scitech-white-250x35-", "header-scitech-black-250x35-"},
          {"crime", "header-crime-white-250x35-", "header-crime-black-250x35-"}}},
        {"Search", {{"Search", "header-search-black-250x35-", "header-search-black-250x35-"}}},
        {"Shows_iPad",
         {{"ztr-night-desk", "nd_navbar-400x44-", "nd_navbar-400x44-"},
          {"ztr-sun-row", "snr_navbar-400x44-", "snr_navbar-400x44-"},
          {"quorrel-report", "qr_navbar-400x44-", "qr_navbar-400x44-"},
          {"capitol-table", "ctb_navbar-400x44-", "ctb_navbar-400x44-"},
          {"verandah-hour", "vh_navbar-400x44-", "vh_navbar-400x44-"},
          {"dossary-files", "df_navbar-400x44-", "df_navbar-400x44-"}}},
        {"TallybookSubTopic", {{"", "header-tallybook-white-250x35-", "header-tallybook-black-250x35-"}}},
        {"TallybookSubTopic_iPad",
         {{"Tallybook-Markets", "header-tb-markets-white", "header-tb-markets-black"},
          {"Tallybook-Money", "header-tb-money-white", "header-tb-money-black"},
          {"Tallybook-Work", "header-tb-work-white", "header-tb-work-black"},
          {"Tallybook-Small-Business", "header-tb-smallbusiness-white", "header-tb-smallbusiness-black"},
          {"Tallybook-Retirement", "header-tb-retirement-white", "header-tb-retirement-black"},
          {"Tallybook-Tech", "header-tb-tech-white", "header-tb-tech-black"},
          {"Tallybook-Trending", "header-tb-trending-white", "header-tb-trending-black"}}},
    };
    return table;
}

enum class Lookup { Found, NoSuchDoor, NoSuchNewsType };

Lookup lookUp(long barColor, const std::string& newsType, const std::string& doorType, std::string& name) {
    for (const auto& entry : titleTable()) {
        if (entry.newsType != newsType) continue;
        for (const auto& door : entry.doors) {
            if (!door.door.empty() && door.door != doorType) continue;
            name = std::string(barColor == ZTRNavigationBarUtility::kLightBarColor ? door.black : door.white);
            return Lookup::Found;
        }
        return Lookup::NoSuchDoor;
    }
    return Lookup::NoSuchNewsType;
}

}  // namespace

void ZTRNavigationBarUtility::barTranslucent(bool translucent, const std::shared_ptr<platform::UINavigationBar>& bar) {
    if (!bar) return;
    bar->setBackgroundImage(std::make_shared<platform::UIImage>("", platform::CGSizeZero, 1),
                            platform::UIBarMetrics::Default);
    bar->setShadowImage(std::make_shared<platform::UIImage>("", platform::CGSizeZero, 1));
    bar->setTranslucent(translucent);
    bar->setBarStyle(platform::UIBarStyle::Default);
}

void ZTRNavigationBarUtility::barImage(const std::shared_ptr<platform::UIImage>& image,
                                       const std::shared_ptr<platform::UINavigationBar>& bar) {
    if (!bar) return;
    // Only plain image views are title images; the bar's own subclasses stay.
    auto subviews = bar->subviews();
    for (const auto& view : subviews)
        if (view->className() == "UIImageView") view->removeFromSuperview();
    if (!image) return;
    auto imageView = std::make_shared<platform::UIImageView>(image);
    double y = bar->frame().size.height - image->size().height - kTitleImageBottomGap;
    imageView->setFrame(platform::CGRectMake(kTitleImageX, y, image->size().width, image->size().height));
    bar->addSubview(imageView);
}

std::string ZTRNavigationBarUtility::titleImageName(long barColor, const std::string& newsType,
                                                    const std::string& doorType) {
    std::string name;
    lookUp(barColor, newsType, doorType, name);
    return name;
}

void ZTRNavigationBarUtility::barColor(long barColor, const std::string& newsType, const std::string& doorType,
                                       const std::shared_ptr<platform::UINavigationBar>& bar) {
    std::string name;
    switch (lookUp(barColor, newsType, doorType, name)) {
    case Lookup::NoSuchDoor:
        ZTR_LOG(TRACE, "No such door - %@", doorType);
        return;
    case Lookup::NoSuchNewsType:
        ZTR_LOG(TRACE, "No such news type - %@", newsType);
        return;
    case Lookup::Found:
        barImage(platform::UIImage::imageNamed(name), bar);
        return;
    }
}
