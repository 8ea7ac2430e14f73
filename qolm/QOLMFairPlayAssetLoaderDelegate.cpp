#include "QOLMFairPlayAssetLoaderDelegate.h"

#include <vector>

#include "QOLMLogger.h"
#include "QOLMPlayerItem.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVAssetResourceLoader.h"
#include "platform/media/AVAssetResourceLoadingRequest.h"
#include "platform/media/AVError.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPSession.h"

using platform::Value;

namespace {

// The scheme exactly as the key URL writes it (the URL type lower-cases it).
std::string fairPlaySchemeAsWritten(const platform::URL& url) {
    const std::string& text = url.absoluteString();
    std::size_t colon = text.find(':');
    return colon == std::string::npos ? std::string() : text.substr(0, colon);
}

// The value of the first query item named exactly `name`; none when the
// item is missing or has no value.
std::optional<std::string> fairPlayQueryItemValue(const platform::URL& url, const std::string& name) {
    if (!url.hasQuery()) return std::nullopt;
    const std::string& query = url.query();
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t amp = query.find('&', start);
        std::string item = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        std::size_t equals = item.find('=');
        if (platform::percentDecode(item.substr(0, equals)) == name)
            return equals == std::string::npos ? std::nullopt
                                               : std::optional<std::string>(platform::percentDecode(item.substr(equals + 1)));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return std::nullopt;
}

}  // namespace

// Content items with FairPlay support exchange their keys through this class
// from the moment the framework is loaded.
[[maybe_unused]] static const bool kQOLMFairPlayAssetLoaderDelegateInstalled =
    (QOLMFairPlayAssetLoaderDelegate::install(), true);

void QOLMFairPlayAssetLoaderDelegate::install() {
    QOLMPlayerItem::setFairPlayAssetLoaderDelegateMaker(
        [] { return std::make_shared<QOLMFairPlayAssetLoaderDelegate>(); });
}

// --- Fields ---

std::optional<std::string> QOLMFairPlayAssetLoaderDelegate::fairplaySessionId() const {
    std::lock_guard lock(mutex_);
    return fairplaySessionId_;
}

void QOLMFairPlayAssetLoaderDelegate::setFairplaySessionId(std::optional<std::string> sessionId) {
    std::lock_guard lock(mutex_);
    fairplaySessionId_ = std::move(sessionId);
}

std::optional<std::string> QOLMFairPlayAssetLoaderDelegate::fairplayTicket() const {
    std::lock_guard lock(mutex_);
    return fairplayTicket_;
}

void QOLMFairPlayAssetLoaderDelegate::setFairplayTicket(std::optional<std::string> ticket) {
    std::lock_guard lock(mutex_);
    fairplayTicket_ = std::move(ticket);
}

std::string QOLMFairPlayAssetLoaderDelegate::fairplayCKCURLScheme() const {
    std::lock_guard lock(mutex_);
    return fairplayCKCURLScheme_;
}

void QOLMFairPlayAssetLoaderDelegate::setFairplayCKCURLScheme(std::string scheme) {
    std::lock_guard lock(mutex_);
    fairplayCKCURLScheme_ = std::move(scheme);
}

std::string QOLMFairPlayAssetLoaderDelegate::fairplayCKCSecureURLScheme() const {
    std::lock_guard lock(mutex_);
    return fairplayCKCSecureURLScheme_;
}

void QOLMFairPlayAssetLoaderDelegate::setFairplayCKCSecureURLScheme(std::string scheme) {
    std::lock_guard lock(mutex_);
    fairplayCKCSecureURLScheme_ = std::move(scheme);
}

std::optional<std::string> QOLMFairPlayAssetLoaderDelegate::fairplayCertURLString() const {
    std::lock_guard lock(mutex_);
    return fairplayCertURLString_;
}

void QOLMFairPlayAssetLoaderDelegate::setFairplayCertURLString(std::optional<std::string> urlString) {
    std::lock_guard lock(mutex_);
    fairplayCertURLString_ = std::move(urlString);
}

std::optional<std::string> QOLMFairPlayAssetLoaderDelegate::fairplayCert() const {
    std::lock_guard lock(mutex_);
    return fairplayCert_;
}

