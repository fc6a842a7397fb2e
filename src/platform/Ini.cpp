/*
 * Reads and changes single values in INI text while every other byte of the file stays as it was.
 * The text is split into lines that keep their own endings, plus any leading byte-order mark; Find
 * locates the section and key, and a write edits one line or inserts one before joining the lines
 * back into bytes for WriteFileBytes. Section and key names match ignoring ASCII case, and only
 * the first matching section and the first matching key in it count. `iniMutex` is held from the
 * read to the end of the write, so two writers in this process cannot lose each other's change.
 */
#include "platform/Ini.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <mutex>
#include <optional>
#include <vector>

namespace {

// A leading mark is kept in `IniFile::bom` and written back.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Writers in different threads must not lose each other's changes.
std::mutex iniMutex;

struct IniLine {
    std::string text; // as in the file, without its line break
    std::string ending;
};

struct IniFile {
    std::string bom;
    std::vector<IniLine> lines;
    // Set from the first line ending in the file, so inserted lines match it; "\n" when the file
    // has none.
    std::string newline = "\n";
};

IniFile ParseIni(const Bytes& bytes) {
    IniFile ini;
    std::string_view rest = bytes;
    if (rest.starts_with(kBom)) {
        ini.bom = kBom;
        rest.remove_prefix(kBom.size());
    }
    bool newlineSeen = false;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        std::string ending = end == std::string_view::npos ? "" : "\n";
        // "\r" counts as part of the ending only before "\n": "a=1\r\nb=2" gives "a=1" with "\r\n"
        // and "b=2" with "", and `newline` becomes "\r\n".
        if (!line.empty() && line.back() == '\r' && !ending.empty()) {
            line.remove_suffix(1);
            ending = "\r\n";
        }
        if (!newlineSeen && !ending.empty()) {
            ini.newline = ending;
            newlineSeen = true;
        }
        ini.lines.push_back({std::string(line), ending});
        // A last line with no break keeps an empty ending, so the file is rebuilt byte for byte.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return ini;
}

// Only A–Z are folded; any other bytes, UTF-8 included, must match exactly.
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The section name of a "[name]" line, nothing for any other line.
std::optional<std::string> SectionName(const std::string& line) {
    const std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[')
        return std::nullopt;
    const size_t close = trimmed.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    // "[ Main ] ; x" gives "Main": the name is trimmed and text after "]" is ignored. "[]" gives
    // "".
    return Trim(std::string_view(trimmed).substr(1, close - 1));
}

bool IsComment(const std::string& line) {
    const std::string trimmed = TrimLeft(line);
    return !trimmed.empty() && trimmed.front() == ';';
}

// Key and raw value of a "key=value" line.
bool SplitKeyLine(const std::string& line, std::string& key, std::string& value) {
    // Comment and section lines never count as key lines, even with "=" in them.
    if (IsComment(line) || SectionName(line))
        return false;
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return false;
    key = Trim(std::string_view(line).substr(0, equals));
    // Key and value are trimmed, so "k = v" and "k=v" read the same.
    value = Trim(std::string_view(line).substr(equals + 1));
    return !key.empty();
}

std::string Unquote(const std::string& value) {
    // Only a matching outer pair is removed: "'a'" gives "a", while "\"a'" and a lone "\"" stay as
    // they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Quotes a value that would not read back as itself written bare.
std::string QuoteIfNeeded(const std::string& value) {
    if (value.empty())
        return value;
    // Example: " a" would read back trimmed, so it is written as "\" a\""; "'x'" would lose its
    // quotes, so it is written as "\"'x'\"". Both read back unchanged.
    const bool edgeSpace = Trim(value) != value;
    const bool looksQuoted = Unquote(value) != value;
    return edgeSpace || looksQuoted ? "\"" + value + "\"" : value;
}

struct Place {
    int sectionLine = -1; // index of the "[section]" line
    int keyLine = -1;
    // Starts at the section line, so a key added to an empty section lands right under its header.
    // Blank lines are not counted, so an added key goes before the blank lines that follow the
    // section.
    int lastContentLine = -1; // last key or comment line of the section
};

Place Find(const IniFile& ini, const std::string& section, const std::string& key) {
    Place place;
    bool inside = false;
    for (int i = 0; i < static_cast<int>(ini.lines.size()); ++i) {
        const std::string& line = ini.lines[i].text;
        if (const auto name = SectionName(line)) {
            // Scanning ends at the next header, so a key under a later section of the same name is
            // never found.
            if (inside)
                break; // only the first section of that name counts
            if (EqualsIgnoreAsciiCase(*name, section)) {
                inside = true;
                place.sectionLine = place.lastContentLine = i;
            }
            continue;
        }
        if (!inside)
            continue;
        if (!Trim(line).empty())
            place.lastContentLine = i;
        std::string lineKey, value;
        if (place.keyLine < 0 && SplitKeyLine(line, lineKey, value) && EqualsIgnoreAsciiCase(lineKey, key))
            place.keyLine = i;
    }
    return place;
}

bool Writable(const std::string& section, const std::string& key, const std::string& value) {
    const std::string trimmedSection = Trim(section), trimmedKey = Trim(key);
    if (trimmedSection.empty() || trimmedKey.empty())
        return false;
    for (const std::string* text : {&section, &key, &value})
        if (text->find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            return false;
    // A "]" in the section would end its header early, an "=" in the key would move the split, and
    // a key starting with ";" or "[" would read back as a comment or a header.
    return section.find(']') == std::string::npos && key.find('=') == std::string::npos &&
           trimmedKey.front() != ';' && trimmedKey.front() != '[';
}

} // namespace

std::string ReadIniValue(const std::string& file, const std::string& section, const std::string& key) {
    std::lock_guard lock(iniMutex);
    const IniFile ini = ParseIni(ReadFileBytes(file));
    const Place place = Find(ini, Trim(section), Trim(key));
    // A missing key gives "", the same as an empty value.
    if (place.keyLine < 0)
        return {};
    std::string lineKey, value;
    SplitKeyLine(ini.lines[place.keyLine].text, lineKey, value);
    return Unquote(value);
}

bool WriteIniValue(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& value) {
    // Checked before the lock is taken; a refused value leaves the file untouched.
    if (!Writable(section, key, value))
        return false;
    const std::string sectionName = Trim(section), keyName = Trim(key);
    std::lock_guard lock(iniMutex);
    IniFile ini = ParseIni(ReadFileBytes(file));
    const Place place = Find(ini, sectionName, keyName);
    const std::string written = QuoteIfNeeded(value);
    if (place.keyLine >= 0) {
        IniLine& line = ini.lines[place.keyLine];
        // The key keeps its spelling and indentation; only the value changes.
        line.text = line.text.substr(0, line.text.find('=') + 1) + written;
    } else {
        const IniLine keyLine{keyName + "=" + written, ini.newline};
        if (place.sectionLine >= 0) {
            IniLine& before = ini.lines[place.lastContentLine];
            // The line before the insertion may be the file's last and have no break; giving it
            // one keeps the two lines apart.
            if (before.ending.empty())
                before.ending = ini.newline;
            ini.lines.insert(ini.lines.begin() + place.lastContentLine + 1, keyLine);
        } else {
            // A missing section is appended at the end of the file, with its header and then the
            // key.
            if (!ini.lines.empty() && ini.lines.back().ending.empty())
                ini.lines.back().ending = ini.newline;
            ini.lines.push_back({"[" + sectionName + "]", ini.newline});
            ini.lines.push_back(keyLine);
        }
    }
    // The byte-order mark is written back only when the file had one.
    Bytes bytes = ini.bom;
    for (const IniLine& line : ini.lines)
        bytes += line.text + line.ending;
    return WriteFileBytes(file, bytes);
}
