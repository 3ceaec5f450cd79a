// A slow network for the end-to-end tests: relays loopback connections to a
// server port, holding every packet for a set time each way. Prints the port
// it listens on, then relays until its standard input closes.
//   slow-link SERVER_PORT DELAY_MS
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "fixtures/DelayProxy.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SERVER_PORT DELAY_MS\n", argv[0]);
        return 2;
    }
    DelayProxy proxy(std::atoi(argv[1]), std::atoi(argv[2]));
    std::printf("%d\n", proxy.Port());
    std::fflush(stdout);
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
    return 0;
}
