#include "net/RegexObject.h"

#include "platform/LargePages.h"
#include "platform/Text.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <vector>

struct RegexInstance {
    std::string pattern;
    bool accepted = false; // the engine compiled the pattern
};

// Offsets of every match into the subject: per match, (groupCount + 1) start/end pairs, group 0 first;
// PCRE2_UNSET marks a group that took no part.
struct RegexMatchSet {
    std::shared_ptr<const std::string> subject;
    int groupCount = 0;
    std::vector<PCRE2_SIZE> offsets;

    int count() const { return static_cast<int>(offsets.size() / pairsPerMatch()); }
    size_t pairsPerMatch() const { return 2 * (static_cast<size_t>(groupCount) + 1); }
    // Match k (0-based), group g (0 = whole match); "" when unset.
    std::string text(int k, int g) const {
        const PCRE2_SIZE* pair = &offsets[k * pairsPerMatch() + 2 * g];
        if (pair[0] == PCRE2_UNSET || pair[1] < pair[0])
            return {};
        return subject->substr(pair[0], pair[1] - pair[0]);
    }
};

namespace {

// Lowers the heap a single run may take, so a pathological pattern over a large page fails instead of
// exhausting memory. The backtracking step limit keeps PCRE2's default.
constexpr uint32_t kHeapLimitKiB = 64 * 1024;

template <typename T, void (*Free)(T*)> struct PcreDeleter {
    void operator()(T* p) const { Free(p); }
};
using CompileContext =
    std::unique_ptr<pcre2_compile_context, PcreDeleter<pcre2_compile_context, pcre2_compile_context_free>>;
using Code = std::unique_ptr<pcre2_code, PcreDeleter<pcre2_code, pcre2_code_free>>;
using MatchData = std::unique_ptr<pcre2_match_data, PcreDeleter<pcre2_match_data, pcre2_match_data_free>>;
using MatchContext =
    std::unique_ptr<pcre2_match_context, PcreDeleter<pcre2_match_context, pcre2_match_context_free>>;
using JitStack = std::unique_ptr<pcre2_jit_stack, PcreDeleter<pcre2_jit_stack, pcre2_jit_stack_free>>;

// Room for the compiled matcher's backtracking beyond the 32 KiB it takes from the machine stack; made only
// for a run that needs it, since mapping it for every run cost more than a small page's whole match. A run
// that needs more still is done again by the interpreter, whose own bound is the heap limit, so JIT never
// changes a result.
constexpr size_t kJitStackStart = 32 * 1024;
constexpr size_t kJitStackMax = 4 * 1024 * 1024;

// Length of what begins at `i` and stands for itself whatever it holds: an escape, a \Q..\E run, a \p{..}
// property or a (?#..) comment; 0 for anything else.
size_t OpaqueLength(std::string_view pattern, size_t i) {
    const std::string_view rest = pattern.substr(i);
    auto through = [&](std::string_view end, size_t from) {
        const size_t at = rest.find(end, from);
        return at == std::string_view::npos ? rest.size() : at + end.size();
    };
    if (rest.starts_with("(?#"))
        return through(")", 3);
    if (rest.size() < 2 || rest[0] != '\\')
        return 0;
    switch (rest[1]) {
    case 'Q':
        return through("\\E", 2);
    case 'c':
        return std::min<size_t>(3, rest.size());
    case 'p':
    case 'P':
        return rest.size() > 2 && rest[2] == '{' ? through("}", 3) : 2;
    default:
        return 2;
    }
}

// A quantifier starts at `next`.
bool Quantified(std::string_view pattern, size_t next) {
    if (next >= pattern.size())
        return false;
    const char q = pattern[next];
    return q == '*' || q == '+' || q == '?' ||
           (q == '{' && next + 1 < pattern.size() && pattern[next + 1] >= '0' && pattern[next + 1] <= '9');
}

// The scripting dialect ends a line at a carriage return as well as at a line feed, while "." still takes a
// carriage return. No newline setting of PCRE2 gives both, so under multiline "^" and "$" become
// look-arounds for either character.
std::string WithLineAnchors(std::string_view pattern) {
    std::string out;
    bool inClass = false;
    size_t lastOpen = std::string_view::npos; // where the last group began
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (const size_t n = inClass && c == '(' ? 0 : OpaqueLength(pattern, i)) {
            out.append(pattern.substr(i, n));
            i += n - 1;
        } else if (inClass) {
            // A POSIX class such as [:alpha:] does not end the class at its own "]".
            const std::string_view rest = pattern.substr(i);
            if (rest.size() > 2 && c == '[' && (rest[1] == ':' || rest[1] == '.' || rest[1] == '=')) {
                const size_t end = rest.find(std::string{rest[1], ']'}, 2);
                if (end != std::string_view::npos &&
                    rest.substr(0, end).find(']') == std::string_view::npos) {
                    out.append(rest.substr(0, end + 2));
                    i += end + 1;
                    continue;
                }
            }
            inClass = c != ']';
            out += c;
        } else if (c == '[') {
            inClass = true;
            out += c;
        } else if (c == '^' && i >= 2 && lastOpen == i - 2 && pattern[i - 1] == '?') {
            out += c; // "(?^" resets options
        } else if ((c == '^' || c == '$') && Quantified(pattern, i + 1)) {
            out += c; // left as it is, so the engine refuses the repeated anchor as before
        } else if (c == '^') {
            out += "(?<![^\\r\\n])";
        } else if (c == '$') {
            out += "(?![^\\r\\n])";
        } else {
            if (c == '(')
                lastOpen = i;
            out += c;
        }
    }
    return out;
}

