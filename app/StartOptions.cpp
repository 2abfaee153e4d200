/*
 * Scans the command line from left to right and lets the first help or version option decide: its
 * text goes to standard output, ExitCode becomes 0 and true tells the caller to end. Other
 * arguments are passed over without complaint, so "-platform offscreen --version" still prints the
 * version.
 */
#include "StartOptions.h"

#include "CorvinaVersion.h"

#include <cstdio>
#include <cstring>

namespace {

const char kHelp[] =
    "Usage: corvina [--help | --version]\n"
    "\n"
    "The workshop program for LPG/CNG conversion kits: it connects to the lambda-probe\n"
    "interface unit on port 4 (the first USB serial adapter), reads and changes its\n"
    "configuration, shows its live values, and saves and loads configuration files (*.qor).\n"
    "The unit's device can be set in SerQorDL.ini beside the program ([Ports] Port4=/dev/ttyUSB1).\n"
    "\n"
    "Options:\n"
    "  --help     show this text\n"
    "  --version  show the program's version\n"
    "\n"
    "Qt's own options (for example -platform offscreen) are accepted as usual.\n";

} // namespace

bool AnswerStartOptions(int Argc, char** Argv, int& ExitCode)
{
    // Argv[0] is the program's own name, so the scan starts at 1. ExitCode is left as it was when
    // nothing matches.
    for (int i = 1; i < Argc; ++i) {
        const char* a = Argv[i];
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            std::fputs(kHelp, stdout);
            ExitCode = 0;
            return true;
        }
        if (std::strcmp(a, "--version") == 0) {
            std::printf("Corvina %s\n", CORVINA_VERSION_TEXT);
            ExitCode = 0;
            return true;
        }
    }
    return false;
}
