// The playback tests run real Quenby processes drawing into real X windows: a
// private Xvfb, Qt on it, and a private session bus with fake services.

#include "fake_services.h"
#include "quenby_host.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace playbacktest {

namespace {
PrivateBus* g_bus = nullptr;
}

PrivateBus& Bus() { return *g_bus; }

}  // namespace playbacktest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs neither a display nor a bus.
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    quenbytest::Xvfb xvfb;
    if (!xvfb.UseForQt())
        return 1;
    QApplication app(argc, argv);
    auto bus = std::make_unique<playbacktest::PrivateBus>();
    if (!bus->ok()) {
        std::fprintf(stderr, "the private D-Bus did not start\n");
        return 1;
    }
    playbacktest::g_bus = bus.get();
    const int result = RUN_ALL_TESTS();
    playbacktest::g_bus = nullptr;
    bus.reset();
    return result;
}
