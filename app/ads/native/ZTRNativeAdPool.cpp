/*
 * Keeps a small stock of native ads for each ad space. ensureCapacity starts fetches; a fetched ad
 * leaves the fetching list, becomes an item and downloads its image, and itemImageArrived puts it
 * in the ready list, from which getAdItemIfAvailable takes it. A failed fetch leads back to
 * ensureCapacity after a delay. The lists, the delegate and the download count share one lock,
 * which is recursive because methods that hold it call others that take it. The pool must be owned
 * by a shared_ptr, since these steps use shared_from_this.
 */
#include "ads/native/ZTRNativeAdPool.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPSession.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIViewController.h"

namespace {

// The pool's diagnostics go to the system log as plain lines, as the ad controller's do.
template <class... Args>
void nativePoolLog(std::string_view fmt, const Args&... args) {
    platform::writeLogLine(platform::format(fmt, args...));
}

long long nativePoolCount(std::size_t n) { return static_cast<long long>(n); }

}  // namespace

ZTRNativeAdPool::ZTRNativeAdPool() : session_(std::make_unique<platform::HTTPSession>()) {}

// The session goes first: its callbacks are silenced before the lists go.
ZTRNativeAdPool::~ZTRNativeAdPool() { session_.reset(); }

void ZTRNativeAdPool::setNativeAdDelegate(std::shared_ptr<ZTRNativeAdDelegate> delegate) {
    std::lock_guard guard(lock_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<ZTRNativeAdDelegate> ZTRNativeAdPool::nativeAdDelegate() const {
    std::lock_guard guard(lock_);
    return delegate_;
}

ZTRNativeAdPool::Space& ZTRNativeAdPool::spaceNamed(const std::string& space) { return spaces_[space]; }

void ZTRNativeAdPool::ensureCapacity(const std::string& space) {
    if (space.empty()) return;
    std::lock_guard guard(lock_);
    Space& lists = spaceNamed(space);
    // An ad can expire while it waits, so the ready list is weeded before the count; a stale item
    // would otherwise take up a slot.
    std::erase_if(lists.ready, [](const std::shared_ptr<ZTRNativeAdItem>& item) {
        const auto& ad = item->flurryAdNative();
        return !ad || !ad->isReady() || ad->isExpired();
    });
    nativePoolLog("-===================== ensureCapacity() %@, readyArray:%tu, fetching:%tu", space,
                  nativePoolCount(lists.ready.size()), nativePoolCount(lists.fetching.size()));
    // One ready and none in flight gives n = 1 and one new fetch; two in flight give n = 2 and no
    // fetch.
    std::size_t n = lists.ready.size() + lists.fetching.size();
    auto self = std::static_pointer_cast<ZTRNativeAdPool>(shared_from_this());
    for (; n < kPoolTarget; ++n) {
        auto ad = std::make_shared<platform::AdNative>(space);
        ad->setAdDelegate(self);
        // The delegate is set and the ad is listed before the fetch starts, so a callback finds it
        // in the list to remove.
        lists.fetching.push_back(ad);
        ad->fetchAd();
    }
}

std::shared_ptr<ZTRNativeAdItem> ZTRNativeAdPool::getAdItemIfAvailable(
    const std::string& space, const std::shared_ptr<platform::UIViewController>& viewController) {
    std::lock_guard guard(lock_);
    // The top-up comes first, so expired items are dropped before one is chosen. With two ready it
    // starts no fetch, and one is left after the hand-out.
    ensureCapacity(space);
    auto found = spaces_.find(space);
    std::size_t ready = found == spaces_.end() ? 0 : found->second.ready.size();
    nativePoolLog("-======================= getAdItemIfAvailable() space:%@,   readyArray:%tu", space,
                  nativePoolCount(ready));
    if (ready == 0) return nullptr;
    auto item = found->second.ready.front();
    found->second.ready.erase(found->second.ready.begin());
    if (const auto& ad = item->flurryAdNative()) {
        ad->setAdDelegate(nullptr);
        ad->setViewControllerForPresentation(viewController);
    }
    return item;
}

// The texts alone do not make an item ready: an ad without a "secHqImage" asset starts no download
// and never enters the ready list.
void ZTRNativeAdPool::createNativeAdItemByFlurryAdNative(const std::shared_ptr<platform::AdNative>& ad) {
    if (!ad) return;
    auto item = std::make_shared<ZTRNativeAdItem>();
    std::weak_ptr<ZTRNativeAdPool> weak = std::static_pointer_cast<ZTRNativeAdPool>(shared_from_this());
    for (const auto& asset : ad->assets()) {
        if (asset.name == "source") {
            item->setSponsorName(asset.value);
        } else if (asset.name == "headline") {
            item->setTitle(asset.value);
        } else if (asset.name == "secHqImage") {
            // The callback owns the item and the ad, which are in neither list during the
            // download, but holds the pool weakly, so a slow download does not keep the pool
            // alive.
            auto done = [weak, item, ad](const platform::HTTPResponsePtr& response, const std::string& data,
                                         const platform::ErrorPtr& error) {
                if (auto pool = weak.lock())
                    pool->itemImageArrived(item, ad, data, error, response ? response->statusCode() : 0);
            };
            {
                std::lock_guard guard(lock_);
                // Counted before the address is checked, because both paths end in done, and
                // itemImageArrived takes one off for either.
                ++pendingDownloads_;
            }
            // Only web addresses are fetched: anything else is a failed download, never a file read.
            if (!platform::ImageLoader::isLoadableURL(asset.value)) {
                // Queued and not called in place, so a rejected address ends the way a failed
                // download does and does not run inside this call.
                platform::DispatchQueue::main()->async([done, url = asset.value] {
                    done(nullptr, {}, platform::ImageLoader::unsupportedURLError(url));
                });
                continue;
            }
            platform::HTTPRequest request(asset.value);
            request.maximumBodyBytes = kMaxImageBytes;
            session_->dataTask(std::move(request), std::move(done));
        }
    }
}

void ZTRNativeAdPool::itemImageArrived(const std::shared_ptr<ZTRNativeAdItem>& item,
                                       const std::shared_ptr<platform::AdNative>& ad, const std::string& data,
                                       const platform::ErrorPtr& error, int status) {
    {
        std::lock_guard guard(lock_);
        --pendingDownloads_;
    }
    // A failed or oversized download, or data that are no image, drop the item:
    // the space stays one short until its next top-up.
    if (error || status < 200 || status >= 300 || data.size() > kMaxImageBytes) return;
    auto image = platform::UIImage::imageWithData(data);
    if (!image) return;
    item->setThumbnailImage(image);
    item->setFlurryAdNative(ad);
    std::shared_ptr<ZTRNativeAdDelegate> delegate;
    {
        std::lock_guard guard(lock_);
        Space& lists = spaceNamed(ad->space());
        lists.ready.push_back(item);
        nativePoolLog("-=============== downloadCompletionBlock() name:%@, readyArray count:%tu / fetchingArray:%tu",
                      ad->space(), nativePoolCount(lists.ready.size()), nativePoolCount(lists.fetching.size()));
        // Copied under the lock but called after its release, so the delegate's own work does not
        // hold up other threads that want the pool.
        delegate = delegate_;
    }
    if (delegate) delegate->nativeAdIsAvailable(item);
}

// Takes no lock itself, as both callers hold it. It matches by pointer, and an ad that is not
// listed changes nothing.
void ZTRNativeAdPool::removeFetching(const std::shared_ptr<platform::AdNative>& ad) {
    auto found = spaces_.find(ad->space());
    if (found == spaces_.end()) return;
    std::erase(found->second.fetching, ad);
}

void ZTRNativeAdPool::adNativeDidFetchAd(const std::shared_ptr<platform::AdNative>& ad) {
    nativePoolLog("-=================== adNativeDidFetchAd() name:%@", ad->space());
    std::lock_guard guard(lock_);
    removeFetching(ad);
    createNativeAdItemByFlurryAdNative(ad);
}

void ZTRNativeAdPool::adNativeDidFailWithError(const std::shared_ptr<platform::AdNative>& ad,
                                               const platform::ErrorPtr&) {
    {
        std::lock_guard guard(lock_);
        removeFetching(ad);
    }
    std::weak_ptr<ZTRNativeAdPool> weak = std::static_pointer_cast<ZTRNativeAdPool>(shared_from_this());
    // If both fetches of a space fail, two calls are queued: the first starts two fetches, and the
    // second, while those are in flight, counts 2 and starts none. The weak pointer lets the pool
    // go during the wait.
    platform::DispatchQueue::main()->after(kRefillDelayAfterError, [weak, space = ad->space()] {
        if (auto pool = weak.lock()) pool->ensureCapacity(space);
    });
}

void ZTRNativeAdPool::adNativeDidReceiveClick(const std::shared_ptr<platform::AdNative>& ad) {
    nativePoolLog("=========== Native Ad for Space [%@] Did Receive Click ================ ", ad->space());
}

// Counts the list as it stands: ads that have expired since the last top-up are still included.
std::size_t ZTRNativeAdPool::readyCount(const std::string& space) const {
    std::lock_guard guard(lock_);
    auto found = spaces_.find(space);
    return found == spaces_.end() ? 0 : found->second.ready.size();
}

std::size_t ZTRNativeAdPool::fetchingCount(const std::string& space) const {
    std::lock_guard guard(lock_);
    auto found = spaces_.find(space);
    return found == spaces_.end() ? 0 : found->second.fetching.size();
}

std::size_t ZTRNativeAdPool::pendingImageDownloads() const {
    std::lock_guard guard(lock_);
    return pendingDownloads_;
}
