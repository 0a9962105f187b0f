// A file filter: ";"-separated include and exclude wildcard lists.
#pragma once

#include <string>
#include <vector>

namespace folderpicker {

class FileFilter {
public:
    // Keeps both texts as given and splits each at ";" into its non-empty pieces,
    // lower-cased. Pieces are not trimmed: in "*.flv; *.mp4" the second pattern
    // starts with a blank.
    void Init(const std::string& includeText, const std::string& excludeText, bool foldCase);

    // An include text that is empty or exactly "*" takes every name; otherwise
    // some include pattern must match. Then no exclude pattern may match.
    bool Matches(const std::string& name) const;

    const std::string& IncludeText() const { return includeText_; }
    const std::string& ExcludeText() const { return excludeText_; }
    const std::vector<std::string>& IncludePatterns() const { return includePatterns_; }
    const std::vector<std::string>& ExcludePatterns() const { return excludePatterns_; }
    bool FoldCase() const { return foldCase_; }

private:
    std::string includeText_;
    std::string excludeText_;
    std::vector<std::string> includePatterns_;
    std::vector<std::string> excludePatterns_;
    std::vector<std::u32string> include_;  // the patterns decoded once for matching
    std::vector<std::u32string> exclude_;
    bool foldCase_ = false;
};

}  // namespace folderpicker
