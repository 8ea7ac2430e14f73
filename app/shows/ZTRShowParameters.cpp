/*
 * Turns a section key into a dictionary of colours, pictures, paths and names, from two fixed
 * tables: one entry for each show and one row for each section. A row points to its show by index,
 * so both faces first find the row, then the show, and then copy out the values they need. The key
 * must be spelt as in the row table, and lookupKey converts the one menu key that differs.
 * Building the dictionary for a social row also stores the show's handle in the shared shows
 * manager.
 */
#include "shows/ZTRShowParameters.h"

#include <array>
#include <string_view>

#include "model_managers/ZTRShowsManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

using platform::Value;

namespace {

// Channels run from 0 to 255 and are scaled to the 0 to 1 range in showColorValue.
struct ShowRGB {
    int r, g, b;
};

// The table fills this struct by position, so the field order is part of the data. Swapping two
// fields of the same type would still compile and would silently mix up colours or image names.
struct ShowEntry {
    const char* title;
    const char* slug;
    // The stem of the phone image names; showPhoneImage joins it to the part name with a hyphen.
    const char* prefix;
    const char* handle;
    // The phone face reads these four colours, and the pad face reads the four below.
    ShowRGB color, separator, fade, font;
    ShowRGB padBackground, padSecondaryFont, padLine, padFooter;
    const char* padBrandingP[2];  // background, foreground
    const char* padBrandingL[2];
    const char* padTitleImage;
    const char* padNavBar[2];  // portrait, landscape
};

// The position in this array is what ShowRow::show stores. Add a new show at the end: one inserted
// earlier would shift the indexes, and the test for show 2 in getShowParameter_iPhone would then
// hit another show.
constexpr ShowEntry kShowEntries[] = {
    {"ZTR Night Desk", "ztr-night-desk", "nightdesk", "ZTRNightDesk", {58, 72, 98}, {31, 71, 129}, {21, 51, 96},
     {124, 139, 167}, {58, 72, 98}, {124, 139, 167}, {48, 60, 83}, {52, 65, 89},
     {"nd_branding_b-768x300_new", "nd_branding_f-768x300_new"}, {"nd_branding_b-1024x300_new", "nd_branding_f-1024x300_new"},
     "nd_navbar-400x44_new", {"nightdesk-NavBanner-p_new", "nightdesk-NavBanner-l_new"}},
    {"ZTR Sun Row", "ztr-sun-row", "ztrsunrow", "ZTRSunRow", {60, 148, 215}, {49, 135, 200}, {17, 73, 116},
     {244, 205, 22}, {49, 128, 205}, {244, 205, 22}, {68, 143, 223}, {28, 86, 152},
     {"snr_branding_b-768x300-", "snr_branding_f-768x300-"}, {"snr_branding_b-1024x300-", "snr_branding_f-1024x300-"},
     "snr_navbar-400x44-", {"ztrsunrow-NavBanner-p", "ztrsunrow-NavBanner-l"}},
    {"Quorrel Report", "quorrel-report", "quorrelreport", "quorrelreport", {124, 9, 9}, {105, 8, 9}, {63, 3, 3},
     {230, 125, 125}, {103, 0, 10}, {191, 56, 52}, {127, 16, 16}, {68, 17, 17},
     {"qr_branding_b-768x300-", "qr_branding_f-768x300-"}, {"qr_branding_b-1024x300-", "qr_branding_f-1024x300-"},
     "qr_navbar-400x44-", {"quorrelreport-NavBanner-p", "quorrelreport-NavBanner-l"}},
    {"Capitol Table", "capitol-table", "capitoltable", "CapitolTable", {192, 4, 4}, {160, 2, 3}, {86, 3, 3},
     {239, 138, 138}, {162, 13, 13}, {242, 93, 98}, {181, 43, 43}, {122, 14, 37},
     {"ctb_branding_b-768x300-", "ctb_branding_f-768x300-"}, {"ctb_branding_b-1024x300-", "ctb_branding_f-1024x300-"},
     "ctb_navbar-400x44-", {"capitoltable-NavBanner-p", "capitoltable-NavBanner-l"}},
    {"Verandah Hour", "verandah-hour", "verandahhour", "ZTRVerandah", {223, 165, 41}, {201, 143, 19}, {111, 78, 7},
     {244, 220, 145}, {214, 149, 32}, {252, 215, 147}, {230, 166, 50}, {181, 128, 44},
     {"vh_branding_b-768x300-", "vh_branding_f-768x300-"}, {"vh_branding_b-1024x300-", "vh_branding_f-1024x300-"},
     "vh_navbar-400x44-", {"verandahhour-NavBanner-p", "verandahhour-NavBanner-l"}},
    {"Dossary Files", "dossary-files", "dossaryfiles", "DossaryFiles", {34, 45, 82}, {48, 66, 117}, {11, 22, 50},
     {102, 113, 168}, {26, 32, 65}, {102, 113, 168}, {31, 40, 93}, {10, 16, 33},
     {"df_branding_b-768x300-", "df_branding_f-768x300-"}, {"df_branding_b-1024x300-", "df_branding_f-1024x300-"},
     "df_navbar-400x44-", {"dossaryfiles-NavBanner-p", "dossaryfiles-NavBanner-l"}},
};

struct ShowRow {
    int show;           // index into kShowEntries
    const char* title;  // the sub-menu title
    const char* key;    // the row key
    const char* format;
    // A social row repeats the feed path of another section of its show: the night desk's On
    // Twitter row carries the by-ways path.
    const char* slug;
    // May hold more than the show's slug: "ztr-sun-row/side-stage" adds a further level to the ad
    // unit path.
    const char* adSlug;
    // Marks the rows that put twitterHandle in the phone dictionary and store the handle in the
    // shows manager.
    bool social;
};

// The order of a show's rows here is the order of its phone sub-menu. One index is also used
// directly: getShowParameter_iPhone treats row 12, the overtime section, as the start of a range,
// so a row added or removed above it means changing that number.
constexpr ShowRow kShowRows[] = {
    {0, "Latest Clip", "ZTR Night Desk-Latest Clips", "MainFormat", "ztr-night-desk/latest-clips/", "ztr-night-desk", false},
    {0, "Full Episodes", "ZTR Night Desk-Full Episodes", "MainFormat", "ztr-night-desk/full-episodes/", "ztr-night-desk", false},
    {0, "Interviews", "ZTR Night Desk-Interviews", "MainFormat", "ztr-night-desk/interviews/", "ztr-night-desk", false},
    {0, "By Ways", "ZTR Night Desk-By Ways", "MainFormat", "ztr-night-desk/by-ways/", "ztr-night-desk", false},
    {0, "On Twitter", "ZTR Night Desk-On Twitter", "TwitterFormat", "ztr-night-desk/by-ways/", "ztr-night-desk", true},
    {1, "Latest Clips", "ZTR Sun Row-Latest Clips", "MainFormat", "ztr-sun-row/latest-clips/", "ztr-sun-row", false},
    {1, "The Rundown", "ZTR Sun Row-The Rundown", "RundownFormat", "ztr-sun-row/rundown/", "ztr-sun-row", false},
    {1, "Side Stage", "ZTR Sun Row-Sidestage", "MainFormat", "ztr-sun-row/the-side-stage/", "ztr-sun-row/side-stage", false},
    {1, "Saturday", "ZTR Sun Row-Saturday", "MainFormat", "ztr-sun-row/saturday/", "ztr-sun-row", false},
    {1, "The News Room", "ZTR Sun Row-The News Room", "TwitterFormat", "ztr-sun-row/the-side-stage/", "ztr-sun-row", true},
    {2, "This Week", "Quorrel Report-This Week", "MainFormat", "quorrel-report/main/", "quorrel-report", false},
    {2, "Recent", "Quorrel Report-Recent", "MainFormat", "quorrel-report/recent/", "quorrel-report", false},
    {2, "Quorrel Report Overtime", "Quorrel Report-Quorrel Report Overtime", "MainFormat", "quorrel-report/overtime/",
     "quorrel-report/qr-overtime", false},
    {2, "Extras", "Quorrel Report-Extras", "MainFormat", "quorrel-report/segment-extras/", "quorrel-report", false},
    {2, "Archive", "Quorrel Report-Archive", "ArchiveFormat", "quorrel-report/archives/", "quorrel-report", false},
    {2, "On Twitter", "Quorrel Report-On Twitter", "TwitterFormat", "quorrel-report/archives/", "quorrel-report", true},
    {3, "Latest Clips", "Capitol Table-Latest Clips", "MainFormat", "capitol-table/latest-clips/", "capitol-table", false},
    {3, "Full Episodes", "Capitol Table-Full Episodes", "MainFormat", "capitol-table/full-episodes/", "capitol-table", false},
    {3, "Sunday Line-up", "Capitol Table-Sunday Line-up", "RundownFormat", "capitol-table/line-up/", "capitol-table", false},
    {3, "On Twitter", "Capitol Table-On Twitter", "TwitterFormat", "capitol-table/line-up/", "capitol-table", true},
    {4, "Latest Clips", "Verandah Hour-Latest Clips", "MainFormat", "verandah-hour/latest-clips/", "verandah-hour", false},
    {4, "Nature Clips", "Verandah Hour-Nature Clips", "MainFormat", "verandah-hour/nature/", "verandah-hour", false},
    {4, "Galleries", "Verandah Hour-Galleries", "MainFormat", "verandah-hour/galleries/", "verandah-hour", false},
    {4, "On Twitter", "Verandah Hour-On Twitter", "TwitterFormat", "verandah-hour/galleries/", "verandah-hour", true},
    {5, "This Week", "Dossary Files-This Week", "MainFormat", "dossary-files/main/", "dossary-files", false},
    {5, "Episode Extras", "Dossary Files-Episode Extras", "MainFormat", "dossary-files/extras/", "dossary-files", false},
    {5, "Archive", "Dossary Files-Archive", "ArchiveFormat", "dossary-files/archives/", "dossary-files", false},
    {5, "On Twitter", "Dossary Files-On Twitter", "TwitterFormat", "dossary-files/archives/", "dossary-files", true},
};

// One section has two spellings: menus carry the first and the table the second.
// getShowParameter_iPhone translates from table to menu, and lookupKey translates back.
constexpr const char* kSideStageMenuKey = "ZTR Sun Row-Side Stage";
constexpr const char* kSideStageRowKey = "ZTR Sun Row-Sidestage";

// Searches from the top for an exact, case-sensitive match. A Value that is not a string is
// treated like an unknown key: it is logged and gives null. The pointer refers to the constant
// table, so it stays valid and must not be freed.
const ShowRow* showRowFor(const Value& key) {
    const std::string* text = key.asString();
    if (text)
        for (const auto& row : kShowRows)
            if (*text == row.key) return &row;
    ZTR_LOG(TRACE, "No such item - %@", key);
    return nullptr;
}

// Channels are divided by 255.0 and not 255, because integer division would turn everything below
// 255 into 0. For example, 51 becomes 0.2.
Value showColorValue(ShowRGB rgb, double alpha = 1) {
    return Value(platform::UIColor::colorWithRed(rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0, alpha));
}

// A picture the resources lack leaves its key out.
void showSetImage(const Value& parameters, const char* key, const std::string& name) {
    // Whoever reads a picture key must therefore cope with its absence, even for a key the table
    // knows.
    if (auto image = platform::UIImage::imageNamed(name)) parameters.set(key, Value(image));
}

// For the Side Stage row this gives "/7319/appaw-ztrnews/ztr-sun-row/side-stage".
std::string showAdUnit(const char* adSlug) {
    return platform::format("/%@/%@/%@", ZTRShowParameters::kAdNetworkCode, ZTRShowParameters::kAdSiteSegment,
                            std::string(adSlug));
}

// A row that is not social leaves the manager untouched, so a handle stored earlier stays there.
void showStoreHandle(const ShowRow& row) {
    if (row.social) ZTRShowsManager::sharedManager()->setShowTwitterHandle(Value(kShowEntries[row.show].handle));
}

// The phone's image names: the night desk's set carries "_new" on all but one.
std::string showPhoneImage(const ShowEntry& show, std::string_view part) {
    // "photo" becomes "nightdesk-photo_new" for the night desk and "ztrsunrow-photo" for the Sun
    // Row, while "headerBackground6Plus" stays "nightdesk-headerBackground6Plus". The prefix is
    // compared as a string_view because == on two char pointers would compare addresses and not
    // text.
    std::string name = std::string(show.prefix) + "-" + std::string(part);
    if (std::string_view(show.prefix) == "nightdesk" && part != "headerBackground6Plus") name += "_new";
    return name;
}

}  // namespace

