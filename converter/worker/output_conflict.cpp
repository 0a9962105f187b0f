/*
 * Settles the output path when something already exists there. A standing policy either lets the
 * file through or moves it to the first free numbered name without asking. Otherwise the user is
 * asked in a loop until the path is free, an overwrite is accepted, or they cancel. The protected
 * source path is never overwritten: an overwrite answer about it switches to the suggested free
 * name. Only the standing answers 2 and 4 are passed to storePolicy, once, at the end.
 */
#include "output_conflict.h"

#include "overwrite_policy.h"
#include "platform/paths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace converter {

namespace {

// Anything at the path counts, a dangling link included.
bool Taken(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow the link, so a dangling link counts as taken; any error makes
    // the path count as free.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

bool SameFile(const std::string& a, const std::string& b) {
    if (b.empty())
        return false;
    std::error_code ec;
    // equivalent compares file identity; the normalized-path comparison below catches a match when
    // equivalent reports an error.
    if (fs::equivalent(a, b, ec))
        return true;
    return fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec) && !ec;
}

}  // namespace

PathParts SplitOutputPath(const std::string& path) {
    const fs::path p(path);
    // The stem keeps every dot but the last: "/out/film.tar.mp4" gives "/out", "film.tar" and
    // ".mp4".
    return {p.parent_path().string(), p.stem().string(), p.extension().string()};
}

bool IsAcceptableOutputTitle(const std::string& title) {
    return !title.empty() && title != "." && title != ".." && title.find('/') == std::string::npos &&
           title.find('\0') == std::string::npos;
}

bool ResolveOutputConflict(std::string& path, int32_t& policy, const ConflictHandlers& handlers,
                           const std::string& protectedPath) {
    if (!Taken(path))
        return true;
    const bool isSource = SameFile(path, protectedPath);
    // A standing overwrite passes straight through unless the path is the source.
    if (policy == kPolicyOverwriteAlways && !isSource)
        return true;
    // Standing rename, or standing overwrite of the source: the first free "title (n)" name is
    // taken without asking.
    if (policy == kPolicyRenameAlways || policy == kPolicyOverwriteAlways) {
        const PathParts parts = SplitOutputPath(path);
        path = platform::MakeUniquePath(parts.folder, parts.title, parts.extension);
        return true;
    }
    // Re-checked after each rename answer, so a typed name that is also taken brings the question
    // again for that name.
    while (Taken(path)) {
        const PathParts parts = SplitOutputPath(path);
        const std::string suggested = platform::MakeUniqueName(parts.folder, parts.title, parts.extension);
        std::string name = suggested;
        const bool overwriteAllowed = !SameFile(path, protectedPath);
        // Without an ask handler the conflict counts as cancelled.
        const ConflictAnswer answer = handlers.ask ? handlers.ask(path, name, overwriteAllowed) : ConflictAnswer::Cancel;
        switch (answer) {
        case ConflictAnswer::Rename:
        case ConflictAnswer::AlwaysRename:
            // A rejected title leaves the path unchanged and still taken, so the loop asks again.
            if (!IsAcceptableOutputTitle(name))
                continue;  // ask again
            path = parts.folder + "/" + name + parts.extension;
            policy = answer == ConflictAnswer::Rename ? kPolicyRenameThisFile : kPolicyRenameAlways;
            continue;
        case ConflictAnswer::Overwrite:
        case ConflictAnswer::AlwaysOverwrite:
            policy = answer == ConflictAnswer::Overwrite ? kPolicyOverwriteThisFile : kPolicyOverwriteAlways;
            // The suggested name was free when it was made, so the next check normally ends the
            // loop.
            if (!overwriteAllowed) {
                // The source itself is never replaced: this file takes the suggested name.
                path = parts.folder + "/" + suggested + parts.extension;
                continue;
            }
            // Leaves the switch; the break below ends the loop and the existing file is kept as
            // the target.
            break;
        case ConflictAnswer::Cancel:
            return false;
        }
        break;
    }
    if ((policy == kPolicyOverwriteAlways || policy == kPolicyRenameAlways) && handlers.storePolicy)
        handlers.storePolicy(policy);
    return true;
}

}  // namespace converter