void QOLMFairPlayAssetLoaderDelegate::setFairplayCert(std::optional<std::string> certificate) {
    std::lock_guard lock(mutex_);
    fairplayCert_ = certificate;
    fetchedCertificate_ = certificate && !certificate->empty() ? certificate : std::nullopt;
}

std::shared_ptr<QOLMFairPlayAssetLoaderDelegateSessionExpiryHandler>
QOLMFairPlayAssetLoaderDelegate::sessionExpiryDelegate() const {
    std::lock_guard lock(mutex_);
    return sessionExpiryDelegate_.lock();
}

void QOLMFairPlayAssetLoaderDelegate::setSessionExpiryDelegate(
    std::weak_ptr<QOLMFairPlayAssetLoaderDelegateSessionExpiryHandler> handler) {
    std::lock_guard lock(mutex_);
    sessionExpiryDelegate_ = std::move(handler);
}

std::shared_ptr<QOLMFairPlayAssetLoaderDelegateErrorHandler> QOLMFairPlayAssetLoaderDelegate::errorDelegate() const {
    std::lock_guard lock(mutex_);
    return errorDelegate_.lock();
}

void QOLMFairPlayAssetLoaderDelegate::setErrorDelegate(
    std::weak_ptr<QOLMFairPlayAssetLoaderDelegateErrorHandler> handler) {
    std::lock_guard lock(mutex_);
    errorDelegate_ = std::move(handler);
}

// --- Certificate ---

void QOLMFairPlayAssetLoaderDelegate::fetchAppCertificateDataWithCompletionHandler(
    const CertificateHandler& handler) {
    std::optional<std::string> certificate;
    {
        std::lock_guard fetching(certificateFetchMutex_);
        std::optional<std::string> urlString;
        {
            std::lock_guard lock(mutex_);
            certificate = fetchedCertificate_;
            urlString = fairplayCertURLString_;
        }
        if (!certificate && urlString) {
            platform::HTTPRequest request(*urlString);
            request.setValue("application/x-x509-ca-cert", "Content-Type");
            qolmLog("FairPlay - getCertificateData API call - " + *urlString);
            platform::HTTPSession session;
            platform::HTTPResult result = session.fetchSynchronously(std::move(request));
            int status = result.response ? result.response->statusCode() : 0;
            // An error page is no certificate: what was not obtained is asked for again next time.
            if (!result.error && status >= 200 && status < 300 && !result.data.empty()) {
                certificate = std::move(result.data);
                std::lock_guard lock(mutex_);
                fetchedCertificate_ = certificate;
            }
        }
    }
    if (handler) handler(certificate);
}

// --- Key requests ---

std::optional<bool> QOLMFairPlayAssetLoaderDelegate::shouldWaitForLoadingOfRequestedResource(
    platform::AVAssetResourceLoader&, const std::shared_ptr<platform::AVAssetResourceLoadingRequest>& loadingRequest) {
    return loadKey(loadingRequest);
}

std::optional<bool> QOLMFairPlayAssetLoaderDelegate::shouldWaitForRenewalOfRequestedResource(
    platform::AVAssetResourceLoader&, const std::shared_ptr<platform::AVAssetResourceRenewalRequest>& renewalRequest) {
    // The handler may hand over a new ticket and session id for the renewal.
    if (auto handler = sessionExpiryDelegate()) handler->qolmFairPlayAssetLoaderDelegateSessionDidExpire(*this);
    return loadKey(renewalRequest);
}

bool QOLMFairPlayAssetLoaderDelegate::fail(const std::shared_ptr<platform::AVAssetResourceLoadingRequest>& request,
                                           long long code, const std::string& description, Value extraUserInfo) {
    auto error = platform::makeError(kQOLMFairPlayErrorDomain, code, description, std::move(extraUserInfo));
    // The handler hears first: finishing the request makes the item fail on
    // the main queue, and the handler must know by then why it failed.
    if (auto handler = errorDelegate()) handler->failedWith(*this, error);
    request->finishLoadingWithError(error);
    return false;
}

