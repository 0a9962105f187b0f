/*
 * Keeps a most-recent-first string list in memory and moves it to and from numbered values of one
 * registry section. Configure sets the section, the bound and the value-name format. Add and
 * Remove change the list. Load and Save use ValueName to turn positions 1 to maxCount into value
 * names.
 */
#include "common/app/recent_list.h"

#include <QString>

namespace app {

std::string TrimWhiteSpace(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// Lowering the bound drops the oldest entries at once; a bound of zero or less empties the list.
void RecentList::Configure(std::string section, int maxCount, std::string valueNameFormat) {
    section_ = std::move(section);
    maxCount_ = maxCount;
    valueNameFormat_ = std::move(valueNameFormat);
    if (static_cast<int>(entries_.size()) > maxCount_)
        entries_.resize(static_cast<size_t>(maxCount_ > 0 ? maxCount_ : 0));
}

std::string RecentList::ValueName(int n) const {
    // Only a number with an optional zero-padded width: "%d", "%02d".
    const std::string& f = valueNameFormat_;
    const size_t pct = f.find('%');
    // Exactly one percent sign is allowed. With n=3, "%02d" gives "03" and "%3d" gives "  3". A
    // width above 32 or any conversion other than d gives an empty name.
    if (pct == std::string::npos || f.find('%', pct + 1) != std::string::npos)
        return {};
    size_t i = pct + 1;
    bool zero = false;
    if (i < f.size() && f[i] == '0') {
        zero = true;
        ++i;
    }
    size_t width = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9')
        width = width * 10 + static_cast<size_t>(f[i++] - '0');
    if (i >= f.size() || f[i] != 'd' || width > 32)
        return {};
    std::string number = std::to_string(n);
    if (number.size() < width)
        number.insert(0, width - number.size(), zero ? '0' : ' ');
    return f.substr(0, pct) + number + f.substr(i + 1);
}

void RecentList::Add(const std::string& text) {
    const std::string item = TrimWhiteSpace(text);
    if (item.empty())
        return;
    // Only the first entry that Equals matches is removed. With path comparison, adding "/A/b"
    // replaces "/a/B", and the new spelling is the one kept.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (Equals(*it, item)) {
            entries_.erase(it);
            break;
        }
    }
    entries_.insert(entries_.begin(), item);
    if (static_cast<int>(entries_.size()) > maxCount_)
        entries_.resize(static_cast<size_t>(maxCount_ > 0 ? maxCount_ : 0));
}

void RecentList::Remove(int index) {
    if (index >= 0 && index < Size())
        entries_.erase(entries_.begin() + index);
}

void RecentList::Load(const platform::RegistryProfile& profile) {
    if (section_.empty() || valueNameFormat_.empty())
        return;
    entries_.clear();
    // A value that is empty after trimming is skipped, so gaps close up: values 01, an empty 02
    // and 03 load as two entries.
    for (int n = 1; n <= maxCount_; ++n) {
        const std::string name = ValueName(n);
        if (name.empty())
            break;
        std::string value = TrimWhiteSpace(profile.GetString(section_, name));
        if (!value.empty())
            entries_.push_back(std::move(value));
    }
    if (static_cast<int>(entries_.size()) > maxCount_)
        entries_.resize(static_cast<size_t>(maxCount_));
}

void RecentList::Save(platform::RegistryProfile& profile) const {
    if (section_.empty() || valueNameFormat_.empty())
        return;
    // Deleting the section first removes values numbered beyond the current count, left over from
    // a longer list.
    profile.DeleteSection(section_);
    for (size_t i = 0; i < entries_.size(); ++i)
        profile.WriteString(section_, ValueName(static_cast<int>(i) + 1), entries_[i]);
}

bool RecentList::Equals(const std::string& a, const std::string& b) const {
    return comparison_ == Comparison::Exact ? a == b : SamePath(a, b);
}

bool SamePath(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    const QString qa = QString::fromStdString(a), qb = QString::fromStdString(b);
    // Strings of different length never match. Qt's case-insensitive comparison folds letters
    // beyond ASCII too.
    return qa.size() == qb.size() && qa.compare(qb, Qt::CaseInsensitive) == 0;
}

}  // namespace app
