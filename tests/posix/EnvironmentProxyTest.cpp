// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/EnvironmentProxy.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lexfall::posix {
namespace {

// The forms a proxy variable takes, as the browser's values.
TEST(EnvironmentProxyTest, VariableFormsGiveHostPortAndDecodedCredentials) {
    struct Case {
        const char* text;
        const char* server;
        std::optional<std::string> user;
        std::optional<std::string> password;
    };
    const Case cases[] = {
        {"proxy.lan:3128", "proxy.lan:3128", "", ""},
        {"http://10.0.0.1:8080/", "10.0.0.1:8080", "", ""},
        {"http://10.0.0.1:8080/some/path?x#y", "10.0.0.1:8080", "", ""},
        {"http://proxy.example.lan:3128", "proxy.example.lan:3128", "", ""},
        {"http://joe:s%40cret%3a@proxy:3128", "proxy:3128", "joe", "s@cret:"},
        {"http://j%20oe@proxy:3128/", "proxy:3128", "j oe", ""},
        {"HTTP://proxy", "proxy:80", "", ""},
        {"http://user:pw@host/", "host:80", "user", "pw"},
        {"proxy.lan", "proxy.lan:80", "", ""},
        {"http://a:b:c@h:1", "h:1", "a", "b:c"},
        {"http://u:100%@h:1", "h:1", "u", "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const BrowserProxyValues values = ProxyValuesFromVariable(c.text);
        EXPECT_EQ(values.ProxyServer, c.server);
        EXPECT_EQ(values.ProxyUsername, c.user);
        EXPECT_EQ(values.ProxyPassword, c.password);
        EXPECT_FALSE(values.Unusable);
    }
}

// Only an HTTP proxy is used; anything else is reported, naming the scheme.
TEST(EnvironmentProxyTest, OtherSchemesAreNotTakenForAnHttpProxy) {
    for (const char* text : {"socks5://joe:pw@proxy:1080", "socks5h://proxy:1080", "https://p:1"}) {
        SCOPED_TRACE(text);
        const BrowserProxyValues values = ProxyValuesFromVariable(text);
        ASSERT_TRUE(values.Unusable);
        EXPECT_NE(values.Unusable->find(std::string(text).substr(0, std::string(text).find("://"))),
                  std::string::npos);
        EXPECT_FALSE(values.ProxyServer);
        EXPECT_FALSE(values.ProxyUsername);
    }
}

// http_proxy first, then HTTP_PROXY; neither (or only empty ones) means no browser settings.
TEST(EnvironmentProxyTest, ReadsHttpProxyThenTheUpperCaseName) {
    const EnvironmentProxy proxy;
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    EXPECT_FALSE(proxy.Read());
    setenv("http_proxy", "", 1);
    EXPECT_FALSE(proxy.Read());
    setenv("HTTP_PROXY", "upper:1", 1);
    EXPECT_EQ(proxy.Read()->ProxyServer, "upper:1");
    setenv("http_proxy", "lower:2", 1);
    EXPECT_EQ(proxy.Read()->ProxyServer, "lower:2");
    EXPECT_FALSE(proxy.Read()->NoProxy);
    setenv("NO_PROXY", "upper.lan", 1);
    EXPECT_EQ(proxy.Read()->NoProxy, "upper.lan");
    setenv("no_proxy", "localhost,.lan", 1);
    EXPECT_EQ(proxy.Read()->NoProxy, "localhost,.lan");
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
}

} // namespace
} // namespace lexfall::posix
