#include "QOLMVMAPAdBreak.h"

std::string QOLMVMAPAdBreak::description() const {
    return "<QOLMVMAPAdBreak breakId=" + breakId_.value_or("(null)") + " timeOffset=" +
           timeOffsetStr_.value_or("(null)") + " adTagURI=" + adTagURIString_.value_or("(null)") + ">";
}
