// Sarvit --serve: describes one media file after another for the programs' prober
// pool, over the pipe protocol of common/tools/served_wire.h. Each request is one
// media path; the answer carries exactly the bytes the one-file form writes.
#pragma once

namespace sarvit {

// Serves until standard input ends. Returns the process exit code.
int ServeRequests();

}  // namespace sarvit
