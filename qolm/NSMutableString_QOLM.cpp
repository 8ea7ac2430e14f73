#include "NSMutableString_QOLM.h"

#include "NSString_QOLM.h"

void NSMutableString_QOLM::QOLM_appendParameter(std::string& self, const platform::Value& parameter) {
    if (parameter.isNone() || parameter.isNull()) return;
    // What "%@" prints: the text of a string, the description of anything else.
    std::string text = parameter.description();
    if (NSString_QOLM::QOLM_isEmpty(self) || (!self.empty() && self.back() == '&')) {
        self += text;
    } else {
        self += "&" + text;
    }
}
