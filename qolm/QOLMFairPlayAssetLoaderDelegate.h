#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/media/AVAssetResourceLoaderDelegate.h"

class QOLMFairPlayAssetLoaderDelegate;

// The error domain of the key exchange.
inline constexpr const char* kQOLMFairPlayErrorDomain = "com.qolm.fairplay";

// Told of every key request that failed (on the content item's key queue).
class QOLMFairPlayAssetLoaderDelegateErrorHandler {
public:
    virtual ~QOLMFairPlayAssetLoaderDelegateErrorHandler() = default;
    // qolmFairPlayAssetLoaderDelegate(fairPlayAssetLoaderDelegate:failedWith:)
    virtual void failedWith(QOLMFairPlayAssetLoaderDelegate& delegate, const platform::ErrorPtr& error) = 0;
};

// Told before a key is renewed, so that it can set a new ticket and session
// id on the delegate during the call (on the content item's key queue).
class QOLMFairPlayAssetLoaderDelegateSessionExpiryHandler {
public:
    virtual ~QOLMFairPlayAssetLoaderDelegateSessionExpiryHandler() = default;
    virtual void qolmFairPlayAssetLoaderDelegateSessionDidExpire(QOLMFairPlayAssetLoaderDelegate& delegate) = 0;
};

// The FairPlay key exchange of one protected content item. For a key URL of
// the key scheme ("skd", reached over http) or its secure variant ("skds",
// over https) it fetches the application certificate once, has the platform
// build the server playback context for the key URL's "ContentId", posts it
// to the key server (the key URL with the web scheme, plus SessionId and
// Ticket) and hands the answer to the platform.
//
// Every failure finishes the request with an error of kQOLMFairPlayErrorDomain
// and tells the error handler:
//   -50001 "Failed to get instance of AVAssetResourceLoadingDataRequest"
//   -50002 "Failed to get Application Certificate from key server"
//   -50003 "Fairplay CKC URI scheme does not match designated scheme"
//   -50004 "No Asset Id found for CKC"
//   -50006 "Missing session id"      -50007 "Missing ticket"
//   -50008 "CKC Request returned http error - (HTTP Status Code : N)" + T
//   -50009 "CKC Request returned error" + T
//   -50010 "CKC Request response found to be empty" + T
//   -50020 "Exception in License Retrieval - " + the platform's reason
// (T: ". Error - " and the transport error's text, when there was one).
//
// The values are written on the main thread and read on the item's key
// queue, under a lock; the key queue blocks while the certificate and the
// key are fetched. The handlers are held weakly.
class QOLMFairPlayAssetLoaderDelegate : public platform::Object, public platform::AVAssetResourceLoaderDelegate {
public:
    using CertificateHandler = std::function<void(const std::optional<std::string>& certificate)>;

    QOLMFairPlayAssetLoaderDelegate() = default;

    // Makes every content item with FairPlay support use this class. The
    // framework does so when it is loaded.
    static void install();

    std::optional<std::string> fairplaySessionId() const;
    void setFairplaySessionId(std::optional<std::string> sessionId);
    std::optional<std::string> fairplayTicket() const;
    void setFairplayTicket(std::optional<std::string> ticket);
    // The key URL scheme whose key server is reached over "http://" ("skd").
    std::string fairplayCKCURLScheme() const;
    void setFairplayCKCURLScheme(std::string scheme);
    // The key URL scheme whose key server is reached over "https://" ("skds").
    std::string fairplayCKCSecureURLScheme() const;
    void setFairplayCKCSecureURLScheme(std::string scheme);
    std::optional<std::string> fairplayCertURLString() const;
    void setFairplayCertURLString(std::optional<std::string> urlString);
    // A certificate supplied from outside; it becomes the certificate in use
    // (none forgets the one in use, so that the next request fetches one).
    std::optional<std::string> fairplayCert() const;
    void setFairplayCert(std::optional<std::string> certificate);
    std::shared_ptr<QOLMFairPlayAssetLoaderDelegateSessionExpiryHandler> sessionExpiryDelegate() const;
    void setSessionExpiryDelegate(std::weak_ptr<QOLMFairPlayAssetLoaderDelegateSessionExpiryHandler> handler);
    std::shared_ptr<QOLMFairPlayAssetLoaderDelegateErrorHandler> errorDelegate() const;
    void setErrorDelegate(std::weak_ptr<QOLMFairPlayAssetLoaderDelegateErrorHandler> handler);

    // The application certificate: the one held, else downloaded now (a GET
    // of fairplayCertURLString; only a 2xx answer with a body counts, and a
    // failed download is tried again next time). The handler runs on the
    // calling thread before this returns.
    void fetchAppCertificateDataWithCompletionHandler(const CertificateHandler& handler);

    // --- AVAssetResourceLoaderDelegate ---
    // true when the key was delivered to the request; false when the request
    // was finished with an error.
    std::optional<bool> shouldWaitForLoadingOfRequestedResource(
        platform::AVAssetResourceLoader& loader,
        const std::shared_ptr<platform::AVAssetResourceLoadingRequest>& loadingRequest) override;
    // Tells the session-expiry handler first, then loads the key as above.
    std::optional<bool> shouldWaitForRenewalOfRequestedResource(
        platform::AVAssetResourceLoader& loader,
        const std::shared_ptr<platform::AVAssetResourceRenewalRequest>& renewalRequest) override;

    std::string className() const override { return "QOLMFairPlayAssetLoaderDelegate"; }

private:
    bool loadKey(const std::shared_ptr<platform::AVAssetResourceLoadingRequest>& request);
    bool fail(const std::shared_ptr<platform::AVAssetResourceLoadingRequest>& request, long long code,
              const std::string& description, platform::Value extraUserInfo = {});

    mutable std::mutex mutex_;
    std::optional<std::string> fairplaySessionId_;
    std::optional<std::string> fairplayTicket_;
    std::string fairplayCKCURLScheme_ = "skd";
    std::string fairplayCKCSecureURLScheme_ = "skds";
    std::optional<std::string> fairplayCertURLString_;
    std::optional<std::string> fairplayCert_;
    // The certificate in use; none until one was supplied or downloaded.
    std::optional<std::string> fetchedCertificate_;
    std::weak_ptr<QOLMFairPlayAssetLoaderDelegateSessionExpiryHandler> sessionExpiryDelegate_;
    std::weak_ptr<QOLMFairPlayAssetLoaderDelegateErrorHandler> errorDelegate_;
    // One download at a time, so that two callers fetch the certificate once.
    std::mutex certificateFetchMutex_;
};

using QOLMFairPlayAssetLoaderDelegatePtr = std::shared_ptr<QOLMFairPlayAssetLoaderDelegate>;
