// Tulmek --serve-grab: frame grabs one after another for the programs' grab pool
// (Tulmek --serve: conversions too, for corvina-cli),
// over the pipe protocol of common/tools/served_wire.h. Each request carries the
// arguments of a one-file grab (without the program name); the picture is written
// to the path named in them exactly as a one-file run writes it, and the answer
// carries the exit code that run would have had, with its last error line.
#pragma once

namespace tulmek {

// Serves until standard input ends: frame grabs only (--serve-grab), or grabs and
// conversions (--serve; a conversion's callback window is connected per request).
// Returns the process exit code.
int ServeRequests(bool conversions);

}  // namespace tulmek
