#include "platform/net/TrustStore.h"

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <mutex>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Singleton.h"

namespace platform {
namespace {

struct TrustState {
    std::mutex mutex;
    std::string added;
    std::shared_ptr<const std::string> bundle;
};

TrustState& trustState() {
    static TrustState* s = [] {
        auto* created = new TrustState();
        registerSingletonReset([created] {
            std::lock_guard lock(created->mutex);
            created->added.clear();
            created->bundle.reset();
        });
        return created;
    }();
    return *s;
}

// The authorities libcurl uses by default (its built-in CA file).
std::string systemAuthorities() {
    std::string path = "/etc/ssl/certs/ca-certificates.crt";
    if (CURL* probe = curl_easy_init()) {
        char* cainfo = nullptr;
        if (curl_easy_getinfo(probe, CURLINFO_CAINFO, &cainfo) == CURLE_OK && cainfo) path = cainfo;
        curl_easy_cleanup(probe);
    }
    return files::read(path).value_or("");
}

}  // namespace

bool TrustStore::addCertificatesPEM(std::string_view pem, ErrorPtr* error) {
    // Keep only what OpenSSL reads as certificates, re-written as clean PEM.
    std::string clean;
    BIO* in = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    BIO* out = BIO_new(BIO_s_mem());
    int count = 0;
    if (in && out) {
        while (X509* cert = PEM_read_bio_X509(in, nullptr, nullptr, nullptr)) {
            PEM_write_bio_X509(out, cert);
            X509_free(cert);
            ++count;
        }
        char* data = nullptr;
        long length = BIO_get_mem_data(out, &data);
        if (length > 0) clean.assign(data, static_cast<std::size_t>(length));
    }
    BIO_free(in);
    BIO_free(out);
    // The read that found no further certificate left an error on this thread's queue.
    ERR_clear_error();
    if (count == 0) {
        if (error) *error = makeError("NSOSStatusErrorDomain", -25257, "The certificate data is not valid.");
        return false;
    }
    auto& s = trustState();
    std::lock_guard lock(s.mutex);
    s.added += clean;
    s.bundle = std::make_shared<const std::string>(systemAuthorities() + "\n" + s.added);
    return true;
}

void TrustStore::removeAddedCertificates() {
    auto& s = trustState();
    std::lock_guard lock(s.mutex);
    s.added.clear();
    s.bundle.reset();
}

std::shared_ptr<const std::string> TrustStore::caBundle() {
    auto& s = trustState();
    std::lock_guard lock(s.mutex);
    return s.bundle;
}

}  // namespace platform
