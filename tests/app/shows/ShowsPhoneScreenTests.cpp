#include <gtest/gtest.h>

#include <iostream>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"

#include "platform/ui/UIWindow.h"

#include "shows/ZTRShowMainFormatViewController.h"
#include "shows/ZTRShowMainViewController.h"
#include "shows/ZTRShowContainerViewController.h"
#include "shows/ZTRShowParameters.h"
#include "tests/app/shows/ShowsScreenTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class ShowsPhoneScreenTest : public ShowsScreenTest {};

TEST_F(ShowsPhoneScreenTest, DISABLED_DebugRender) {
    auto page = std::dynamic_pointer_cast<ZTRShowMainViewController>(
        show("ZTRShow", "ZTRShow", ZTRShowParameters::getShowParameter_iPhone(Value("Quorrel Report-This Week"))));
    ASSERT_TRUE(page);
    auto container = page->containerVC();
    ASSERT_TRUE(container);
    auto listing = std::dynamic_pointer_cast<ZTRShowMainFormatViewController>(container->currentChild());
    ASSERT_TRUE(listing);
    EXPECT_TRUE(runUntil([&] { return !listing->videosTableView()->isHidden(); }));
    std::cout << screenText() << std::endl;
    auto table = listing->videosTableView();
    auto dump = [](auto self, const std::shared_ptr<platform::UIView>& v, int depth) -> void {
        auto r = v->convertRect(v->bounds(), nullptr);
        std::string extra;
        if (auto l = std::dynamic_pointer_cast<platform::UILabel>(v)) extra = " text '" + l->text() + "'";
        if (auto b = std::dynamic_pointer_cast<platform::UIButton>(v)) extra = std::string(" img ") + (b->currentImage() ? b->currentImage()->name() : "-");
        std::cout << extra << std::string(depth * 2, ' ') << v->className() << " tag " << v->tag() << " hidden " << v->isHidden()
                  << " alpha " << v->alpha() << " rect " << r.origin.x << "," << r.origin.y << " " << r.size.width << "x" << r.size.height << std::endl;
        for (const auto& sub : v->subviews()) self(self, sub, depth + 1);
    };
    dump(dump, screenWindow, 0);
}

}  // namespace
}  // namespace ztr::test
