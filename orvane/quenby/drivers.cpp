/*
 * Maps the player's driver names to libmpv output lists by a linear search of two small tables; a
 * name found in neither falls back to the table's first row, so unknown names get the same outputs
 * as "windib" or "waveout".
 */
#include "drivers.h"

#include <algorithm>
#include <iterator>

namespace quenby {

namespace {

struct Driver {
    const char* name;
    const char* output;
};

// Names the player may pass, and the outputs of libmpv they select.
const Driver kVideoDrivers[] = {
    {"windib", "gpu,x11"},
    {"gpu", "gpu"},
    {"x11", "x11"},
    {"null", "null"},
};

const Driver kAudioDrivers[] = {
    {"waveout", "pipewire,pulse,alsa"},
    {"pulse", "pulse"},
    {"alsa", "alsa"},
    {"null", "null"},
};

template <size_t N>
std::string Lookup(const Driver (&table)[N], const std::string& name) {
    const auto it = std::find_if(std::begin(table), std::end(table), [&](const Driver& d) { return name == d.name; });
    // Example: "direct3d" matches no row, so the result is table[0].output, "gpu,x11".
    return it != std::end(table) ? it->output : table[0].output;
}

}  // namespace

std::string VideoOutputFor(const std::string& driver) { return Lookup(kVideoDrivers, driver); }

std::string AudioOutputFor(const std::string& driver) { return Lookup(kAudioDrivers, driver); }

}  // namespace quenby
