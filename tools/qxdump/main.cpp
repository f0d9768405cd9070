// qxdump FILE.QXD: prints a debugger symbol file.
#include "qxd_dump.h"

#include <iostream>

int main(int argc, char** argv)
{
    return qxdump::run(argc, argv, std::cout, std::cerr);
}
