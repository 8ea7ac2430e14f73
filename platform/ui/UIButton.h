#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/UIControl.h"

namespace platform {

class AttributedString;
class UIImage;
class UIImageView;
class UILabel;

enum class UIButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

enum class UIControlContentHorizontalAlignment { Center = 0, Left = 1, Right = 2, Fill = 3 };

// A button (the platform's UIButton): titles, attributed titles, images,
// background images and title colours per state, falling back to the
// normal state's value. tap() plays a touch: touch down, then touch up inside.
class UIButton : public UIControl {
public:
    explicit UIButton(CGRect frame = CGRectZero);
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);

    UIButtonType buttonType() const { return type_; }

    void setTitle(std::string title, unsigned state = UIControlStateNormal);
    std::string titleForState(unsigned state) const;
    void setAttributedTitle(std::shared_ptr<AttributedString> title, unsigned state = UIControlStateNormal);
    std::shared_ptr<AttributedString> attributedTitleForState(unsigned state) const;
    void setImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIImage> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIImage> backgroundImageForState(unsigned state) const;
    void setTitleColor(std::shared_ptr<UIColor> color, unsigned state = UIControlStateNormal);
    std::shared_ptr<UIColor> titleColorForState(unsigned state) const;

    // The values for the current state.
    std::string currentTitle() const;
    std::shared_ptr<AttributedString> currentAttributedTitle() const;
    std::shared_ptr<UIImage> currentImage() const;
    std::shared_ptr<UIImage> currentBackgroundImage() const;
    std::shared_ptr<UIColor> currentTitleColor() const;

    // The label and image view that show the current title and image (made on first use).
    std::shared_ptr<UILabel> titleLabel();
    std::shared_ptr<UIImageView> imageView();

    UIEdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(UIEdgeInsets insets) { contentInsets_ = insets; }
    UIEdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(UIEdgeInsets insets) { titleInsets_ = insets; }
    UIEdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(UIEdgeInsets insets) { imageInsets_ = insets; }
    UIControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(UIControlContentHorizontalAlignment a) { horizontalAlignment_ = a; }
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on) { adjustsImageWhenHighlighted_ = on; }

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;

    // A reader's tap: nothing when disabled, hidden or not interactive; true when it reached the button.
    bool tap();

    CGSize sizeThatFits(CGSize size) const override;
    std::string className() const override { return "UIButton"; }

private:
    template <class T>
    T lookup(const std::map<unsigned, T>& values, unsigned state) const;
    void refreshContent();

    UIButtonType type_ = UIButtonType::Custom;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, std::shared_ptr<AttributedString>> attributedTitles_;
    std::map<unsigned, std::shared_ptr<UIImage>> images_;
    std::map<unsigned, std::shared_ptr<UIImage>> backgroundImages_;
    std::map<unsigned, std::shared_ptr<UIColor>> titleColors_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UIEdgeInsets contentInsets_;
    UIEdgeInsets titleInsets_;
    UIEdgeInsets imageInsets_;
    UIControlContentHorizontalAlignment horizontalAlignment_ = UIControlContentHorizontalAlignment::Center;
    bool adjustsImageWhenHighlighted_ = true;
};

using UIButtonPtr = std::shared_ptr<UIButton>;

}  // namespace platform
