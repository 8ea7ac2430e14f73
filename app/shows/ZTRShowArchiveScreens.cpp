/*
 * Builds the one-row archive screens for phone and pad and opens the store sheet from them. In
 * both, archiveRoot makes the table and a tagged spinner, viewDidLoad connects the table to the
 * screen, and the cell method asks showOf which show the parameters describe. The phone opens the
 * sheet from a button inside the row, the pad from a tap on the table. Both end in
 * openProductSheet, which finds the spinner by its tag and presents the sheet when the product has
 * loaded.
 */
#include "shows/ZTRShowArchiveScreens.h"

#include "ads/ZTRAdvertisements.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableViewCell.h"
#include "startup/ZTRKitSettings.h"

using platform::CGRectMake;
using platform::Value;

namespace {

// Returns the root view and hands the table back through the reference, so the caller keeps its
// own owning pointer. The spinner is added last to lie above the table and hides itself whenever
// it is not animating.
std::shared_ptr<platform::UIView> archiveRoot(std::shared_ptr<platform::UITableView>& table) {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    table = std::make_shared<platform::UITableView>(CGRectMake(0, 0, bounds.size.width, bounds.size.height));
    root->addSubview(table);
    auto spinner = std::make_shared<platform::UIActivityIndicatorView>();
    spinner->setTag(ZTRShowArchive::kSpinnerTag);
    spinner->setHidesWhenStopped(true);
    spinner->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    root->addSubview(spinner);
    return root;
}

// A reused cell comes back as it is, without its headline being set again. An identifier must
// therefore always go with the same headline, as \"celldf\" does with the Dossary Files text;
// sharing one between shows would display the wrong line.
std::shared_ptr<platform::UITableViewCell> archiveCell(platform::UITableView& tableView, const std::string& identifier,
                                                       const std::string& headline) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (cell) return cell;
    cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
    if (!headline.empty()) {
        auto label = std::make_shared<platform::UILabel>(CGRectMake(20, 40, 300, 60));
        label->setText(headline);
        label->setNumberOfLines(2);
        label->setTextColor(platform::UIColor::whiteColor());
        cell->contentView()->addSubview(label);
    }
    return cell;
}

// None gives an empty string, which archiveCell takes to mean that no label is wanted.
std::string archiveHeadline(ZTRShowArchive::Show show) {
    if (show == ZTRShowArchive::Show::DossaryFiles) return "Every Dossary Files episode in its own app";
    if (show == ZTRShowArchive::Show::QuorrelReport) return "Every Quorrel Report episode in its own app";
    return {};
}

}  // namespace

// Searches the first menu entry for a word, with case mattering: an entry containing \"Dossary\"
// gives DossaryFiles, while \"quorrel\" in lower case gives None. Dossary is tested first, so it
// wins if both words appear. A first entry that is not a string counts as empty text and gives
// None.
ZTRShowArchive::Show ZTRShowArchive::showOf(const Value& showParameters) {
    Value items = showParameters.isDictionary() ? showParameters["showMenuItems"] : Value();
    std::string first = ZTRShowScreens::entryAt(items, 0).isString() ? ZTRShowScreens::entryAt(items, 0).string() : "";
    if (first.find("Dossary") != std::string::npos) return Show::DossaryFiles;
    if (first.find("Quorrel") != std::string::npos) return Show::QuorrelReport;
    return Show::None;
}

