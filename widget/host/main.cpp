// Loads the Today widget module and shows it.
#include "widget/host/TodayHost.h"

int main(int argc, char** argv) { return TodayHost::main(argc, argv); }
