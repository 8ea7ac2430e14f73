// JSON → Value against simdjson's own DOM parse of the same bytes.
// Goal: platform::json::parse within 3× of the DOM parse alone.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/foundation/JSON.h"

namespace {

// A document shaped like the app's feeds, about 1.5 MB: a page of stories,
// each a dictionary of strings, numbers, Booleans and a null, with nested
// dictionaries for dates, topics and image sizes and an array of tags.
const std::string& feedDocument() {
    static const std::string document = [] {
        std::string out = R"({"response":{"info":{"type":"latest","limit":2000,"start":0,"count":2000,)"
                          R"("topic":{"name":"Latest","slug":"latest"}},"data":{"main":[)";
        char buffer[2048];
        for (int i = 0; i < 1700; ++i) {
            if (i) out += ',';
            std::snprintf(
                buffer, sizeof buffer,
                R"({"typeName":"content_article","id":%d,"slug":"story-number-%d-about-the-harbor-n%d",)"
                R"("title":"Story %d: Harbor Town \"Council\" Approves a New Footbridge",)"
                R"("description":"The span over the Marrow River is due to open next autumn, caf\u00e9 owners say.",)"
                R"("permalink":"https://www.ztrnews.example/news/story-number-%d-about-the-harbor-n%d",)"
                R"("datePublished":{"date":"2026-12-16 14:%02d:00","timezone":"America/New_York"},)"
                R"("topic":{"name":"Community","slug":"community"},"score":%d.%02d,"breaking":%s,"sponsor":null,)"
                R"("tags":["harbor","council","t%d"],"images":{"thumb":{"path":"https://img.ztrnews.example/%d/thumb.png",)"
                R"("width":160,"height":90},"medium":{"path":"https://img.ztrnews.example/%d/medium.png","width":640,)"
                R"("height":360},"large":{"path":"https://img.ztrnews.example/%d/large.png","width":1280,"height":720}},)"
                R"("author":{"name":"Reporter %d","id":%d}})",
                i, i, i, i, i, i, i % 60, i % 100, i % 97, i % 7 == 0 ? "true" : "false", i % 13, i, i, i, i % 50,
                1000 + i % 50);
            out += buffer;
        }
        out += "]}}}";
        return out;
    }();
    return document;
}

// Each parse (and the freeing of the tree before it) is followed, off the
// clock, by simdjson's DOM parse of the same bytes: vs_dom is the ratio of
// the two sums, taken side by side so that it holds on a drifting machine.
void BM_PlatformJSONParse(benchmark::State& state) {
    const std::string& document = feedDocument();
    simdjson::dom::parser parser;
    platform::Value value;
    double ourSeconds = 0, domSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        platform::ErrorPtr error;
        value = platform::json::parse(document, &error);
        if (error || !value.isDictionary()) state.SkipWithError(error ? error->localizedDescription().c_str() : "parse failed");
        benchmark::DoNotOptimize(value);
        auto ours = std::chrono::steady_clock::now();
        state.PauseTiming();
        simdjson::dom::element root;
        if (parser.parse(document.data(), document.size()).get(root) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
        auto dom = std::chrono::steady_clock::now();
        ourSeconds += std::chrono::duration<double>(ours - start).count();
        domSeconds += std::chrono::duration<double>(dom - ours).count();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
    state.counters["vs_dom"] = domSeconds > 0 ? ourSeconds / domSeconds : 0;
}
BENCHMARK(BM_PlatformJSONParse)->Unit(benchmark::kMillisecond);

// The same, with the freeing of the previous tree kept out of the timing:
// simdjson's DOM keeps its buffers and frees nothing per document.
void BM_PlatformJSONParseOnly(benchmark::State& state) {
    const std::string& document = feedDocument();
    platform::Value previous;
    for (auto _ : state) {
        platform::ErrorPtr error;
        platform::Value value = platform::json::parse(document, &error);
        if (error || !value.isDictionary()) state.SkipWithError(error ? error->localizedDescription().c_str() : "parse failed");
        state.PauseTiming();
        previous = std::move(value);
        previous = platform::Value();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
}
BENCHMARK(BM_PlatformJSONParseOnly)->Unit(benchmark::kMillisecond);

// Dictionaries past the size of linear lookups build their table on the
// first read: one key read from each of 2,000 freshly parsed 40-key
// dictionaries, the parse kept out of the timing. Per dictionary, this is
// what a table costs the first reader.
void BM_LargeDictionaryFirstReads(benchmark::State& state) {
    static const std::string document = [] {
        std::string out = "[";
        for (int i = 0; i < 2000; ++i) {
            out += i ? ",{" : "{";
            // Keys whose last letters differ, which the parser tells apart
            // without a lookup: the table waits for the first read.
            for (int k = 0; k < 40; ++k)
                out += std::string(k ? ",\"field" : "\"field") + "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"[k] +
                       "\":" + std::to_string(i + k);
            out += "}";
        }
        return out + "]";
    }();
    for (auto _ : state) {
        state.PauseTiming();
        platform::Value list = platform::json::parse(document);
        state.ResumeTiming();
        long long sum = 0;
        for (const platform::Value& item : list.arrayRef()) sum += item["fieldn"].integerValue();
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        list = platform::Value();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2000);
}
BENCHMARK(BM_LargeDictionaryFirstReads)->Unit(benchmark::kMicrosecond);

void BM_SimdjsonDOMParse(benchmark::State& state) {
    const std::string& document = feedDocument();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(document.data(), document.size()).get(root) != simdjson::SUCCESS)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(document.size()));
}
BENCHMARK(BM_SimdjsonDOMParse)->Unit(benchmark::kMillisecond);

}  // namespace
