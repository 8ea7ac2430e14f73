#include "main/ZTRProgram.h"

int main(int argc, char** argv) { return ZTRProgram::main(argc, argv); }
