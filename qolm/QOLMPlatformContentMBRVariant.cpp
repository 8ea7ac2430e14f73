#include "QOLMPlatformContentMBRVariant.h"

namespace {

using PlatformMBRVariant = QOLMPlatformContentMBRVariant;

const qolm_kvc::Property<PlatformMBRVariant> kPlatformContentMBRVariantProperties[] = {
    QOLM_KVC_PROPERTY(PlatformMBRVariant, bitrate, setBitrate),
    QOLM_KVC_PROPERTY(PlatformMBRVariant, height, setHeight),
    QOLM_KVC_PROPERTY(PlatformMBRVariant, width, setWidth),
    QOLM_KVC_PROPERTY(PlatformMBRVariant, rate, setRate),
    QOLM_KVC_PROPERTY(PlatformMBRVariant, src, setSrc),
};

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMPlatformContentMBRVariant, QOLMKeyValueCodingRoot,
                   std::span<const qolm_kvc::Property<PlatformMBRVariant>>(kPlatformContentMBRVariantProperties))
