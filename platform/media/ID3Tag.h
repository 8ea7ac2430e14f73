#pragma once

#include <string_view>
#include <vector>

#include "platform/media/AVMetadataItem.h"
#include "platform/media/CMTime.h"

namespace platform {

// The frames of one ID3v2 tag (versions 2.2 to 2.4), as the engine hands
// timed metadata to the player item: one item per frame in the "org.id3" key
// space, keyed by the frame identifier. Text frames give text ("TXXX" with
// its description as the "info" extra attribute), "PRIV" its data with the
// owner as "info", any other frame its raw data. Damaged or truncated tags
// give the frames read before the damage; something that is no tag gives none.
std::vector<AVMetadataItemPtr> metadataItemsOfID3Tag(std::string_view tag, const CMTime& time);

}  // namespace platform
