// The floor the app's cold start is measured against: a process that makes
// the same start-up requests with libcurl (all at once, as the app does) and
// parses the JSON answers with simdjson, and nothing else.
//
//   coldstart_bare BASE_URL TARGET...
//
// Each TARGET is a path with its query; answers whose body starts with "{"
// or "[" are parsed. Exits 1 when a request fails or a JSON answer does not parse.

#include <curl/curl.h>
#include <simdjson.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct BareTransfer {
    std::string url;
    std::string body;
    CURL* easy = nullptr;
};

std::size_t bareAppend(char* bytes, std::size_t size, std::size_t count, void* user) {
    static_cast<BareTransfer*>(user)->body.append(bytes, size * count);
    return size * count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: coldstart_bare BASE_URL TARGET...\n");
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM* multi = curl_multi_init();
    // Fewer connections than the feed server has workers: a connection past
    // those waits for another's keep-alive to lapse (2 s), and the floor is to
    // measure the client, not that wait.
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 4L);
    std::vector<std::unique_ptr<BareTransfer>> transfers;
    for (int i = 2; i < argc; ++i) {
        auto t = std::make_unique<BareTransfer>();
        t->url = std::string(argv[1]) + argv[i];
        t->easy = curl_easy_init();
        curl_easy_setopt(t->easy, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(t->easy, CURLOPT_WRITEFUNCTION, bareAppend);
        curl_easy_setopt(t->easy, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(t->easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(t->easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_multi_add_handle(multi, t->easy);
        transfers.push_back(std::move(t));
    }
    int running = 0;
    do {
        curl_multi_perform(multi, &running);
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    } while (running > 0);

    int status = 0;
    while (true) {
        int left = 0;
        CURLMsg* message = curl_multi_info_read(multi, &left);
        if (!message) break;
        if (message->msg == CURLMSG_DONE && message->data.result != CURLE_OK) {
            std::fprintf(stderr, "coldstart_bare: %s\n", curl_easy_strerror(message->data.result));
            status = 1;
        }
    }
    simdjson::dom::parser dom;
    std::size_t values = 0;
    for (auto& t : transfers) {
        long code = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        if (code != 200) {
            std::fprintf(stderr, "coldstart_bare: %s answered %ld\n", t->url.c_str(), code);
            status = 1;
        }
        if (!t->body.empty() && (t->body[0] == '{' || t->body[0] == '[')) {
            // A DOM walk, so that every value is read as the app's parse reads it.
            simdjson::dom::element root;
            if (dom.parse(t->body).get(root) != simdjson::SUCCESS) {
                std::fprintf(stderr, "coldstart_bare: %s is not JSON\n", t->url.c_str());
                status = 1;
            } else {
                ++values;
            }
        }
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
    curl_multi_cleanup(multi);
    curl_global_cleanup();
    std::printf("coldstart_bare: %zu answers, %zu parsed\n", transfers.size(), values);
    return status;
}
