/*
 * Checks the table that turns a show row's key, such as "Quorrel Report-Archive", into a
 * dictionary of colours, images, slugs and menu entries, with one face for the phone and one for
 * the pad. SetUp copies the app's image catalog into the test bundle, since image entries exist
 * only for images the catalog has. The tests compare complete key sets for the listed rows, then
 * single values, then keys outside the table. They also cover the side effect of a lookup: social
 * rows store their handle in the shared shows manager.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model_managers/ZTRShowsManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "shows/ZTRShowParameters.h"
#include "tests/app/AppTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

// The table against the app's own image catalog.
class ShowParametersTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // An empty value names no image, so the full catalog is installed.
        installCatalog(Value());
    }
    // The app's catalog, less one image when named.
    void installCatalog(const Value& without) {
        auto catalog = platform::plist::readFile(std::string(ZTR_SOURCE_DIR) + "/app/resources/Images/Catalog.plist");
        ASSERT_TRUE(catalog.isDictionary());
        // The catalog is read afresh from the source tree on each call, so a second call brings
        // back the image the first one dropped. A value that is not a string removes nothing.
        if (const std::string* name = without.asString()) catalog.remove(*name);
        ASSERT_TRUE(platform::files::createDirectories(bundle->file("Images")));
        ASSERT_TRUE(platform::plist::writeFileAtomically(bundle->file("Images/Catalog.plist"), catalog,
                                                         platform::plist::Format::XML));
        // A test may install a second catalog after images were already looked up by name. Without
        // clearing the cache, a dropped image could still be found.
        platform::UIImage::clearNamedImageCache();
    }
    // Returns a set, so the order of keys does not matter, while a missing key and an extra one
    // both make the comparison fail.
    static std::set<std::string> keysOf(const Value& dictionary) {
        std::set<std::string> keys;
        for (const auto& [key, value] : dictionary.dictRef()) keys.insert(std::string(key));
        return keys;
    }
    // Writes a colour as red, green and blue on a 0 to 255 scale and alpha with two decimals.
    // Rounding lets a component stored as 124/255 compare as "124" whatever its last binary digits
    // are. A value that holds no colour gives "none".
    static std::string rgb(const Value& colour) {
        auto c = colour.objectAs<platform::UIColor>();
        if (!c) return "none";
        double r = 0, g = 0, b = 0, a = 0;
        c->getRed(&r, &g, &b, &a);
        char text[64];
        std::snprintf(text, sizeof text, "%.0f,%.0f,%.0f,%.2f", r * 255, g * 255, b * 255, a);
        return text;
    }
};

// Keys are matched character by character, so the spelling here is binding. The Sun Row key ends
// in "Sidestage", while "ZTR Sun Row-Side Stage" appears among the unknown keys further down.
const char* const kShowRowKeys[] = {
    "ZTR Night Desk-Latest Clips", "ZTR Night Desk-Full Episodes", "ZTR Night Desk-Interviews", "ZTR Night Desk-By Ways",
    "ZTR Night Desk-On Twitter", "ZTR Sun Row-Latest Clips", "ZTR Sun Row-The Rundown", "ZTR Sun Row-Sidestage",
    "ZTR Sun Row-Saturday", "ZTR Sun Row-The News Room", "Quorrel Report-This Week", "Quorrel Report-Recent",
    "Quorrel Report-Quorrel Report Overtime", "Quorrel Report-Extras", "Quorrel Report-Archive",
    "Quorrel Report-On Twitter", "Capitol Table-Latest Clips", "Capitol Table-Full Episodes",
    "Capitol Table-Sunday Line-up", "Capitol Table-On Twitter", "Verandah Hour-Latest Clips",
    "Verandah Hour-Nature Clips", "Verandah Hour-Galleries", "Verandah Hour-On Twitter", "Dossary Files-This Week",
    "Dossary Files-Episode Extras", "Dossary Files-Archive", "Dossary Files-On Twitter"};

// The News Room is a social row whose key does not say so, which is why it is named on its own.
bool showRowIsSocial(const std::string& key) {
    return key.find("On Twitter") != std::string::npos || key == "ZTR Sun Row-The News Room";
}

TEST_F(ShowParametersTest, EveryRowOfBothFacesHasExactlyItsKeys) {
    const std::set<std::string> phoneCommon = {
        "showLogoHeader", "showColor", "showSubMenu", "showMenuItems", "showFormat", "showHeaderBackground",
        "showHeaderBackground5", "showHeaderBackground6Plus", "showPhoto", "showVideo", "showShare",
        "showSubMenuSeparator", "showFadeColor", "showFontColor", "showSlug", "showAdUnitId", "showBookMark"};
    const std::set<std::string> padCommon = {
        "showName", "showSlug", "showBackGroundColor", "showBrandingBackground_P", "showBrandingForeground_P",
        "showBrandingBackground_L", "showBrandingForeground_L", "showSecondaryFontColor",
        "showVerticalHorizontalLineColor", "showAssetFooterColor", "showTitleImage", "showNavBarImageP",
        "showNavBarImageL", "showAdUnitId"};
    // The sets from here on list the exceptions: rows that carry a key in addition to the common
    // ones of their face.
    const std::set<std::string> withArticle = {"Quorrel Report-Quorrel Report Overtime", "Quorrel Report-Extras",
                                               "Quorrel Report-Archive", "Quorrel Report-On Twitter"};
    const std::set<std::string> withName = {"ZTR Sun Row-The Rundown", "Capitol Table-Sunday Line-up",
                                            "Capitol Table-On Twitter"};
    const std::set<std::string> padMenuItems = {"Quorrel Report-Archive", "Quorrel Report-Extras",
                                                "Quorrel Report-On Twitter", "Dossary Files-Archive",
                                                "Dossary Files-On Twitter"};
    for (const char* key : kShowRowKeys) {
        // Starts from a copy of the common set, so an addition for one row does not leak into the
        // next. "Capitol Table-On Twitter", for example, gains both showName and twitterHandle.
        std::set<std::string> phone = phoneCommon;
        if (withArticle.count(key)) phone.insert("showArticle");
        if (withName.count(key)) phone.insert("showName");
        if (showRowIsSocial(key)) phone.insert("twitterHandle");
        Value phoneFace = ZTRShowParameters::getShowParameter_iPhone(Value(key));
        EXPECT_EQ(keysOf(phoneFace), phone) << key;
        // The two lists run in parallel, title i belonging to menu item i, so their lengths must
        // agree. Index 2 in the next test shows such a pair.
        EXPECT_EQ(phoneFace["showSubMenu"].count(), phoneFace["showMenuItems"].count()) << key;

        std::set<std::string> pad = padCommon;
        if (padMenuItems.count(key)) pad.insert("showMenuItems");
        Value padFace = ZTRShowParameters::getShowParameter_iPad(Value(key));
        EXPECT_EQ(keysOf(padFace), pad) << key;
        // Slug and ad unit belong to the row and not to the device, so both faces must give the
        // same values.
        EXPECT_EQ(padFace["showSlug"], phoneFace["showSlug"]) << key;
        EXPECT_EQ(padFace["showAdUnitId"], phoneFace["showAdUnitId"]) << key;
    }
}

TEST_F(ShowParametersTest, RowValuesFollowTheTable) {
    // One row goes by several spellings: "Sidestage" in the key, "side-stage" in the ad unit,
    // "the-side-stage" in the slug and "Side Stage" in the menu. None can be derived from another,
    // so each is checked as a literal.
    Value sideStage = ZTRShowParameters::getShowParameter_iPhone(Value("ZTR Sun Row-Sidestage"));
    EXPECT_EQ(sideStage["showAdUnitId"], Value("/7319/appaw-ztrnews/ztr-sun-row/side-stage"));
    EXPECT_EQ(sideStage["showSlug"], Value("ztr-sun-row/the-side-stage/"));
    EXPECT_EQ(sideStage["showFormat"], Value("MainFormat"));
    EXPECT_EQ(sideStage["showMenuItems"].at(2), Value("ZTR Sun Row-Side Stage"));
    EXPECT_EQ(sideStage["showSubMenu"].at(2), Value("Side Stage"));
    EXPECT_EQ(ZTRShowParameters::getShowParameter_iPhone(Value("ZTR Night Desk-Interviews"))["showSubMenu"].at(0),
              Value("Latest Clip"));
    for (const char* face : {"phone", "pad"}) {
        // Both lookups have the same signature, so the loop holds one as a function pointer and
        // runs the same checks on both faces.
        auto get = std::string(face) == "phone" ? ZTRShowParameters::getShowParameter_iPhone
                                                : ZTRShowParameters::getShowParameter_iPad;
        EXPECT_EQ(get(Value("Quorrel Report-Quorrel Report Overtime"))["showAdUnitId"],
                  Value("/7319/appaw-ztrnews/quorrel-report/qr-overtime"));
        // This row uses the ad unit of the whole show, with no part of its own at the end.
        EXPECT_EQ(get(Value("Dossary Files-Archive"))["showAdUnitId"], Value("/7319/appaw-ztrnews/dossary-files"));
    }
    Value quorrel = ZTRShowParameters::getShowParameter_iPhone(Value("Quorrel Report-Archive"));
    EXPECT_EQ(quorrel["showMenuItems"].count(), 6u);
    EXPECT_EQ(quorrel["showFormat"], Value("ArchiveFormat"));
    EXPECT_EQ(rgb(quorrel["showColor"]), "124,9,9,1.00");
    EXPECT_EQ(rgb(quorrel["showFadeColor"]), "63,3,3,0.75");
    EXPECT_EQ(quorrel["showBookMark"], Value("iPhoneBookmark-quorrelreport"));
    EXPECT_EQ(quorrel["showHeaderBackground5"].objectAs<platform::UIImage>()->name(), "quorrelreport-headerBackground5");
    Value nightDesk = ZTRShowParameters::getShowParameter_iPhone(Value("ZTR Night Desk-By Ways"));
    EXPECT_EQ(nightDesk["showShare"].objectAs<platform::UIImage>()->name(), "nightdesk-share_new");
    EXPECT_EQ(nightDesk["showHeaderBackground6Plus"].objectAs<platform::UIImage>()->name(),
              "nightdesk-headerBackground6Plus");
    Value padArchive = ZTRShowParameters::getShowParameter_iPad(Value("Quorrel Report-Archive"));
    // The pad lists four entries where the phone lists six for the same row.
    EXPECT_EQ(padArchive["showMenuItems"].count(), 4u);
    EXPECT_EQ(padArchive["showMenuItems"].at(0), Value("Quorrel Report-This Week"));
    EXPECT_EQ(rgb(padArchive["showAssetFooterColor"]), "68,17,17,1.00");
    EXPECT_EQ(ZTRShowParameters::getShowParameter_iPad(Value("Dossary Files-On Twitter"))["showMenuItems"].count(), 3u);
    EXPECT_EQ(ZTRShowParameters::getShowParameter_iPhone(Value("Verandah Hour-On Twitter"))["twitterHandle"],
              Value("ZTRVerandah"));
}

TEST_F(ShowParametersTest, KeysOutsideTheTableGiveAnEmptyDictionaryAndALogLine) {
    // Each key is a near miss: a space inside a word, lower case, a trailing space, spaces around
    // the hyphen, and no value at all. None may be trimmed or folded into a match.
    const Value unknown[] = {Value("ZTR Sun Row-Side Stage"), Value("quorrel report-archive"),
                             Value("Quorrel Report-Archive "), Value("Quorrel Report - Archive"), Value()};
    for (const Value& key : unknown) {
        // Cleared for each key, so the expected count of 2 is one line from each face for this key
        // alone.
        log->clear();
        EXPECT_EQ(ZTRShowParameters::getShowParameter_iPhone(key).count(), 0u) << key.description();
        EXPECT_EQ(ZTRShowParameters::getShowParameter_iPad(key).count(), 0u) << key.description();
        // A missing key is logged as "(null)", not as an empty name.
        EXPECT_EQ(log->count("No such item - " + (key.isNone() ? std::string("(null)") : key.string())), 2u)
            << key.description();
        EXPECT_TRUE(log->contains("[TRACE]"));
    }
}

TEST_F(ShowParametersTest, SocialRowsSetTheManagersHandleAndOtherLookupsLeaveIt) {
    auto manager = ZTRShowsManager::sharedManager();
    EXPECT_TRUE(manager->showTwitterHandle().isNone());
    Value padSocial = ZTRShowParameters::getShowParameter_iPad(Value("ZTR Night Desk-On Twitter"));
    // The pad dictionary does not carry the handle; the lookup leaves it only in the manager, so
    // callers on the pad must read it there.
    EXPECT_TRUE(padSocial["twitterHandle"].isNone());
    EXPECT_EQ(manager->showTwitterHandle(), Value("ZTRNightDesk"));
    ZTRShowParameters::getShowParameter_iPhone(Value("Capitol Table-Latest Clips"));
    // Neither an ordinary row nor an unknown key clears the handle, so the last social row looked
    // up stays in force.
    ZTRShowParameters::getShowParameter_iPad(Value("No such row"));
    EXPECT_EQ(manager->showTwitterHandle(), Value("ZTRNightDesk"));
    ZTRShowParameters::getShowParameter_iPhone(Value("ZTR Sun Row-The News Room"));
    EXPECT_EQ(manager->showTwitterHandle(), Value("ZTRSunRow"));
}

TEST_F(ShowParametersTest, EachCallBuildsItsOwnDictionary) {
    Value first = ZTRShowParameters::getShowParameter_iPhone(Value("Capitol Table-Full Episodes"));
    Value second = ZTRShowParameters::getShowParameter_iPhone(Value("Capitol Table-Full Episodes"));
    EXPECT_NE(first.identity(), second.identity());
    first.set("showSlug", Value("changed"));
    // Changes a nested list, not just the outer dictionary. If calls shared that list, the third
    // lookup would count 5 entries instead of 4.
    first["showSubMenu"].push(Value("extra"));
    Value third = ZTRShowParameters::getShowParameter_iPhone(Value("Capitol Table-Full Episodes"));
    EXPECT_EQ(second["showSlug"], Value("capitol-table/full-episodes/"));
    EXPECT_EQ(third["showSubMenu"].count(), 4u);
}

TEST_F(ShowParametersTest, AnImageTheResourcesLackIsAnAbsentKey) {
    installCatalog(Value("dossaryfiles-share"));
    Value phone = ZTRShowParameters::getShowParameter_iPhone(Value("Dossary Files-This Week"));
    EXPECT_TRUE(phone["showShare"].isNone());
    // A neighbouring image is still there, so the missing key comes from the one dropped image and
    // not from a catalog that failed to load.
    EXPECT_FALSE(phone["showVideo"].isNone());
    installCatalog(Value("df_navbar-400x44-"));
    EXPECT_TRUE(ZTRShowParameters::getShowParameter_iPad(Value("Dossary Files-This Week"))["showTitleImage"].isNone());
}

}  // namespace
}  // namespace ztr::test
