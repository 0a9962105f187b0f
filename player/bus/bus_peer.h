// Who is calling: requests that make the player open files are taken only from
// processes of the user it runs as. A session bus normally lets no one else in;
// a bus set up to admit other users must not hand them our player.
#pragma once

class QDBusContext;

namespace bus {

// True when the call in `context` comes from our own user (or not over the bus at all).
bool CallerIsThisUser(const QDBusContext& context);

}  // namespace bus
