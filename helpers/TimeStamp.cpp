#include "helpers/TimeStamp.h"

#include <cstdio>

namespace vnl::helpers {

namespace {

template <typename... Fields>
std::string printed(const char* format, Fields... fields) {
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, format, fields...);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

// "YYYY-MM-DD hh:mm:ss", the text the other modes derive from.
std::string baseText(const vnl::platform::LocalTime& t) {
    return printed("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string withoutSeparators(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '-' && c != ':' && c != ' ') out.push_back(c);
    }
    return out;
}

}  // namespace

std::string timeStampText(int mode, const vnl::platform::LocalTime& t) {
    switch (mode) {
        case 1:
            return withoutSeparators(baseText(t));
        case 2: {
            std::string text = baseText(t);
            for (char& c : text) {
                if (c == ':' || c == ' ') c = '-';
            }
            return text;
        }
        case 3:
            return printed("%04d%02d%02d", t.year, t.month, t.day);
        case 4:
            return withoutSeparators(baseText(t)).substr(2);
        case 5:
            return printed("%02d%02d%02d%02d%02d", t.month, t.day, t.hour, t.minute, t.second);
        case 6:
            return std::to_string(t.minute) + std::to_string(t.second) + std::to_string(t.millisecond);
        case 7:
            return baseText(t) + "." + std::to_string(t.millisecond);
        default:
            return baseText(t);
    }
}

}  // namespace vnl::helpers