bool QOLMFairPlayAssetLoaderDelegate::loadKey(const std::shared_ptr<platform::AVAssetResourceLoadingRequest>& request) {
    if (!request) return false;
    if (!request->dataRequest()) {
        qolmLog("FairPlay - Failed to get instance of AVAssetResourceLoadingDataRequest (loadingRequest.dataRequest).");
        return fail(request, -50001, "Failed to get instance of AVAssetResourceLoadingDataRequest");
    }

    std::optional<std::string> certificate;
    fetchAppCertificateDataWithCompletionHandler(
        [&](const std::optional<std::string>& fetched) { certificate = fetched; });
    if (!certificate || certificate->empty()) {
        qolmLog("FairPlay - Failed to get Application Certificate from key server.");
        return fail(request, -50002, "Failed to get Application Certificate from key server");
    }

    const std::optional<platform::URL>& keyURL = request->requestURL();
    std::string plainScheme = fairplayCKCURLScheme();
    std::string secureScheme = fairplayCKCSecureURLScheme();
    std::string scheme = keyURL ? fairPlaySchemeAsWritten(*keyURL) : std::string();
    if (!keyURL || (scheme != plainScheme && scheme != secureScheme)) {
        qolmLog("FairPlay - CKC URI scheme name does not match our scheme.");
        return fail(request, -50003, "Fairplay CKC URI scheme does not match designated scheme");
    }

    std::optional<std::string> contentId = fairPlayQueryItemValue(*keyURL, "ContentId");
    if (!contentId || contentId->empty()) {
        qolmLog("FairPlay - No Asset Id found for CKC");
        return fail(request, -50004, "No Asset Id found for CKC");
    }

    platform::ErrorPtr spcError;
    std::optional<std::string> spc =
        request->streamingContentKeyRequestDataForApp(*certificate, *contentId, Value(), &spcError);
    if (!spc) {
        std::string reason = spcError ? spcError->localizedDescription() : std::string();
        qolmLog("FairPlay - Exception in License Retrieval - " + reason);
        Value userInfo = Value::dictionary();
        if (spcError) userInfo.set(platform::kUnderlyingErrorKey, spcError->userInfo()[platform::kUnderlyingErrorKey]);
        return fail(request, -50020, "Exception in License Retrieval - " + reason, userInfo);
    }
    qolmLog("FairPlay - Generating the SPC with the certificate succeeded for contentId : " + *contentId);

    // Only the scheme changes: host, path and query stay as the key URL has them.
    std::string keyServerURL = (scheme == secureScheme ? "https" : "http") +
                               keyURL->absoluteString().substr(scheme.size());

    std::optional<std::string> sessionId = fairplaySessionId();
    std::optional<std::string> ticket = fairplayTicket();
    if (!sessionId) {
        qolmLog("FairPlay - Missing session id");
        return fail(request, -50006, "Missing session id");
    }
    if (!ticket) {
        qolmLog("FairPlay - Missing ticket");
        return fail(request, -50007, "Missing ticket");
    }
    // Query values, so that neither can change the key server's URL; the log
    // never shows them.
    qolmLog("FairPlay - AssetDelegate CKC streamingUrl " + keyServerURL + "&SessionId=<redacted>&Ticket=<redacted>");
    keyServerURL += "&SessionId=" + platform::percentEncodeQueryValue(*sessionId) +
                    "&Ticket=" + platform::percentEncodeQueryValue(*ticket);

    platform::HTTPRequest keyRequest(keyServerURL, "POST");
    keyRequest.body = *spc;
    keyRequest.setValue("application/octet-stream", "Content-Type");
    platform::HTTPSession session;
    platform::HTTPResult result = session.fetchSynchronously(std::move(keyRequest));

    std::string transport = result.error ? ". Error - " + result.error->localizedDescription() : std::string();
    if (result.response && result.response->statusCode() != 200) {
        std::string code = std::to_string(result.response->statusCode());
        std::string text = "CKC Request returned http error - (HTTP Status Code : " + code + ")" + transport;
        qolmLog("FairPlay - " + text);
        return fail(request, -50008, text, Value::dictionary({{platform::kLocalizedFailureReasonErrorKey, Value(code)}}));
    }
    if (result.error) {
        qolmLog("FairPlay - CKC Request returned error" + transport);
        return fail(request, -50009, "CKC Request returned error" + transport);
    }
    if (!result.data.empty()) {
        request->dataRequest()->respondWithData(result.data);
        request->finishLoading();
        return true;
    }
    qolmLog("FairPlay - CKC Request response is empty" + transport);
    return fail(request, -50010, "CKC Request response found to be empty" + transport);
}
