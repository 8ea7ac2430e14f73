#include "platform/ui/UIImage.h"

#include <map>
#include <mutex>
#include <optional>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/ImageHeader.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIScreen.h"

namespace platform {
namespace {

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
// (bundle path, name) -> image or nothing; images are immutable, so sharing is safe.
std::map<std::pair<std::string, std::string>, std::shared_ptr<UIImage>>& namedCache() {
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<UIImage>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<UIImage> UIImage::loadNamed(const std::string& bundlePath, const std::string& name) {
    std::string folder = files::join(bundlePath, "Images");
    if (!files::isDirectory(folder)) return nullptr;
    double screenScale = UIScreen::mainScreen()->scale();
    std::vector<double> scales = {screenScale};
    for (double s : {3.0, 2.0, 1.0})
        if (s != screenScale) scales.push_back(s);
    static const char* extensions[] = {"png", "jpg", "jpeg", "gif"};
    for (double scale : scales) {
        for (const char* ext : extensions) {
            std::string file = scale == 1 ? platform::format("%@.%@", name, ext) : platform::format("%@@%dx.%@", name, static_cast<int>(scale), ext);
            std::string path = files::join(folder, file);
            if (!files::exists(path)) continue;
            auto bytes = files::read(path);
            if (!bytes) continue;
            auto header = readImageHeader(*bytes);
            if (!header) continue;
            auto image = std::make_shared<UIImage>(
                name, CGSize{header->pixelWidth / scale, header->pixelHeight / scale}, scale);
            image->format_ = header->format;
            return image;
        }
    }
    std::string catalogPath = files::join(folder, "Catalog.plist");
    if (files::exists(catalogPath)) {
        Value catalog = plist::readFile(catalogPath);
        if (catalog.isDictionary()) {
            Value entry = catalog[name];
            if (entry.isDictionary()) {
                double width = entry["width"].isNumber() ? entry["width"].doubleValue() : 0;
                double height = entry["height"].isNumber() ? entry["height"].doubleValue() : 0;
                double scale = entry["scale"].isNumber() ? entry["scale"].doubleValue() : screenScale;
                if (width > 0 && height > 0 && scale > 0) return std::make_shared<UIImage>(name, CGSize{width, height}, scale);
            }
        }
    }
    return nullptr;
}


UIImage::UIImage(std::string name, CGSize size, double scale) : name_(std::move(name)), size_(size), scale_(scale) {}

std::shared_ptr<UIImage> UIImage::imageNamed(const std::string& name) {
    // A name from outside must stay one plain file name inside the catalog.
    if (!files::isPlainPathComponent(name)) return nullptr;
    std::string bundlePath = Bundle::main().bundlePath();
    {
        std::lock_guard lock(cacheMutex());
        auto it = namedCache().find({bundlePath, name});
        if (it != namedCache().end()) return it->second;
    }
    auto image = loadNamed(bundlePath, name);
    std::lock_guard lock(cacheMutex());
    namedCache()[{bundlePath, name}] = image;
    return image;
}

void UIImage::clearNamedImageCache() {
    std::lock_guard lock(cacheMutex());
    namedCache().clear();
}

std::shared_ptr<UIImage> UIImage::imageWithData(const std::string& bytes, double scale) {
    auto header = readImageHeader(bytes);
    if (!header || scale <= 0) return nullptr;
    auto image = std::make_shared<UIImage>("", CGSize{header->pixelWidth / scale, header->pixelHeight / scale}, scale);
    image->format_ = header->format;
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    auto bytes = files::read(path);
    if (!bytes) return nullptr;
    std::string file = files::lastPathComponent(path);
    double scale = 1;
    if (file.find("@3x.") != std::string::npos) scale = 3;
    else if (file.find("@2x.") != std::string::npos) scale = 2;
    return imageWithData(*bytes, scale);
}

std::shared_ptr<UIImage> UIImage::imageWithSize(CGSize size, double scale, std::string operation) {
    auto image = std::make_shared<UIImage>("", size, scale > 0 ? scale : 1);
    if (!operation.empty()) image->operations_.push_back(std::move(operation));
    return image;
}

std::string UIImage::displayName() const {
    if (!name_.empty()) return name_;
    if (!sourceURL_.empty()) {
        std::string path = sourceURL_;
        auto query = path.find_first_of("?#");
        if (query != std::string::npos) path.resize(query);
        std::string last = files::lastPathComponent(path);
        if (!last.empty()) return last;
        return sourceURL_;
    }
    return platform::format("%gx%g", size_.width, size_.height);
}

std::shared_ptr<UIImage> UIImage::derived(const std::string& operation) const {
    auto image = std::make_shared<UIImage>(*this);
    if (!operation.empty()) image->operations_.push_back(operation);
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const {
    auto image = derived("");
    image->renderingMode_ = mode;
    return image;
}

std::shared_ptr<UIImage> UIImage::resizableImageWithCapInsets(UIEdgeInsets insets) const {
    auto image = derived(platform::format("resizable %g %g %g %g", insets.top, insets.left, insets.bottom, insets.right));
    image->capInsets_ = insets;
    return image;
}

std::shared_ptr<UIImage> UIImage::imageWithTintColor(const std::shared_ptr<UIColor>& color) const {
    return derived("tint " + (color ? color->description() : std::string("(null)")));
}

std::shared_ptr<UIImage> UIImage::imageResizedToSize(CGSize size) const {
    auto image = derived(platform::format("resize %gx%g", size.width, size.height));
    image->size_ = size;
    return image;
}

std::shared_ptr<UIImage> UIImage::imageByApplying(const std::string& operation) const { return derived(operation); }

std::string UIImage::description() const {
    return platform::format("<UIImage: %@, {%g, %g}>", displayName(), size_.width, size_.height);
}

}  // namespace platform
