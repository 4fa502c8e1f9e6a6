// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/BrowserProxy.h"

#include <string_view>

namespace lexfall::posix {

// The browser proxy where Linux programs look for it: the http_proxy variable, then
// HTTP_PROXY, with no_proxy (or NO_PROXY) for the hosts reached directly. No proxy variable
// (or an empty one) means no browser proxy settings.
class EnvironmentProxy final : public BrowserProxy {
public:
    std::optional<BrowserProxyValues> Read() const override;
};

// A proxy variable's text as the browser's values: "host:port", "http://host:port/" and
// "http://user:password@host:port" all give the server "host:port", and "http://host" gives
// "host:80"; the scheme and any path are dropped, and the user name and password are
// percent-decoded. Without a user part the user name and password are empty. A scheme other than
// http ("socks5://...") makes the values Unusable.
BrowserProxyValues ProxyValuesFromVariable(std::string_view text);

} // namespace lexfall::posix