Code Compile(const std::string& pattern, bool ignoreCase, bool multiline) {
    CompileContext context(pcre2_compile_context_create(nullptr));
    if (!context)
        return nullptr;
    // "." stops only at a line feed; line ends for "^" and "$" are handled by WithLineAnchors.
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
    pcre2_set_compile_extra_options(context.get(), PCRE2_EXTRA_ALT_BSUX);
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF |
                       PCRE2_ALLOW_EMPTY_CLASS | PCRE2_NEVER_BACKSLASH_C;
    if (ignoreCase)
        options |= PCRE2_CASELESS;
    // Without multiline "$" is the very end, as in the scripting engine, not also before a last "\n".
    options |= multiline ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    const std::string compiled = multiline ? WithLineAnchors(pattern) : pattern;
    Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(compiled.data()), compiled.size(), options, &error,
                            &errorOffset, context.get()));
    // Machine code for the pattern where the library can make it; matching falls back to the interpreter
    // by itself otherwise.
    if (code)
        pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
    return code;
}

// Past one whole UTF-8 character (or one stray byte of an invalid sequence).
size_t NextCharacter(const std::string& text, size_t pos) {
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
        ++pos;
    return pos;
}

// Every non-overlapping match from left to right (only the first without `global`). An empty match moves the
// next search one character on, so it can neither repeat nor be followed by a match that starts inside it.
std::shared_ptr<const RegexMatchSet> Execute(const pcre2_code* code,
                                             std::shared_ptr<const std::string> subject, bool global) {
    uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    MatchData data(pcre2_match_data_create_from_pattern(code, nullptr));
    MatchContext context(pcre2_match_context_create(nullptr));
    if (!data || !context)
        return nullptr;
    pcre2_set_heap_limit(context.get(), kHeapLimitKiB);
    JitStack jitStack;

    auto set = std::make_shared<RegexMatchSet>();
    set->subject = subject;
    set->groupCount = static_cast<int>(captures);
    const std::string& text = *subject;
    const auto* units = reinterpret_cast<PCRE2_SPTR>(text.data());
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    const size_t perMatch = set->pairsPerMatch();
    // Compiled machine code takes invalid UTF-8 in its stride (PCRE2_MATCH_INVALID_UTF) and checks
    // nothing. The interpreter would check the subject from each match's start to the end, which made
    // global matching grow with the square of the subject, so for it the check is made once, here.
    size_t jitSize = 0;
    const bool jit = pcre2_pattern_info(code, PCRE2_INFO_JITSIZE, &jitSize) == 0 && jitSize > 0;
    std::optional<uint32_t> interpreterOptions;
    const auto interpret = [&](size_t from) {
        if (!interpreterOptions)
            interpreterOptions = PCRE2_NO_JIT | (IsValidUtf8(text) ? PCRE2_NO_UTF_CHECK : 0);
        return pcre2_match(code, units, text.size(), from, *interpreterOptions, data.get(), context.get());
    };
    size_t start = 0;
    while (start <= text.size()) {
        const auto jitMatch = [&] {
            return pcre2_jit_match(code, units, text.size(), start, 0, data.get(), context.get());
        };
        int rc = jit ? jitMatch() : interpret(start);
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT && !jitStack) {
            jitStack.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
            if (jitStack) {
                pcre2_jit_stack_assign(context.get(), nullptr, jitStack.get());
                rc = jitMatch();
            }
        }
        // Backtracking deeper than the machine code's stack: the interpreter, bounded by the heap limit.
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
            rc = interpret(start);
        if (rc == PCRE2_ERROR_NOMATCH)
            break;
        if (rc <= 0)
            return nullptr; // limits exceeded or an engine error: no collection, as a failed run
        std::vector<PCRE2_SIZE>& offsets = set->offsets;
        if (offsets.size() + perMatch > offsets.capacity()) {
            // Room for as many matches as the part searched so far promises for the whole page, so a large
            // page's offsets are seldom moved; never more than eight times the room used, as the promise
            // may be wrong.
            const size_t capacity = offsets.capacity();
            const size_t promised = offsets.size() * text.size() / std::max<size_t>(ovector[1], 1) + perMatch;
            offsets.reserve(
                std::max(std::clamp(promised + promised / 8, 2 * capacity, 8 * capacity), 16 * perMatch));
        }
        // Groups from the rc-th on took no part.
        offsets.insert(offsets.end(), ovector, ovector + 2 * static_cast<size_t>(rc));
        offsets.resize(offsets.size() + perMatch - 2 * static_cast<size_t>(rc), PCRE2_UNSET);
        if (!global)
            break;
        size_t next = ovector[1];
        if (next <= ovector[0] || next <= start) {
            if (next >= text.size())
                break;
            next = NextCharacter(text, std::max(next, start));
        }
        start = next;
    }
    return set;
}

