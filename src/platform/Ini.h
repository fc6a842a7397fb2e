#pragma once
// INI files as the program keeps them: UTF-8, sections "[name]", lines "key=value", comments starting
// with ";". A UTF-8 BOM, CRLF or LF line ends and spaces around names, "=" and values are accepted.
// Sections and keys compare without regard to ASCII letter case; the first match counts.
#include <string>

// The value, with surrounding spaces removed and one pair of matching quotes taken off. Empty when the
// file, the section or the key is absent.
std::string ReadIniValue(const std::string& file, const std::string& section, const std::string& key);
// Sets the value, creating the file, section or key as needed and keeping every other line, comment and
// their order. The file is replaced whole (temporary file and rename). False when a name cannot be
// written as an INI line (line breaks, "]" in a section, "=" in a key, empty names) or the write fails.
bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value);
