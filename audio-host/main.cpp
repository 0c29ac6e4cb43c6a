#include "HostProgram.h"

int main(int argc, char** argv) {
    return HostProgram::run(argc, argv);
}
