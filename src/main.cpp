// kestrovane [/M] [table [index]] or a batch command (--generate, --dump, --help,
// --version): hands the command line to the shell.
#include "shell/startup.h"

int main(int argc, char** argv) { return kv::shell::runKestrovane(argc, argv); }
