// Stands in for the data-service program: writes "started" into its working folder, then waits
// until a signal ends it.
#include <unistd.h>

#include <fstream>

int main() {
    std::ofstream("feedsvc.started") << getpid() << "\n";
    for (;;) pause();
}
