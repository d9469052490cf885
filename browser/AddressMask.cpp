#include "browser/AddressMask.h"

#include <algorithm>

namespace {

constexpr char kPasswordField[] = "pw";

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A query field's name as a server reads it: %XX sequences decoded, "+" a blank.
std::string DecodeName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 2 < name.size() && HexValue(name[i + 1]) >= 0 &&
            HexValue(name[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(name[i + 1]) * 16 + HexValue(name[i + 2]));
            i += 2;
        } else {
            out += name[i] == '+' ? ' ' : name[i];
        }
    }
    return out;
}

}  // namespace

std::string MaskPassword(const std::string& address) {
    // The query runs from the first "?" to the fragment's "#"; a "?" after the "#" is
    // part of the fragment.
    size_t queryEnd = std::min(address.find('#'), address.size());
    size_t queryStart = address.find('?');
    if (queryStart >= queryEnd)
        return address;

    std::string out = address.substr(0, queryStart + 1);
    size_t fieldStart = queryStart + 1;
    while (true) {
        size_t fieldEnd = address.find('&', fieldStart);
        if (fieldEnd == std::string::npos || fieldEnd > queryEnd)
            fieldEnd = queryEnd;
        std::string field = address.substr(fieldStart, fieldEnd - fieldStart);
        size_t equals = field.find('=');
        if (equals != std::string::npos && DecodeName(field.substr(0, equals)) == kPasswordField)
            out += field.substr(0, equals + 1) + kPasswordMask;
        else
            out += field;
        if (fieldEnd == queryEnd)
            break;
        out += '&';
        fieldStart = fieldEnd + 1;
    }
    return out + address.substr(queryEnd);
}
