/*
 * Shows captions and keeps their style, on/off state and settings panel in step. A caption event
 * enters at ccReceived, which moves the text's background colour to the container and puts the
 * rest in the label. The panel opened by showCCConfigView answers through the delegate methods:
 * its switch changes visibility and the stored flag, and a style change goes to the manager and
 * then to the caption in the label. Both ways of changing the text end in updateCCStyleText, which
 * describes what the views hold at that moment and so has to run last.
 */
#include <cmath>
#include <cstdio>

#include "QOLMCCRecord.h"
#include "QOLMCCViewController.h"
#include "QOLMConstants.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "player/VODPlayerViewController.h"

using platform::Notification;
using platform::Value;

namespace {

// A colour as the terminal names it: "white", "black 50%", or its components.
std::string vodCaptionColorWords(const Value& value) {
    // A Value without a colour gives an empty string, which updateCCStyleText takes as a part to
    // leave out.
    auto color = value.objectAs<platform::UIColor>();
    if (!color) return "";
    double r = color->red(), g = color->green(), b = color->blue(), a = color->alpha();
    struct Named {
        const char* name;
        double r, g, b;
    };
    static const Named names[] = {{"white", 1, 1, 1},  {"black", 0, 0, 0}, {"red", 1, 0, 0},    {"green", 0, 1, 0},
                                  {"blue", 0, 0, 1},   {"yellow", 1, 1, 0}, {"magenta", 1, 0, 1}, {"cyan", 0, 1, 1}};
    std::string words;
    // The tolerance absorbs rounding in the components. The named colours differ by a full 1 in at
    // least one component, so no more than one can match and the loop needs no early exit.
    for (const auto& n : names)
        if (std::fabs(r - n.r) < 0.01 && std::fabs(g - n.g) < 0.01 && std::fabs(b - n.b) < 0.01) words = n.name;
    if (words.empty()) {
        char text[48];
        // Components from 0 to 1 are printed on a scale of 255: 1, 0.2, 0 becomes "rgb(255, 51,
        // 0)".
        std::snprintf(text, sizeof text, "rgb(%.0f, %.0f, %.0f)", r * 255, g * 255, b * 255);
        words = text;
    }
    // Opacity is added only when it is visibly below full: 0.5 adds " 50%", while 0.996 counts as
    // opaque and adds nothing.
    if (a < 0.995) words += " " + std::to_string(static_cast<int>(std::lround(a * 100))) + "%";
    return words;
}

}  // namespace

bool VODPlayerViewController::isCCShowing() const {
    return platform::UserDefaults::standard()->boolForKey(kCCShowingKey);
}

void VODPlayerViewController::setCCShowing(bool showing) {
    platform::UserDefaults::standard()->setBool(showing, kCCShowingKey);
    if (closedCaptionButton_) closedCaptionButton_->setSelected(showing);
}

void VODPlayerViewController::ccReceived(const Notification& notification) {
    auto record = (notification.userInfo.isDictionary() ? notification.userInfo[kQOLMClosedCaptionRecordKey] : Value())
                      .objectAs<QOLMCCRecord>();
    auto text = record ? record->ccText() : nullptr;
    if (!text || text->length() == 0) {
        closedCaptionButton_->setEnabled(false);
        return;
    }
    // The background has to be read before it is removed from the text. Left in the label, it
    // would be painted behind the glyphs as well as by the container, and a translucent colour
    // would show twice.
    updateCCContainerViewBackground(*text);
    text->removeAttribute(platform::NSBackgroundColorAttributeName, platform::Range{0, text->length()});
    CCLabel_->setAttributedText(text);
    closedCaptionButton_->setEnabled(true);
    // Text that arrives while captions are off is still loaded into the label, so the switch can
    // reveal it without waiting for the next caption.
    CCContainerView_->setHidden(!isCCShowing());
    updateCCStyleText();
}

void VODPlayerViewController::updateCCContainerViewBackground(const platform::AttributedString& text) {
    text.enumerateAttribute(platform::NSBackgroundColorAttributeName, platform::Range{0, text.length()},
                            [this](const Value& value, platform::Range, bool&) {
                                if (auto color = value.objectAs<platform::UIColor>())
                                    CCContainerView_->setBackgroundColor(color);
                            });
}

