#include "audio-host/HostProgram.h"

int main(int argc, char** argv) {
    return HostProgram::run(argc, argv);
}
