// QXRES: converts a 32-bit .RES file into a .QXR resource image.
#include "command_line.h"

#include <iostream>

int main(int argc, char** argv)
{
    return qxres::runQxres(qxres::commandTail(argc, argv), std::cout);
}
