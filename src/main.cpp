// kestrovane [/M] [table [index]]: hands the command line to the shell.
#include "shell/startup.h"

int main(int argc, char** argv) { return kv::shell::runKestrovane(argc, argv); }
