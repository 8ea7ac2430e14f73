#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIControl.h"

namespace platform {

class UIImage;

inline constexpr long UISegmentedControlNoSegment = -1;

// Segments with titles or images and one selection (the platform's UISegmentedControl).
class UISegmentedControl : public UIControl {
public:
    explicit UISegmentedControl(const std::vector<std::string>& titles = {});

    std::size_t numberOfSegments() const { return segments_.size(); }
    void insertSegmentWithTitle(std::string title, std::size_t index, bool animated = false);
    void insertSegmentWithImage(std::shared_ptr<UIImage> image, std::size_t index, bool animated = false);
    void removeSegmentAtIndex(std::size_t index, bool animated = false);
    void removeAllSegments();
    std::string titleForSegmentAtIndex(std::size_t index) const;
    void setTitle(std::string title, std::size_t index);
    std::shared_ptr<UIImage> imageForSegmentAtIndex(std::size_t index) const;
    void setEnabledForSegment(bool enabled, std::size_t index);
    bool isEnabledForSegmentAtIndex(std::size_t index) const;
    long selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(long index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool on) { momentary_ = on; }
    // The reader taps a segment: value-changed when the selection changes (always when momentary).
    bool selectSegment(std::size_t index);

    std::string className() const override { return "UISegmentedControl"; }

private:
    struct Segment {
        std::string title;
        std::shared_ptr<UIImage> image;
        bool enabled = true;
    };
    std::vector<Segment> segments_;
    long selected_ = UISegmentedControlNoSegment;
    bool momentary_ = false;
};

}  // namespace platform
