/*
 * Init splits the include and exclude texts into lower-cased pattern lists once, and keeps each
 * pattern also decoded to code points. Matches decodes the name and tests it against those decoded
 * lists with detail::MatchChars.
 */
#include "common/folderpicker/file_filter.h"

#include "common/folderpicker/text_units.h"
#include "common/folderpicker/wildcard.h"

namespace folderpicker {

namespace {

void SplitPatterns(const std::string& text, std::vector<std::string>& patterns,
                   std::vector<std::u32string>& decoded) {
    patterns.clear();
    decoded.clear();
    size_t start = 0;
    // Using "<=" lets the piece after the last ";" be read. Empty pieces are skipped, so "a;;b;"
    // gives "a" and "b".
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            patterns.push_back(LowerCaseText(std::string_view(text).substr(start, end - start)));
            decoded.push_back(detail::Decode(patterns.back()));
        }
        start = end + 1;
    }
}

bool AnyMatches(const std::vector<std::u32string>& patterns, const std::u32string& name) {
    for (const auto& pattern : patterns) {
        if (detail::MatchChars(pattern, name))
            return true;
    }
    return false;
}

}  // namespace

void FileFilter::Init(const std::string& includeText, const std::string& excludeText, bool foldCase) {
    includeText_ = includeText;
    excludeText_ = excludeText;
    foldCase_ = foldCase;
    SplitPatterns(includeText_, includePatterns_, include_);
    SplitPatterns(excludeText_, excludePatterns_, exclude_);
}

bool FileFilter::Matches(const std::string& name) const {
    std::u32string chars = detail::Decode(name);
    // Without foldCase the name is compared as given against the lower-cased patterns.
    if (foldCase_)
        chars = detail::Lower(std::move(chars));
    // The check is on the text, not the patterns, so ";*" still goes through pattern matching.
    const bool takeAll = includeText_.empty() || includeText_ == "*";
    if (!takeAll && !AnyMatches(include_, chars))
        return false;
    // An empty exclude text skips the exclude scan altogether.
    if (excludeText_.empty())
        return true;
    return !AnyMatches(exclude_, chars);
}

}  // namespace folderpicker
