#include "platform/HostText.h"

#include "platform/CodePage.h"

namespace vnl::platform {
namespace {

thread_local bool t_utf8HostText = false;

}  // namespace

Utf8HostText::Utf8HostText() : _previous(t_utf8HostText) { t_utf8HostText = true; }

Utf8HostText::~Utf8HostText() { t_utf8HostText = _previous; }

bool hostTextIsUtf8() { return t_utf8HostText; }

std::string hostToUtf8(const std::string& text) { return t_utf8HostText ? text : gbkToUtf8(text); }

std::string utf8ToHost(const std::string& text) { return t_utf8HostText ? text : utf8ToGbk(text); }

}  // namespace vnl::platform
