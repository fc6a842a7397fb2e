#pragma once
// The program's regular-expression object: one pattern with its options, the matches of one run over one
// subject, and that subject. Matches and groups are numbered from 1.
//
// The expression language is the classic scripting dialect, on PCRE2: "*?" is lazy, "." stops at a line feed,
// groups are numbered by their opening parentheses, \uhhhh names a character, a back-reference to an unset
// group matches nothing. Options default to ignore-case, multiline ("^"/"$" also next to a line feed or a
// carriage return) and global (every non-overlapping match, left to right).
//
// Every failure, a refused pattern included, gives "", 0 or false; nothing is shown or logged.
//
// One object belongs to one thread at a time. Objects, copies included, share no mutable state, so separate
// objects may be used on separate threads at once.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class RegexObject;
struct RegexInstance;
struct RegexMatchSet;

// The operations in their fixed slot order; every object points at the one shared table.
struct RegexOperations {
    void (*destroy)(RegexObject&);           // slot 0
    RegexObject (*copy)(const RegexObject&); // slot 1
    bool (*create)(RegexObject&, std::string_view, std::string_view, std::optional<bool>, std::optional<bool>,
                   std::optional<bool>, std::optional<bool>);     // slot 2
    void (*noOp)(RegexObject&);                                   // slot 3
    std::string (*pattern)(const RegexObject&);                   // slot 4
    std::string (*replace)(const RegexObject&, std::string_view); // slot 5
    int (*matchCount)(const RegexObject&);                        // slot 6
    std::string (*matchText)(const RegexObject&, int);            // slot 7
    std::string (*submatchText)(const RegexObject&, int, int);    // slot 8
    int (*submatchCount)(const RegexObject&);                     // slot 9
};

extern const RegexOperations RegexOperationTable;

// Setting up a new object; pairs with RegexRelease. The engine needs no per-thread set-up, so calling it is
// optional.
void RegexInitialise(RegexObject& object);
// Drops the pattern and the matches and leaves an empty subject.
void RegexRelease(RegexObject& object);

// Slot 0: RegexRelease; the memory itself goes with the object.
void RegexDestroy(RegexObject& object);
// Slot 1: an independent object with the same pattern, matches and subject.
RegexObject RegexCopy(const RegexObject& object);
// Slot 2: compiles `pattern` with the options and collects its matches in `subject`. An option not given
// takes its default: caseSensitive false, multiline true, global true, quotePlaceholder false. With
// quotePlaceholder every "#引号" in the pattern stands for a double quote. True when the run produced a
// collection of matches, an empty one included; false for a refused pattern or a failed run.
bool RegexCreate(RegexObject& object, std::string_view pattern, std::string_view subject,
                 std::optional<bool> caseSensitive = std::nullopt,
                 std::optional<bool> multiline = std::nullopt, std::optional<bool> global = std::nullopt,
                 std::optional<bool> quotePlaceholder = std::nullopt);
// Slot 3: does nothing.
void RegexNoOp(RegexObject& object);
// Slot 4: the pattern as last given to RegexCreate, placeholders replaced; kept even when it was refused.
std::string RegexPattern(const RegexObject& object);
// Slot 5: the subject with the matches replaced (all of them under the global option). In `replacement`,
// $1..$99 is a group, $& the match, $` the text before it, $' the text after it, $$ a dollar sign; any
// other "$" stands for itself. "" when there is no successful run.
std::string RegexReplace(const RegexObject& object, std::string_view replacement);
// Slot 6: number of matches.
int RegexMatchCount(const RegexObject& object);
// Slot 7: text of match k.
std::string RegexMatchText(const RegexObject& object, int k);
// Slot 8: text of group g in match k; "" for a group that took no part in the match.
std::string RegexSubmatchText(const RegexObject& object, int k, int g);
// Slot 9: number of groups of the first match (0 when nothing matched).
int RegexSubmatchCount(const RegexObject& object);

class RegexObject {
  public:
    RegexObject() = default;

    const RegexOperations* operations = &RegexOperationTable;

  private:
    friend void RegexRelease(RegexObject&);
    friend bool RegexCreate(RegexObject&, std::string_view, std::string_view, std::optional<bool>,
                            std::optional<bool>, std::optional<bool>, std::optional<bool>);
    friend std::string RegexPattern(const RegexObject&);
    friend std::string RegexReplace(const RegexObject&, std::string_view);
    friend int RegexMatchCount(const RegexObject&);
    friend std::string RegexMatchText(const RegexObject&, int);
    friend std::string RegexSubmatchText(const RegexObject&, int, int);
    friend int RegexSubmatchCount(const RegexObject&);

    // Both are immutable once made, so a copy shares them instead of duplicating a large subject.
    std::shared_ptr<const RegexInstance> regExp_;  // pattern and options of the last RegexCreate
    std::shared_ptr<const RegexMatchSet> matches_; // empty when that run failed
    std::shared_ptr<const std::string> subject_;   // no text until the first RegexCreate
};
