#include "common/app/gui_program.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

// The programs' command lines are their own: Qt must not take "-platform",
// "-style" or the like out of them, and the program sees every argument.
TEST(GuiProgram, KeepsTheCommandLineAndGivesQtNone) {
    char arg0[] = "Corvina";
    char arg1[] = "-style";
    char arg2[] = "no-such-style";
    char arg3[] = "/o";
    char* argv[] = {arg0, arg1, arg2, arg3, nullptr};
    app::GuiProgram program(4, argv, QStringLiteral("Corvina"), QStringLiteral("org.vantrel.Corvina"));
    EXPECT_EQ(program.Args(), (std::vector<std::string>{"Corvina", "-style", "no-such-style", "/o"}));
    EXPECT_EQ(QApplication::arguments(), QStringList{"Corvina"});
    EXPECT_EQ(QApplication::applicationName(), "Corvina");
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.vantrel.Corvina");
}

}  // namespace
