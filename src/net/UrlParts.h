#pragma once
// Taking an address apart the way the request routine needs it. An address may come with "http://",
// "https://" (in any letter case) or without a scheme.
#include <optional>
#include <string>
#include <string_view>

// The host in lower case. `reduceToDomain` keeps the last two labels; `keepPort` keeps ":port";
// `labelCount`, when given, selects the label-counting form instead.
std::string UrlHost(std::string_view url, bool reduceToDomain = false, bool keepPort = false,
                    std::optional<int> labelCount = std::nullopt);
// The port named in the address (0 for "host:"), else 443 for an "https" address and 80 for any other.
int UrlPort(std::string_view url);
// The object path with its query, in the letter case of the address; "/" when there is none.
std::string UrlPath(std::string_view url);
