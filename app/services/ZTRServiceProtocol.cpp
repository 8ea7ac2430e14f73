#include "services/ZTRServiceProtocol.h"

namespace {

thread_local ZTRServiceProtocol::ResponseScope* serviceProtocolCurrentScope = nullptr;

}  // namespace

ZTRServiceProtocol::ResponseScope::ResponseScope() : outer_(serviceProtocolCurrentScope) {
    serviceProtocolCurrentScope = this;
}

ZTRServiceProtocol::ResponseScope::~ResponseScope() { serviceProtocolCurrentScope = outer_; }

void ZTRServiceProtocol::rejectResponse() {
    if (serviceProtocolCurrentScope) serviceProtocolCurrentScope->rejected_ = true;
}
