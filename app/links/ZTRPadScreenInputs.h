#pragma once

#include <string>

// What the iPad doors set on the iPad story screens they open (article,
// media post, gallery) beyond a link's inputs (ZTRLinkDestination) and the
// bar flag of ZTRStoryScreenInputs. The screens adopt it and override the
// setters they have; a setter a screen lacks does nothing.
class ZTRPadStoryScreenInputs {
public:
    virtual ~ZTRPadStoryScreenInputs() = default;
    virtual void setOriginNewsType(const std::string& newsType) {}
    virtual void setOriginDoorType(const std::string& doorType) {}
    // YES when the opener's navigation bar was translucent as it opened the screen.
    virtual void setOriginBarTranslucent(bool translucent) {}
    // 1 the dark artwork on a light bar (landscape door), 2 the light one (portrait door).
    virtual void setOriginBarColor(long barColor) {}
    virtual void setLabel(const std::string& label) {}
};
