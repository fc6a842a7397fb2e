// The program as built, its addresses on the demo site served on the port given as its one argument, so
// that each test serves the site on a free port of its own and never meets another program on the demo
// port. A port nobody serves makes the start find the network down.
#include "app/AppMain.h"
#include "support/DemoSiteSettings.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const std::string port = argc == 2 ? argv[1] : "";
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "usage: %s PORT\n", argv[0]);
        return 2;
    }
    return AppMain(1, argv, DemoSiteSettings(std::stoi(port)));
}