void VODPlayerViewController::updateCCLabelAndView(const Value& font, const Value& color,
                                                   const Value& backgroundColor) {
    auto current = CCLabel_->attributedText();
    // This tests the label's own hidden state, not the container's, so a caption hidden by the
    // switch is still restyled and later appears in the new style.
    if (!current || current->length() == 0 || CCLabel_->isHidden()) return;
    auto copy = current->mutableCopy();
    platform::Range whole{0, copy->length()};
    if (font.objectAs<platform::Font>()) copy->addAttribute(platform::NSFontAttributeName, font, whole);
    if (color.objectAs<platform::UIColor>()) copy->addAttribute(platform::NSForegroundColorAttributeName, color, whole);
    if (auto background = backgroundColor.objectAs<platform::UIColor>()) CCContainerView_->setBackgroundColor(background);
    CCLabel_->setAttributedText(copy);
    updateCCStyleText();
}

void VODPlayerViewController::updateCCStyleText() {
    auto text = CCLabel_->attributedText();
    if (!text || text->length() == 0) {
        CCStyleLabel_->setText("");
        return;
    }
    std::string words;
    // The attributes at index 0 speak for the whole caption; a different style further on isn't
    // mentioned.
    if (auto font = text->attributeAtIndex(platform::NSFontAttributeName, 0).objectAs<platform::Font>()) {
        char size[32];
        std::snprintf(size, sizeof size, " %g pt", font->pointSize());
        words = font->fontName() + size;
    }
    std::string foreground = vodCaptionColorWords(text->attributeAtIndex(platform::NSForegroundColorAttributeName, 0));
    if (!foreground.empty()) words += (words.empty() ? "" : ", ") + foreground;
    // Taken from the container, because ccReceived strips the background from the text. A white
    // 18-point Helvetica caption on half-transparent black gives "(Helvetica 18 pt, white on black
    // 50%)".
    std::string background = vodCaptionColorWords(Value(CCContainerView_->backgroundColor()));
    if (!background.empty()) words += " on " + background;
    CCStyleLabel_->setText(words.empty() ? "" : "(" + words + ")");
}

void VODPlayerViewController::ccButtonPressed() {
    ZTR_LOG(DEBUG, "CC Button pressed");
    showCCConfigView();
}

void VODPlayerViewController::showCCConfigView() {
    auto panel = std::make_shared<QOLMCCViewController>();
    panel->setDelegate(std::dynamic_pointer_cast<QOLMCCViewControllerDelegate>(shared_from_this()));
    panel->setAutoHideInterval(kCCPanelAutoHideSeconds);
    panel->setCCEnabled(isCCShowing());
    panel->setRememberChangedStyle(true);
    panel->setModalPresentationStyle(platform::UIModalPresentationStyle::Popover);
    panel->setPreferredContentSize(platform::CGSizeMake(440, 300));
    auto popover = panel->popoverPresentationController();
    popover->setDelegate(std::dynamic_pointer_cast<platform::UIPopoverPresentationControllerDelegate>(shared_from_this()));
    popover->setBackgroundColor(platform::UIColor::colorWithWhite(1, 0.95));
    popover->setPermittedArrowDirections(platform::UIPopoverArrowDirectionUp | platform::UIPopoverArrowDirectionDown);
    popover->setSourceView(closedCaptionButton_);
    popover->setSourceRect(closedCaptionButton_->bounds());
    // Only a weak reference: the local pointer keeps the panel alive until it has been presented.
    ccPanel_ = panel;
    presentViewController(panel, true);
}

void VODPlayerViewController::CCSwitchValueChanged(bool on) {
    CCContainerView_->setHidden(!on);
    setCCShowing(on);
}

void VODPlayerViewController::CCStyleAttributesChanged(const Value& attributes) {
    // Passed on before the type check, so the manager receives even a value that isn't a
    // dictionary; just the restyling below depends on it.
    manager()->setClosedCaptionStylingAttributes(attributes);
    if (!attributes.isDictionary()) return;
    updateCCLabelAndView(attributes[platform::NSFontAttributeName], attributes[platform::NSForegroundColorAttributeName],
                         attributes[platform::NSBackgroundColorAttributeName]);
}

void VODPlayerViewController::CCViewControllerWillDisappear() { ZTR_LOG(DEBUG, "CCViewControllerWillDisappear"); }

void VODPlayerViewController::popoverPresentationControllerDidDismissPopover(platform::UIPopoverPresentationController&) {
    ZTR_LOG(DEBUG, "Popover dismissed");
}
