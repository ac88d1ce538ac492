/*
 * Scans /proc/self/status for the VmRSS line and parses the number after its label.
 */
#include "FrameCost.h"

#include <fstream>
#include <string>

std::size_t ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
    return 0;
}
