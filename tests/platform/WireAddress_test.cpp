/*
 * Checks that WireAddress leaves printable ASCII as it is and percent-encodes spaces, CR, LF and
 * 0x7F. It turns every other character into its GBK bytes, each written as %XX. An existing escape
 * such as %41 is kept unchanged.
 */
#include "platform/WireAddress.h"

#include <gtest/gtest.h>

TEST(WireAddress, NonAsciiGoesOutAsGbkPercentEncoded) {
    const struct {
        const char* address;
        const char* wire;
    } cases[] = {
        {"http://127.0.0.1:8080/资源.zip", "http://127.0.0.1:8080/%D7%CA%D4%B4.zip"},
        {"http://h/a b?名=值&x=%41#片", "http://h/a%20b?%C3%FB=%D6%B5&x=%41#%C6%AC"},
        {"https://h:443", "https://h:443"},
        {"http://h?q=资", "http://h?q=%D7%CA"},
        {"h/资", "h/%D7%CA"},
        {"http://h/line\r\nX-Evil: 1", "http://h/line%0D%0AX-Evil:%201"},
        {"http://h/😀?a", "http://h/%3F?a"}, // a character GBK lacks cannot start a query
        {"http://h/\x7F", "http://h/%7F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WireAddress(c.address), c.wire) << c.address;
}
