/*
 * Declares the pad photo list screen on top of the shared pad list base, which owns the table,
 * spinner and menu button. This class adds the row content, the load and the segue, and stores
 * just a flag of its own because the galleries stay with the manager.
 */
#pragma once

#include <memory>
#include <string>

#include "lists/ZTRPadListViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// The pad photos door ("ZTRPhotos_iPad" / "NewsPhotos_iPad"): one wide
// picture row per gallery; a row opens the pad gallery.
class ZTRPhotosViewController_iPad : public ZTRPadListViewController {
public:
    static constexpr const char* kGalleryCell = "GalleryCell";
    static constexpr long kImageTag = 101;
    static constexpr long kTitleTag = 102;
    // This tag belongs to a UIButton, so a lookup as a label would not match it.
    static constexpr long kCountTag = 103;
    static constexpr long kBookmarkTag = 110;
    static constexpr const char* kGallerySegue = "GalleryDetailSegue";
    static constexpr const char* kRequestErrorTitle = "Request error";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Starts a load whose answer arrives in answerLoad; the table is shown and reloaded from
    // there.
    void loadModel();
    void setupNavigationBar();

    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;

    // The photos manager's list, which it keeps until its next load.
    platform::Value photosList() const;

    std::string className() const override { return "ZTRPhotosViewController_iPad"; }

protected:
    // The base registers its cell factory and dequeues rows under this identifier, and makeCell
    // builds its cells with the same one.
    std::string cellIdentifier() const override { return kGalleryCell; }
    std::shared_ptr<platform::UITableViewCell> makeCell() override;

private:
    void answerLoad(const platform::ErrorPtr& error);

    // Set by the first successful answer and not cleared afterwards; photosList returns an empty
    // value until then.
    bool loaded_ = false;
};