// Call this on a key taken from showMenuItems before looking it up. Without it the Side Stage key
// finds no row and the result is an empty dictionary. Other keys come back unchanged.
std::string ZTRShowParameters::lookupKey(const std::string& menuKey) {
    return menuKey == kSideStageMenuKey ? std::string(kSideStageRowKey) : menuKey;
}

// Finds the row, collects the titles and keys of its sibling sections, then adds pictures, colours
// and paths. For "Dossary Files-Archive" the sub-menu has four titles, the format is
// "ArchiveFormat" and the slug is "dossary-files/archives/".
Value ZTRShowParameters::getShowParameter_iPhone(const Value& key) {
    Value parameters = Value::dictionary();
    const ShowRow* row = showRowFor(key);
    // An unknown key leaves here, before anything is stored in the shows manager.
    if (!row) return parameters;
    const ShowEntry& show = kShowEntries[row->show];
    Value subMenu = Value::array();
    Value menuItems = Value::array();
    // Titles and keys are pushed in the same pass, so the entry at one index in showSubMenu and in
    // showMenuItems belongs to the same section.
    for (const auto& other : kShowRows) {
        if (other.show != row->show) continue;
        subMenu.push(Value(other.title));
        menuItems.push(Value(std::string_view(other.key) == kSideStageRowKey ? kSideStageMenuKey : other.key));
    }
    showSetImage(parameters, "showLogoHeader", showPhoneImage(show, "logo-header"));
    parameters.set("showColor", showColorValue(show.color));
    parameters.set("showSubMenu", subMenu);
    parameters.set("showMenuItems", menuItems);
    parameters.set("showFormat", Value(row->format));
    showSetImage(parameters, "showHeaderBackground", showPhoneImage(show, "headerBackground"));
    showSetImage(parameters, "showHeaderBackground5", showPhoneImage(show, "headerBackground5"));
    showSetImage(parameters, "showHeaderBackground6Plus", showPhoneImage(show, "headerBackground6Plus"));
    showSetImage(parameters, "showPhoto", showPhoneImage(show, "photo"));
    showSetImage(parameters, "showVideo", showPhoneImage(show, "video"));
    // Rows lie in one array, so comparing pointers compares positions. For show 2 the rows from
    // index 12 on, which are Overtime, Extras, Archive and On Twitter, get the article picture,
    // while This Week and Recent do not.
    if (row->show == 2 && row >= &kShowRows[12]) showSetImage(parameters, "showArticle", "quorrelreport-article");
    showSetImage(parameters, "showShare", showPhoneImage(show, "share"));
    parameters.set("showSubMenuSeparator", showColorValue(show.separator));
    // The one translucent colour in the set, at three quarters opacity; the page uses it for the
    // overlay behind the open sub-menu.
    parameters.set("showFadeColor", showColorValue(show.fade, 0.75));
    parameters.set("showFontColor", showColorValue(show.font));
    parameters.set("showSlug", Value(row->slug));
    parameters.set("showAdUnitId", Value(showAdUnit(row->adSlug)));
    // Stored as text, such as "iPhoneBookmark-ztrsunrow", with no image lookup, so unlike the
    // picture keys it is set for every row.
    parameters.set("showBookMark", Value(std::string("iPhoneBookmark-") + show.prefix));
    std::string_view rowKey = row->key;
    // On the phone showName is given to these three rows only. The rundown screen needs it to
    // choose its title and to accept taps, so a new row with RundownFormat has to be added here.
    if (rowKey == "ZTR Sun Row-The Rundown" || rowKey == "Capitol Table-Sunday Line-up" ||
        rowKey == "Capitol Table-On Twitter")
        parameters.set("showName", Value(show.slug));
    // The show page tests whether this key is absent when it sizes its container, so it must not
    // be set for ordinary sections.
    if (row->social) parameters.set("twitterHandle", Value(show.handle));
    showStoreHandle(*row);
    return parameters;
}

