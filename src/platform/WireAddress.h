#pragma once
// Addresses as they go on the wire, and as a browser writes them. Addresses cut from the remote GBK pages
// (the pack, the carousel pictures, the update build) may hold Chinese, and the sites behind them know such
// names in GBK, so every transport sends the non-ASCII of an address as GBK, percent-encoded. A browser
// encodes as the WHATWG URL standard says: UTF-8 in the path, and in the query the encoding of the page a
// link was found on, UTF-8 for an address that comes from outside a page.
#include <string>
#include <string_view>

// `text` (UTF-8) with every byte that may not stand in a request line percent-encoded: controls, the space,
// DEL, and each non-ASCII character as its code page 936 bytes (one GBK cannot hold as "%3F"). Everything
// else, "%" of an existing escape included, stays as it is.
std::string GbkPercentEncoded(std::string_view text);

// The address with its path, query and fragment made so; scheme, user and host stay as they are.
std::string WireAddress(std::string_view url);

// The encoding a browser gives the query of an address.
enum class QueryEncoding {
    Utf8, // typed, handed over from outside a page, or found on a UTF-8 page
    Gbk,  // a link found on a GBK page
};

// The address as a browser writes it before it asks for it. In the path, the query and the fragment,
// non-ASCII is percent-encoded as UTF-8, in the query as `query` says (a character GBK lacks as the escaped
// "&#N;" a browser sends). Percent-encoded too is what the URL standard's path set holds (controls, the
// space, DEL, "\"<>^`{}") and, in the query, "'" of its special-query set; everywhere also "|" and a "%" that
// starts no escape, which a strict address refuses. A backslash stays as it is: a browser reads it as "/",
// where "%5C" would name another resource. Scheme, user and host stay; the host ends at "/", "?", "#" or "\".
std::string BrowserAddress(std::string_view url, QueryEncoding query = QueryEncoding::Utf8);

// What a browser requests for an address BrowserAddress wrote: a backslash of the path read as "/".
std::string BrowserRequestAddress(std::string_view browserAddress);
