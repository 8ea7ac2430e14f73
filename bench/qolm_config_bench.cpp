// The player configuration feed: parsing a realistic multi-module document
// into modules (and merging it as the load does) against bare expat reading
// the same bytes; and building a playback snapshot as the playlist manager
// does for every event. Goal: the parse within 2x of bare expat.

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstring>
#include <memory>
#include <string>

#include "QOLMAdModel.h"
#include "QOLMPlatformModel.h"
#include "QOLMSnapshot.h"
#include "QOLMVideoProgressInfo.h"
#include "operations/QOLMConfigOperation.h"
#include "operations/QOLMConfigParser.h"

namespace {

// About 40 modules of 6 to 20 params, with the classes and list sections a
// real configuration carries (some 40 KB).
const std::string& document() {
    static const std::string doc = [] {
        std::string d =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<qolconfig version=\"2.20\" network=\"mib\">\n"
            "  <modules>\n";
        const char* categories[] = {"tracking", "player", "ads", "internal"};
        for (int m = 0; m < 40; ++m) {
            std::string name = "Module" + std::to_string(m);
            if (m == 0) name = "CMSDataDefault";
            if (m == 1) name = "InternationalAdTagOverride";
            if (m == 2) name = "VideoSourceClassProperties";
            d += "    <module name=\"" + name + "\" enabled=\"" + (m % 5 ? "y" : "n") + "\" category=\"" +
                 categories[m % 4] + "\">\n";
            if (m == 0) d += "      <param name=\"MultipleAdsPos\" value=\"preroll;midroll;postroll\"/>\n";
            if (m == 1)
                d += "      <param name=\"LocationCheckURL\" value=\"https://geo.example.net/check?p=PARTNER\"/>\n";
            int params = 6 + (m * 7) % 15;
            for (int p = 0; p < params; ++p) {
                d += "      <param name=\"setting" + std::to_string(p) + "\" value=\"https://host" + std::to_string(m) +
                     ".example.net/path/" + std::to_string(p) + "?a=1&amp;b=two\"/>\n";
            }
            d += "    </module>\n";
        }
        d += "  </modules>\n  <classes>\n    <property name=\"videoSourceClassName\" value=\"PlatformVideoSource\"/>\n"
             "  </classes>\n  <list>\n";
        for (int i = 0; i < 6; ++i) {
            d += "    <listitem name=\"Source" + std::to_string(i) +
                 "\">\n"
                 "      <property name=\"retries\" value=\"2\"/>\n      <property name=\"timeout\" value=\"30\"/>\n"
                 "    </listitem>\n";
        }
        d += "  </list>\n</qolconfig>\n";
        return d;
    }();
    return doc;
}

// The parse as a load runs it: a new parser per document, the operation as
// its delegate merging the modules (with the "MultipleAdsPos" split).
void BM_ConfigParse(benchmark::State& state) {
    const std::string& doc = document();
    auto operation = std::make_shared<QOLMConfigOperation>();
    std::size_t modules = 0;
    for (auto _ : state) {
        QOLMConfigParser parser;
        parser.setParserDelegate(operation);
        parser.parseData(doc);
        modules = operation->configModules().count();
    }
    if (modules != 40) state.SkipWithError("unexpected module count");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_ConfigParse)->Unit(benchmark::kMicrosecond);

// Bare expat over the same bytes, its handlers reading every name and
// attribute (the least a reader of the document does).
struct Totals {
    std::size_t total = 0;
};
void XMLCALL expatStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* t = static_cast<Totals*>(data);
    t->total += std::strlen(name);
    for (const XML_Char** a = attributes; *a; a += 2) t->total += std::strlen(a[0]) + std::strlen(a[1]);
}
void XMLCALL expatEnd(void* data, const XML_Char* name) { static_cast<Totals*>(data)->total += std::strlen(name); }
void XMLCALL expatText(void* data, const XML_Char*, int length) {
    static_cast<Totals*>(data)->total += static_cast<std::size_t>(length);
}

void BM_BareExpat(benchmark::State& state) {
    const std::string& doc = document();
    Totals totals;
    for (auto _ : state) {
        XML_Parser p = XML_ParserCreate(nullptr);
        XML_SetUserData(p, &totals);
        XML_SetElementHandler(p, expatStart, expatEnd);
        XML_SetCharacterDataHandler(p, expatText);
        XML_Status status = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1);
        XML_ParserFree(p);
        if (status != XML_STATUS_OK) state.SkipWithError("parse failed");
    }
    benchmark::DoNotOptimize(totals.total);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(BM_BareExpat)->Unit(benchmark::kMicrosecond);

// A snapshot filled as for one event during an ad: the provider's content
// fields, then the manager's playback fields with the copies they take.
void BM_BuildSnapshot(benchmark::State& state) {
    auto ad = std::make_shared<QOLMAdModel>();
    ad->setAdID("ad-123");
    ad->setAdTitle("A thirty-second spot");
    ad->setAdDuration(30);
    ad->setAdPositionInPod(1);
    ad->setTotalAdsInPod(2);
    auto progress = std::make_shared<QOLMVideoProgressInfo>();
    progress->setCurrentTime(12.5);
    auto platformModel = std::make_shared<QOLMPlatformModel>();
    platform::Value bucket = platform::Value::dictionary({{"reg", "sub,pay"}, {"tier", "gold"}});
    platform::Value cues = platform::Value::array({0, 300.0, 600.0, -1});
    platform::Value tracks = platform::Value::array({"English", "Spanish"});
    platform::Value customProps = platform::Value::dictionary({{"screen", "vod"}});
    for (auto _ : state) {
        auto snapshot = std::make_shared<QOLMSnapshot>();
        snapshot->setCurrentResourceProviderClassName("QOLMIMAResourceProvider");
        snapshot->setContentVideoTitle("Evening news: the day in review");
        snapshot->setPartner("ztrn");
        snapshot->setPID("Xy12_AbCdEf");
        snapshot->setMBRURLString("https://link.example.net/s/abc/$PID$?format=SMIL&formats=m3u");
        snapshot->setVideoSubscriptionLevel("free");
        snapshot->setUserId("user-42");
        snapshot->setSubscriptionStatus("reg|sub,reg|pay");
        snapshot->setSubscriptionStatusBucket(bucket);
        snapshot->setMediaId("123456");
        snapshot->setMediaAssetId("asset-1");
        snapshot->setMediaAssetTypeId("595");
        snapshot->setNetwk("mib");
        snapshot->setAppSection("news");
        snapshot->setPlatformModel(platformModel);
        snapshot->setCustomAppProps(customProps);
        snapshot->setAdCallURLString("https://ads.example.net/call?iu=/1/ztr&cust_params=a%3D1");
        snapshot->setAdCuePoints(cues);
        snapshot->setAssetType("m3u8");
        snapshot->setResolvedContentURLString("https://cdn.example.net/video/master.m3u8");
        snapshot->setResolvedClosedCaptionURLString("https://cdn.example.net/video/captions.xml");
        snapshot->setAdModel(ad);
        snapshot->setSessionTime(-42.5);
        snapshot->setNumberOfPlays(1);
        snapshot->setNumberOfAdPlays(1);
        snapshot->setVideoProgressInfo(progress);
        snapshot->setSeekDuration(0);
        snapshot->setWebVTTCaptionTracks(tracks);
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_BuildSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
