/*
 * Applies and undoes file-type associations on two sides: the registry record through FileType,
 * and the desktop's default program for each MIME type of the extension. What stood before is
 * stored in the profile under the type's section, the previous program identifier under the
 * extension and each previous MIME default under a "mimeapps:" value. The undo paths read these
 * back to restore what stood before and delete the MIME records once given back.
 */
#include "player/settings/associations.h"

#include "common/desktop/desktop_entry.h"
#include "common/desktop/mime_defaults.h"

namespace player {
namespace {

std::string TypeSection(const FileType& type) { return std::string(kFileTypesSection) + "\\" + type.extension; }

// The value that keeps the user's earlier default for one MIME type.
std::string MimeValueName(const std::string& mime) { return "mimeapps:" + mime; }

void RestoreDesktopDefaults(const FileType& type, AssociationContext& context) {
    for (const std::string& mime : desktop::MimeTypesForExtension(type.extension)) {
        const std::string name = MimeValueName(mime);
        const std::string previous = context.profile.GetString(TypeSection(type), name);
        desktop::GiveBackDefault(context.dirs, context.desktopId, mime, previous);
        // The record is deleted once handed back, so a later undo has nothing left to restore for
        // that MIME type.
        context.profile.DeleteEntry(TypeSection(type), name);
    }
}

}  // namespace

std::string StoredPreviousProgId(const FileType& type, const platform::RegistryProfile& profile) {
    const std::string previous = profile.GetString(TypeSection(type), type.extension);
    // A stored identifier equal to our own reads as none, so our own identifier is never passed to
    // Restore as the previous one.
    return previous == type.progId ? std::string() : previous;
}

bool IsTypeRegistered(const FileType& type, const AssociationContext& context) {
    return type.IsRegistered(context.profile.Store());
}

bool IsTypeAssociated(const FileType& type, const AssociationContext& context) {
    if (!type.IsAssociated(context.profile.Store()))
        return false;
    // Every MIME type must agree with the registry; a single other effective default makes the
    // type unassociated, while an extension without MIME types depends on the registry alone.
    for (const std::string& mime : desktop::MimeTypesForExtension(type.extension))
        if (desktop::EffectiveDefault(context.dirs, mime) != context.desktopId)
            return false;
    return true;
}

void AssociateType(const FileType& type, AssociationContext& context) {
    platform::Registry& registry = context.profile.Store();
    type.Register(registry, context.programPath);
    const std::string previous = type.Associate(registry);
    // Only a foreign previous identifier is recorded, so associating again, which finds our own,
    // keeps the record already stored.
    if (!previous.empty() && previous != type.progId)
        context.profile.WriteString(TypeSection(type), type.extension, previous);
    for (const std::string& mime : desktop::MimeTypesForExtension(type.extension)) {
        const desktop::TakenDefault taken = desktop::TakeDefault(context.dirs, context.desktopId, mime);
        // Taking it again finds only what stood behind us: keep the first record.
        if (taken.ok && !taken.previous.empty())
            context.profile.WriteString(TypeSection(type), MimeValueName(mime), taken.previous);
    }
}

void DisassociateType(const FileType& type, AssociationContext& context) {
    platform::Registry& registry = context.profile.Store();
    type.Unregister(registry, context.programPath);
    type.Restore(registry, StoredPreviousProgId(type, context.profile));
    RestoreDesktopDefaults(type, context);
}

void DeleteType(const FileType& type, AssociationContext& context) {
    platform::Registry& registry = context.profile.Store();
    // Each registry step runs only when its state is present, while the desktop defaults are given
    // back in any case.
    if (type.IsRegistered(registry))
        type.Unregister(registry, context.programPath);
    if (type.IsAssociated(registry))
        type.Restore(registry, StoredPreviousProgId(type, context.profile));
    RestoreDesktopDefaults(type, context);
}

}  // namespace player