// Finds the row as the phone face does but fills a different set of keys. showName is set for
// every known row here, while showFormat, showSubMenu and twitterHandle are not set at all.
Value ZTRShowParameters::getShowParameter_iPad(const Value& key) {
    Value parameters = Value::dictionary();
    const ShowRow* row = showRowFor(key);
    if (!row) return parameters;
    const ShowEntry& show = kShowEntries[row->show];
    parameters.set("showName", Value(show.slug));
    parameters.set("showSlug", Value(row->slug));
    parameters.set("showBackGroundColor", showColorValue(show.padBackground));
    // In both branding pairs element 0 is the background and element 1 the foreground.
    showSetImage(parameters, "showBrandingBackground_P", show.padBrandingP[0]);
    showSetImage(parameters, "showBrandingForeground_P", show.padBrandingP[1]);
    showSetImage(parameters, "showBrandingBackground_L", show.padBrandingL[0]);
    showSetImage(parameters, "showBrandingForeground_L", show.padBrandingL[1]);
    parameters.set("showSecondaryFontColor", showColorValue(show.padSecondaryFont));
    parameters.set("showVerticalHorizontalLineColor", showColorValue(show.padLine));
    parameters.set("showAssetFooterColor", showColorValue(show.padFooter));
    showSetImage(parameters, "showTitleImage", show.padTitleImage);
    showSetImage(parameters, "showNavBarImageP", show.padNavBar[0]);
    showSetImage(parameters, "showNavBarImageL", show.padNavBar[1]);
    parameters.set("showAdUnitId", Value(showAdUnit(row->adSlug)));
    std::string_view rowKey = row->key;
    // These lists are written out by hand and are not built from kShowRows, so a renamed row key
    // must be changed here too. For rows named in neither branch the showMenuItems key is left
    // out.
    if (rowKey == "Quorrel Report-Archive" || rowKey == "Quorrel Report-Extras" || rowKey == "Quorrel Report-On Twitter") {
        parameters.set("showMenuItems", Value::array({"Quorrel Report-This Week", "Quorrel Report-Quorrel Report Overtime",
                                                      "Quorrel Report-Extras", "Quorrel Report-Archive"}));
    } else if (rowKey == "Dossary Files-Archive" || rowKey == "Dossary Files-On Twitter") {
        parameters.set("showMenuItems",
                       Value::array({"Dossary Files-This Week", "Dossary Files-Episode Extras", "Dossary Files-Archive"}));
    }
    showStoreHandle(*row);
    return parameters;
}