// Returns at once; the sheet appears later, from the completion closure. The screen's view must
// carry the spinner under kSpinnerTag for progress to show, but a view without one still works
// because the pointer is tested.
void ZTRShowArchive::openProductSheet(platform::UIViewController& screen, const std::string& storeIdentifier,
                                      const std::shared_ptr<platform::StoreProductViewControllerDelegate>& delegate) {
    auto spinner = screen.view()->viewWithTagAs<platform::UIActivityIndicatorView>(kSpinnerTag);
    if (spinner) spinner->startAnimating();
    auto sheet = std::make_shared<platform::StoreProductViewController>();
    sheet->setDelegate(delegate);
    // The screen is held weakly, so if it has gone by the time the product arrives, nothing is
    // presented. The closure holds the sheet itself, because the local pointer ends with this
    // function while loading may still be running.
    std::weak_ptr<platform::UIViewController> weak = screen.shared<platform::UIViewController>();
    sheet->loadProductWithParameters(
        Value::dictionary({{platform::kStoreProductParameterITunesItemIdentifier, Value(storeIdentifier)}}),
        [weak, sheet, spinner](bool, const platform::ErrorPtr& error) {
            auto self = weak.lock();
            if (!self) return;
            if (error) {
                ZTR_LOG(TRACE, "Error %@ with User Info %@.", Value(error), error->userInfo());
                return;
            }
            self->presentViewController(sheet, true);
            if (spinner) spinner->stopAnimating();
        });
}

// --- Phone ---

void ZTRShowArchiveFormatViewController::loadView() { setView(archiveRoot(table_)); }

// Needs the table made by loadView, which runs first, and the show parameters set beforehand: the
// table's background colour is read from them just this once.
void ZTRShowArchiveFormatViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    auto self = shared<ZTRShowArchiveFormatViewController>();
    table_->setDataSource(self);
    table_->setDelegate(self);
    table_->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showColor"));
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
}

// Dossary Files gets 1850 and everything else 1940, including parameters that name neither show.
std::optional<double> ZTRShowArchiveFormatViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                                  const platform::IndexPath&) {
    return ZTRShowArchive::showOf(showParameters_) == ZTRShowArchive::Show::DossaryFiles ? 1850 : 1940;
}

std::shared_ptr<platform::UITableViewCell> ZTRShowArchiveFormatViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath&) {
    auto show = ZTRShowArchive::showOf(showParameters_);
    // With no known show the row is a blank cell, made fresh and without the button.
    if (show == ZTRShowArchive::Show::None)
        return std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, "cell");
    bool dossary = show == ZTRShowArchive::Show::DossaryFiles;
    auto cell = archiveCell(tableView, dossary ? "celldf" : "cellqr", archiveHeadline(show));
    if (dossary) {
        auto band = cell->viewWithTag(100);
        // The tag doubles as a marker that the band exists, so a reused cell does not collect a
        // second one.
        if (!band) {
            band = std::make_shared<platform::UIView>(CGRectMake(0, 0, 320, 30));
            band->setTag(100);
            cell->contentView()->addSubview(band);
        }
        // Set outside the check above so that a reused cell also takes the current show colour.
        band->setBackgroundColor(ZTRShowScreens::color(showParameters_, "showColor"));
    }
    // Same guard as for the band: the button and its handler are attached once per cell. Capturing
    // dossary at that moment is sound because the two shows use different reuse identifiers, so a
    // cell never changes show.
    if (!cell->viewWithTag(300)) {
        auto button = std::make_shared<platform::UIButton>(CGRectMake(20, 110, 160, 40));
        button->setTag(300);
        button->setTitle("GET THE APP");
        // Weak because the screen owns the table, whose cells own the button and this closure.
        std::weak_ptr<ZTRShowArchiveFormatViewController> weak = shared<ZTRShowArchiveFormatViewController>();
        button->addTarget(
            [weak, dossary](platform::UIControl&) {
                auto self = weak.lock();
                if (!self) return;
                if (dossary) self->GetTheAppPressedDF();
                else self->GetTheAppPressedQR();
            },
            platform::UIControlEventTouchUpInside, dossary ? "GetTheAppPressedDF:" : "GetTheAppPressedQR:");
        cell->contentView()->addSubview(button);
    }
    return cell;
}

// The store identifier is looked up in the settings at each tap; this screen passes itself as
// delegate so that it is told when the sheet is finished with.
void ZTRShowArchiveFormatViewController::GetTheAppPressedQR() {
    ZTRShowArchive::openProductSheet(*this, ZTRKitSettings::value(ZTRShowArchive::kQuorrelReportStoreIdKey),
                                     shared<ZTRShowArchiveFormatViewController>());
}

