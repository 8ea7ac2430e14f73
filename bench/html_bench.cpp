// The HTML import of a page of distinct links (each its own style: link,
// underline, colour), 2,000 against 8,000 of them. Goal: four times the links
// take about four times the time (a ratio near 4, well under 8), since web
// views import their pages on the main queue when they finish loading.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/HTMLImporter.h"
#include "platform/text/MutableAttributedString.h"

namespace {

std::string htmlBenchLinks(int count) {
    std::string html = "<p>";
    for (int i = 0; i < count; ++i) html += "<a href=\"https://example.com/" + std::to_string(i) + "\">x</a> ";
    return html + "</p>";
}

void BM_HTMLDistinctLinks(benchmark::State& state) {
    const std::string html = htmlBenchLinks(static_cast<int>(state.range(0)));
    std::size_t length = 0;
    for (auto _ : state) {
        platform::HTMLImporter::Statistics statistics;
        auto text = platform::HTMLImporter::attributedStringFromHTML(html, {}, &statistics);
        if (!text || statistics.fellBackToText) {
            state.SkipWithError("the import fell back to text");
            break;
        }
        length += text->length();
    }
    benchmark::DoNotOptimize(length);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_HTMLDistinctLinks)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
