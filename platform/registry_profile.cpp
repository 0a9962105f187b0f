/*
 * Reads and writes settings as values below rootKey_ in the current user's hive, with each section
 * a subkey. Every write becomes a RegChange passed to Change, which applies it to the store at
 * once or, between BeginBatch and CommitBatch, queues it in pending_ so that CommitBatch hands
 * them all to one Apply call.
 */
#include "registry_profile.h"

namespace platform {

RegistryProfile::RegistryProfile(std::string rootKey, Registry registry)
    : rootKey_(std::move(rootKey)), registry_(std::move(registry)) {}

std::string RegistryProfile::SectionKey(const std::string& section) const {
    // An empty section addresses the root key itself.
    if (section.empty())
        return rootKey_;
    return rootKey_ + "\\" + section;
}

int32_t RegistryProfile::GetInt(const std::string& section, const std::string& entry, int32_t defaultValue) const {
    auto v = registry_.GetDword(RegRoot::CurrentUser, SectionKey(section), entry);
    // The stored DWORD is read back as signed, so 0xFFFFFFFF gives -1, matching what WriteInt
    // stores for -1.
    return v ? static_cast<int32_t>(*v) : defaultValue;
}

std::string RegistryProfile::GetString(const std::string& section, const std::string& entry,
                                       const std::string& defaultValue) const {
    auto v = registry_.GetString(RegRoot::CurrentUser, SectionKey(section), entry);
    return v ? *v : defaultValue;
}

bool RegistryProfile::Change(RegChange change) {
    // While batching, a write reports success without touching the store; a failure shows only in
    // CommitBatch's result.
    if (batching_) {
        pending_.push_back(std::move(change));
        return true;
    }
    return registry_.Apply(RegRoot::CurrentUser, {std::move(change)}) == RegStatus::Ok;
}

bool RegistryProfile::WriteInt(const std::string& section, const std::string& entry, int32_t value) {
    RegChange c{RegChange::Op::SetValue, SectionKey(section), {}};
    c.value.name = entry;
    c.value.type = RegType::Dword;
    c.value.dword = static_cast<uint32_t>(value);
    return Change(std::move(c));
}

bool RegistryProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value) {
    RegChange c{RegChange::Op::SetValue, SectionKey(section), {}};
    c.value.name = entry;
    c.value.type = RegType::String;
    c.value.text = value;
    return Change(std::move(c));
}

bool RegistryProfile::DeleteEntry(const std::string& section, const std::string& entry) {
    RegChange c{RegChange::Op::DeleteValue, SectionKey(section), {}};
    c.value.name = entry;
    return Change(std::move(c));
}

bool RegistryProfile::DeleteSection(const std::string& section) {
    // Refused because an empty section would name the root key and delete every setting below it.
    if (section.empty())
        return false;
    return Change(RegChange{RegChange::Op::DeleteTree, SectionKey(section), {}});
}

void RegistryProfile::BeginBatch() {
    batching_ = true;
    // Drops changes left by a batch that was begun and never committed.
    pending_.clear();
}

bool RegistryProfile::CommitBatch() {
    // The batch ends and pending_ is emptied before Apply, so a failed commit leaves nothing
    // queued.
    batching_ = false;
    std::vector<RegChange> changes;
    changes.swap(pending_);
    if (changes.empty())
        return true;
    return registry_.Apply(RegRoot::CurrentUser, changes) == RegStatus::Ok;
}

}  // namespace platform
