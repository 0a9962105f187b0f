// Tulmek --serve-grab: frame grabs one after another for the programs' grab pool,
// over the pipe protocol of common/tools/served_wire.h. Each request carries the
// arguments of a one-file grab (without the program name); the picture is written
// to the path named in them exactly as a one-file run writes it, and the answer
// carries the exit code that run would have had, with its last error line.
#pragma once

namespace tulmek {

// Serves until standard input ends. Returns the process exit code.
int ServeGrabs();

}  // namespace tulmek
