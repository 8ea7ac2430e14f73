/*
 * Declares the controller behind the pad's bookmark grid, which is its own data source and
 * flow-layout delegate, so the collection view's questions about counts, cells, sizes and spacing
 * come back to this one object. The list it shows sits in a Value that starts as an empty array,
 * and the state of the selection sits beside it in two sets, one of numbers and one of slugs. The
 * collection view and the empty-list label are handed out by locking weak pointers, so a caller
 * has to expect null from them. The orientation test is static because code without a controller
 * at hand asks it too.
 */
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewProtocols.h"
#include "platform/ui/UIViewController.h"

namespace platform {
// Forward declarations are enough, as this header only names these types inside smart pointers; a
// source that calls into them needs their full headers.
class UIBarButtonItem;
class UIButton;
class UILabel;
}  // namespace platform

// The pad's bookmarks: a grid of cards over the shared user's bookmark
// summaries, two to a row in portrait and three in landscape. "Select"
// switches to marking cards; the trash button removes the marked ones.
class ZTRBookMarkViewController_iPad : public platform::UIViewController,
                                       public platform::UICollectionViewDataSource,
                                       public platform::UICollectionViewDelegateFlowLayout {
public:
    // The two identifiers are plain string keys, so the second must be used through its constant:
    // typed by hand with the usual spelling it would not match.
    static constexpr const char* kPortraitCell = "Cell";
    static constexpr const char* kLandscapeCell = "LandcapeCell";
    static constexpr long kPictureTag = 301;
    static constexpr long kTitleLabelTag = 302;
    static constexpr long kSubTitleLabelTag = 303;
    static constexpr long kDescriptionTag = 304;
    static constexpr long kSelectionMarkTag = 305;
    static constexpr const char* kSelectTitle = "Select";
    static constexpr const char* kCancelTitle = "Cancel";
    static constexpr const char* kTrashOffImage = "bin-off-42x42-";
    static constexpr const char* kTrashOnImage = "bin-on-42x42-";
    static constexpr const char* kPlaceholderImage = "placeholder-640x480-";

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;

    // The "Select" / "Cancel" button.
    void editBookmark();
    // The trash button: the marked cards whose stored copies went leave the list together.
    void deleteBookmark();
    void checkEmptiness();
    void closePessed();
    // The status bar is in landscape (left or right).
    static bool isLandscapeOrientation();

    // Grid.
    long numberOfItemsInSection(platform::UICollectionView& collectionView, long section) override;
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(
        platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::UICollectionView& collectionView,
                                  const platform::IndexPath& indexPath) override;
    std::optional<platform::CGSize> sizeForItemAtIndexPath(platform::UICollectionView&,
                                                           platform::UICollectionViewLayout&,
                                                           const platform::IndexPath&) override;
    std::optional<platform::UIEdgeInsets> insetForSectionAtIndex(platform::UICollectionView&,
                                                                 platform::UICollectionViewLayout&, long) override;
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(platform::UICollectionView&,
                                                                   platform::UICollectionViewLayout&, long) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(platform::UICollectionView&,
                                                              platform::UICollectionViewLayout&, long) override;

    // A reference to the member and no snapshot: it shows later changes and must not outlive the
    // controller.
    const platform::Value& bookmarkItems() const { return bookmarkItems_; }
    // Null until a collection view has been assigned, and again once its last owner lets go of it.
    std::shared_ptr<platform::UICollectionView> bookmarkCollection() const { return bookmarkCollection_.lock(); }
    const std::shared_ptr<platform::UIBarButtonItem>& editBtnItem() const { return editBtnItem_; }
    const std::set<long>& indexSet() const { return indexSet_; }
    const std::set<std::string>& slugSet() const { return slugSet_; }
    const std::shared_ptr<platform::UIButton>& trashButton() const { return trashButton_; }
    std::shared_ptr<platform::UILabel> emptyListLabel() const { return emptyListLabel_.lock(); }

    std::string className() const override { return "ZTRBookMarkViewController_iPad"; }

private:
    bool selecting() const;

    // Begins as an empty array, so that counting it before a list is assigned gives zero.
    platform::Value bookmarkItems_ = platform::Value::array();
    std::weak_ptr<platform::UICollectionView> bookmarkCollection_;
    std::shared_ptr<platform::UICollectionView> grid_;
    std::shared_ptr<platform::UIBarButtonItem> editBtnItem_;
    // A set keeps its numbers ascending and without duplicates, so inserting 4, 1 and 4 leaves 1,
    // 4.
    std::set<long> indexSet_;
    // Slugs are compared as whole strings; two summaries with the same slug would share one entry.
    std::set<std::string> slugSet_;
    std::shared_ptr<platform::UIButton> trashButton_;
    // Does not keep the label alive; that is left to whatever else holds it, such as its
    // superview.
    std::weak_ptr<platform::UILabel> emptyListLabel_;
};
