#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model_managers/ZTRModelManager.h"

// What the two search managers share: the request text the result screens
// compose, the page load through the search service, and the readings of a
// result that both display dictionaries use. Each device form builds its
// own dictionary per result (buildResult).
//
// Reads are lenient: a JSON null or a value of the wrong kind on a path
// reads as absent. Only a title or description that is not text makes its
// result unusable; that result is left out and the next one taken.
class ZTRSearchBaseManager : public ZTRModelManager {
public:
    // Results asked for per page, on both devices.
    static constexpr unsigned long kPageSize = 24;

    // The request text of one page: the start index (results of this list
    // already held), "&q=", the term percent-encoded as a query value, and on
    // the iPad while a filter is chosen "&contentType=" and its word
    // ("article", "video" or "gallery").
    static std::string requestString(std::size_t start, std::string_view term,
                                     const std::optional<std::string>& contentType = std::nullopt);

    // serializeModel:forType: turns the answer's response.data into
    // `videosList` (an empty list when the request text is not a text or the
    // data is missing or empty) and stamps the time.
    void serializeModel(const platform::Value& response, const platform::Value& requestText);
    // Without a request text: the answer read as for a text one.
    void serializeModel(const platform::Value& response) override;

    // The display dictionaries of the last page parsed, in the answer's order.
    const platform::Value& videosList() const { return videosList_; }

    std::string className() const override { return "ZTRSearchBaseManager"; }

protected:
    ZTRSearchBaseManager() = default;

    // loadModel:limit:withBlock: on the shared manager `shared` gives: the
    // request goes to the search service; on success the manager parses the
    // answer and the block gets `videosList` and no error; on failure a DEBUG
    // "Error: %@" and the block gets no list and the error, the list staying.
    using SharedGetter = std::function<std::shared_ptr<ZTRSearchBaseManager>()>;
    static void searchLoad(SharedGetter shared, const Type& type, unsigned long limit, Block block);

    // One result's display dictionary; none when the result cannot be shown.
    virtual platform::Value buildResult(const platform::Value& result) const = 0;

    // --- Readings both forms use ---

    // The short display date of datePublished in its zone; the empty text
    // when the date or the zone is empty or the date does not read.
    static std::string displayDate(const platform::Value& result);
    // "date     topic     " of the display date and the topic name; a
    // missing topic name leaves its place empty.
    static std::string dateAndTopicText(const std::string& date, const platform::Value& topicName);
    // A title or description: absent (none), or text; anything else makes
    // the result unusable (nullopt).
    static std::optional<platform::Value> textField(const platform::Value& value);
    // A video's media id and 360 flag (quickView.files.data), or with
    // `relatedVideo` an article's related video id; the empty text otherwise.
    struct MediaId {
        platform::Value id{""};
        platform::Value is360;
    };
    static MediaId mediaId(const platform::Value& result, bool relatedVideo);

private:
    platform::Value videosList_ = platform::Value::array();
};
