#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UIColor.h"

// One section of the side menu, filled and read by the menus.
class ZTRSectionInfo {
public:
    bool open() const { return open_; }
    void setOpen(bool open) { open_ = open; }
    long section() const { return section_; }
    void setSection(long section) { section_ = section; }
    const std::string& sectionName() const { return sectionName_; }
    void setSectionName(std::string name) { sectionName_ = std::move(name); }
    // A mutable array of the section's entries.
    const platform::Value& menus() const { return menus_; }
    void setMenus(platform::Value menus) { menus_ = std::move(menus); }
    const std::shared_ptr<platform::UIColor>& sectionColor() const { return sectionColor_; }
    void setSectionColor(std::shared_ptr<platform::UIColor> color) { sectionColor_ = std::move(color); }

private:
    bool open_ = false;
    long section_ = 0;
    std::string sectionName_;
    platform::Value menus_;
    std::shared_ptr<platform::UIColor> sectionColor_;
};