void ZTRShowArchiveFormatViewController::GetTheAppPressedDF() {
    ZTRShowArchive::openProductSheet(*this, ZTRKitSettings::value(ZTRShowArchive::kDossaryFilesStoreIdKey),
                                     shared<ZTRShowArchiveFormatViewController>());
}

void ZTRShowArchiveFormatViewController::productViewControllerDidFinish(platform::StoreProductViewController& sheet) {
    sheet.dismissViewControllerAnimated(true);
}

// --- Pad ---

void ZTRShowArchiveFormatViewController_iPad::loadView() { setView(archiveRoot(table_)); }

// The base call comes first and adds the side menu button; the rest repeats the phone's wiring,
// without its background colour.
void ZTRShowArchiveFormatViewController_iPad::viewDidLoad() {
    ZTRBaseShowViewController_iPad::viewDidLoad();
    auto self = shared<ZTRShowArchiveFormatViewController_iPad>();
    table_->setDataSource(self);
    table_->setDelegate(self);
    std::weak_ptr<ZTRShowArchiveFormatViewController_iPad> weak = self;
    // The recogniser sits on the table rather than on a button, so the whole promotional area
    // responds. The table keeps the recogniser and its closure, hence the weak reference to the
    // screen.
    auto tap = std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer&) {
            if (auto screen = weak.lock()) screen->launchAppStoreView();
        },
        "lblPreviousTapped:");
    table_->addGestureRecognizer(tap);
    ZTRAdvertisements::sharedAd()->showInterstitialAds();
}

// The cell identifier depends on the orientation, so the row has to be requested again.
void ZTRShowArchiveFormatViewController_iPad::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation, double) {
    table_->reloadData();
}

std::optional<double> ZTRShowArchiveFormatViewController_iPad::heightForRowAtIndexPath(platform::UITableView&,
                                                                                       const platform::IndexPath&) {
    return ZTRShowArchive::showOf(showParameters_) == ZTRShowArchive::Show::DossaryFiles ? 1962 : 1900;
}

// The suffix gives each orientation its own pool of reusable cells: Dossary Files uses
// \"celldf_P\" in portrait and \"celldf_L\" in landscape. Neither orientation is ever handed a
// cell made for the other.
std::shared_ptr<platform::UITableViewCell> ZTRShowArchiveFormatViewController_iPad::cellForRowAtIndexPath(
    platform::UITableView& tableView, const platform::IndexPath&) {
    auto show = ZTRShowArchive::showOf(showParameters_);
    std::string suffix = ZTRShowScreens::isPortrait() ? "_P" : "_L";
    if (show == ZTRShowArchive::Show::DossaryFiles) return archiveCell(tableView, "celldf" + suffix, archiveHeadline(show));
    if (show == ZTRShowArchive::Show::QuorrelReport) {
        // The fixed dark red, about 105, 4, 4 on a 255 scale, is applied to the whole table each
        // time the Quorrel Report row is requested. The Dossary Files path leaves the table's
        // background alone.
        tableView.setBackgroundColor(platform::UIColor::colorWithRed(0.412, 0.016, 0.016, 1));
        return archiveCell(tableView, "cellqr" + suffix, archiveHeadline(show));
    }
    return std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, "cell");
}

// Dossary Files has a store identifier of its own for the pad, whereas the Quorrel Report key is
// the same one the phone uses.
void ZTRShowArchiveFormatViewController_iPad::launchAppStoreView() {
    bool dossary = ZTRShowArchive::showOf(showParameters_) == ZTRShowArchive::Show::DossaryFiles;
    ZTRShowArchive::openProductSheet(
        *this, ZTRKitSettings::value(dossary ? ZTRShowArchive::kDossaryFilesPadStoreIdKey : ZTRShowArchive::kQuorrelReportStoreIdKey),
        shared<ZTRShowArchiveFormatViewController_iPad>());
}

void ZTRShowArchiveFormatViewController_iPad::productViewControllerDidFinish(platform::StoreProductViewController& sheet) {
    sheet.dismissViewControllerAnimated(true);
}
