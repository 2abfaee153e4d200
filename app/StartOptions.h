#pragma once
// The two options the program answers before it needs a display: --help and --version.
// Everything else on the command line is left to Qt, as before.

// True when the command line asks for help or the version: the text has been printed to
// standard output and the program ends with ExitCode, without creating a window.
bool AnswerStartOptions(int Argc, char** Argv, int& ExitCode);