// For a "$" followed by `rest`: appends the group that $nn or $n names (two digits win when that group
// exists) and returns the digits used; 0 when no group is named.
size_t AppendGroupReference(std::string& out, std::string_view rest, const RegexMatchSet& set, int k) {
    auto digit = [&](size_t i) {
        return i < rest.size() && rest[i] >= '0' && rest[i] <= '9' ? rest[i] - '0' : -1;
    };
    int first = digit(0);
    int second = digit(1);
    if (first < 0)
        return 0;
    if (second >= 0) {
        int two = first * 10 + second;
        if (two >= 1 && two <= set.groupCount) {
            out += set.text(k, two);
            return 2;
        }
    }
    if (first >= 1 && first <= set.groupCount) {
        out += set.text(k, first);
        return 1;
    }
    return 0;
}

} // namespace

const RegexOperations RegexOperationTable = {
    RegexDestroy, RegexCopy,       RegexCreate,    RegexNoOp,         RegexPattern,
    RegexReplace, RegexMatchCount, RegexMatchText, RegexSubmatchText, RegexSubmatchCount,
};

void RegexInitialise(RegexObject&) {}

void RegexRelease(RegexObject& object) {
    object.regExp_.reset();
    object.matches_.reset();
    object.subject_ = std::make_shared<const std::string>();
}

