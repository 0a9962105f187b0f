// Asking the system to power off. The real service is systemd-logind over the
// system D-Bus; tests hand the programs a fake or point it at a private bus.
#pragma once

#include <memory>
#include <string>

namespace desktop {

class PowerOff {
public:
    virtual ~PowerOff() = default;
    // Asks once, interactively, so the desktop's inhibitors and the administrator's
    // policy apply. Returns false when the request was refused or could not be
    // sent; callers ignore a refusal.
    virtual bool Request() = 0;
};

// logind's Manager.PowerOff(interactive = true) on the system bus, or on the bus
// whose address is in $VANTREL_POWER_BUS_ADDRESS (tests: a private bus with a
// fake org.freedesktop.login1).
std::unique_ptr<PowerOff> CreateSystemPowerOff();

}  // namespace desktop
