#include "QOLMPlatformContentMBRVariant.h"

namespace {

using V = QOLMPlatformContentMBRVariant;

const qolm_kvc::Property<V> kProperties[] = {
    QOLM_KVC_PROPERTY(V, bitrate, setBitrate), QOLM_KVC_PROPERTY(V, height, setHeight),
    QOLM_KVC_PROPERTY(V, width, setWidth),     QOLM_KVC_PROPERTY(V, rate, setRate),
    QOLM_KVC_PROPERTY(V, src, setSrc),
};

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMPlatformContentMBRVariant, QOLMKeyValueCodingRoot,
                   std::span<const qolm_kvc::Property<V>>(kProperties))
