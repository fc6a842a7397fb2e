#pragma once
// Addresses as they go on the wire. Addresses cut from the remote GBK pages (the pack, the carousel
// pictures, the update build) may hold Chinese, and the sites behind them know such names in GBK, so every
// transport sends the non-ASCII of an address as GBK, percent-encoded.
#include <string>
#include <string_view>

// `text` (UTF-8) with every byte that may not stand in a request line percent-encoded: controls, the space,
// DEL, and each non-ASCII character as its code page 936 bytes (one GBK cannot hold as "%3F"). Everything
// else, "%" of an existing escape included, stays as it is.
std::string GbkPercentEncoded(std::string_view text);

// The address with its path, query and fragment made so; scheme, user and host stay as they are.
std::string WireAddress(std::string_view url);

// As GbkPercentEncoded, and also the characters a strict address refuses ("\"<>\\^`{|}") and a "%" that
// does not start an escape, as a browser does with an address typed or clicked.
std::string BrowserPercentEncoded(std::string_view text);
// The address with its path, query and fragment made so; scheme, user and host stay as they are.
std::string BrowserAddress(std::string_view url);