void RegexDestroy(RegexObject& object) {
    RegexRelease(object);
}

RegexObject RegexCopy(const RegexObject& object) {
    return object;
}

bool RegexCreate(RegexObject& object, std::string_view pattern, std::string_view subject,
                 std::optional<bool> caseSensitive, std::optional<bool> multiline, std::optional<bool> global,
                 std::optional<bool> quotePlaceholder) {
    const bool ignoreCase = !caseSensitive.value_or(false);
    const bool isMultiline = multiline.value_or(true);
    const bool isGlobal = global.value_or(true);

    object.regExp_.reset();
    object.matches_.reset();

    auto instance = std::make_shared<RegexInstance>();
    instance->pattern =
        quotePlaceholder.value_or(false) ? ReplaceAll(pattern, "#引号", "\"") : std::string(pattern);
    Code code = Compile(instance->pattern, ignoreCase, isMultiline);
    instance->accepted = code != nullptr;
    object.regExp_ = instance;

    // The object keeps its own copy of a page that may be many megabytes.
    std::string copy;
    copy.reserve(subject.size());
    AskForLargePages(copy.data(), copy.capacity());
    copy.append(subject);
    auto text = std::make_shared<const std::string>(std::move(copy));
    if (code)
        object.matches_ = Execute(code.get(), text, isGlobal);
    object.subject_ = std::move(text);
    return object.matches_ != nullptr;
}

void RegexNoOp(RegexObject&) {}

std::string RegexPattern(const RegexObject& object) {
    return object.regExp_ ? object.regExp_->pattern : std::string();
}

// The subject has not changed since the run, so its stored matches are exactly those a new run would find.
std::string RegexReplace(const RegexObject& object, std::string_view replacement) {
    if (!object.regExp_ || !object.regExp_->accepted || !object.matches_)
        return {};
    const RegexMatchSet& set = *object.matches_;
    const std::string& subject = *set.subject;
    std::string out;
    size_t copied = 0;
    for (int k = 0; k < set.count(); ++k) {
        const PCRE2_SIZE* whole = &set.offsets[k * set.pairsPerMatch()];
        const size_t begin = std::max<size_t>(whole[0], copied);
        const size_t end = std::max<size_t>(whole[1], begin);
        out.append(subject, copied, begin - copied);
        for (size_t i = 0; i < replacement.size(); ++i) {
            char c = replacement[i];
            if (c != '$' || i + 1 == replacement.size()) {
                out += c;
                continue;
            }
            char next = replacement[i + 1];
            if (next == '$') {
                out += '$';
                ++i;
            } else if (next == '&') {
                out.append(subject, begin, end - begin);
                ++i;
            } else if (next == '`') {
                out.append(subject, 0, begin);
                ++i;
            } else if (next == '\'') {
                out.append(subject, end, std::string::npos);
                ++i;
            } else {
                size_t used = AppendGroupReference(out, replacement.substr(i + 1), set, k);
                if (used == 0)
                    out += '$';
                i += used;
            }
        }
        copied = end;
    }
    out.append(subject, copied, std::string::npos);
    return out;
}

int RegexMatchCount(const RegexObject& object) {
    return object.matches_ ? object.matches_->count() : 0;
}

std::string RegexMatchText(const RegexObject& object, int k) {
    if (!object.matches_ || k < 1 || k > object.matches_->count())
        return {};
    return object.matches_->text(k - 1, 0);
}

std::string RegexSubmatchText(const RegexObject& object, int k, int g) {
    if (!object.matches_ || k < 1 || k > object.matches_->count() || g < 1 || g > object.matches_->groupCount)
        return {};
    return object.matches_->text(k - 1, g);
}

int RegexSubmatchCount(const RegexObject& object) {
    return object.matches_ && object.matches_->count() > 0 ? object.matches_->groupCount : 0;
}
